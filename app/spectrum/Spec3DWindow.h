// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class WaterfallPicture;
struct Program;

// "3D Spectrum": a waterfall. START captures block after block and paints each as a row of 128 dots,
// frequency from left to right, newer rows below, coloured by strength on a 16-colour scale through the
// Gain bar; with Loop ticked a full picture starts again at the top. A right click tells the frequency
// under the pointer, Shift + right click retunes a VFO so that the signal there lands on the receiver
// offset, and a left click offers the span, printing, the clipboard, the VFO to tune and the offset.
// While it is open the Spectrum menu's parameters and 2-D display are disabled.
class Spec3DWindow : public QWidget {
public:
    explicit Spec3DWindow(Program& program);

    const WaterfallPicture& picture() const { return *Spec3DData_; }
    bool running() const { return Running; }
    // The row the loop paints next, or painted last.
    int row() const { return row_; }
    std::int16_t receiverOffset() const { return ReceiverOffset; }
    int tuneVfo() const { return TuneVfo; }

    // The items of the Options list.
    enum Option { kFullSpan, kHalfSpan, kPrint, kClipboard, kVfoA, kVfoB, kOffset };

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createLegend();
    void StartSpecClick();
    void StopSpecClick();
    void screenStart();
    void nextRow();
    void DrawSpectrumRow();
    void rowDrawn(bool captured);
    void screenEnd();
    void loopEnd();
    void setElapsed(QLabel* label);

    void pictureMouseDown(QMouseEvent* event);
    // `at` in picture pixels.
    void showFrequency(QPoint at, std::optional<double> hz);
    void retune(double hz);
    void showOptions(QPoint at);
    void OptionsClick(int index);
    void chooseOffset();
    // The frequency of the bin drawn at picture column X \ 3, if it shows one.
    std::optional<double> frequencyAt(int x) const;

    Program& program_;
    QCheckBox* Continue_ = nullptr;
    QListWidget* Options_ = nullptr;
    QLineEdit* InfoBox_ = nullptr;
    QScrollBar* Gain_ = nullptr;
    QPushButton* StopSpec_ = nullptr;
    QPushButton* StartSpec_ = nullptr;
    WaterfallPicture* Spec3DData_ = nullptr;
    std::array<QLabel*, 3> Xaxis_{};
    std::array<QLabel*, 4> Yaxis_{};

    bool Running = false;
    bool StopRequest = false;
    std::int32_t Fft3DSize = 256;
    double TopFrequency = 0;
    int TuneVfo = 0;
    std::int16_t ReceiverOffset = 700;
    std::int32_t screenSize_ = 256;  // N of the screen being drawn
    double screenSeconds_ = 0;       // how long its rows take to record
    int row_ = 1;
    QElapsedTimer started_;
    std::shared_ptr<std::vector<float>> samples_;
};
