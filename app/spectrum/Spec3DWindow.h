// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/RadioReading.h"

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
class AudioCapture;
class Dialogs;
class RadioModel;
class RequestPort;
struct WaveFormat;

// "3D Spectrum": a waterfall. START captures block after block and paints each as a row of 128 dots,
// frequency from left to right, newer rows below, coloured by strength on a 16-colour scale through the
// Gain bar; with Loop ticked a full picture starts again at the top. A right click tells the frequency
// under the pointer, Shift + right click retunes a VFO so that the signal there lands on the receiver
// offset, and a left click offers the span, printing, the clipboard, the VFO to tune and the offset.
// While it is open the Spectrum menu's parameters and 2-D display are disabled.
class Spec3DWindow : public QWidget {
public:
    static constexpr char kName[] = "Spec3D";

    // Retunes the radio through `port`; told by `model` when a retune was refused.
    Spec3DWindow(WaveFormat& wave, AudioCapture& capture, Dialogs& dialogs, RadioModel& model,
                 RequestPort& port);

    const WaterfallPicture& picture() const { return *Spec3DData_; }
    bool running() const { return Running; }
    // The row the loop paints next, or painted last.
    int row() const { return row_; }
    std::int16_t receiverOffset() const { return ReceiverOffset; }
    cat::Vfo tuneVfo() const { return TuneVfo; }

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
    // A refused shift of our own retune is told.
    void shifted(const reading::VfoShifted& shift, quint64 request);
    void showOptions(QPoint at);
    void OptionsClick(int index);
    void chooseOffset();
    // The frequency of the bin drawn at picture column X \ 3, if it shows one.
    std::optional<double> frequencyAt(int x) const;

    WaveFormat& wave_;
    AudioCapture& capture_;
    Dialogs& dialogs_;
    RequestPort& port_;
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
    cat::Vfo TuneVfo = cat::Vfo::A;
    std::uint64_t lastShift_ = 0;  // the request of the last retune
    std::int16_t ReceiverOffset = 700;
    std::int32_t screenSize_ = 256;  // N of the screen being drawn
    double screenSeconds_ = 0;       // how long its rows take to record
    int row_ = 1;
    QElapsedTimer started_;
    std::shared_ptr<std::vector<float>> samples_;
};
