// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpectrumAxes.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class LineGraph;
class QCheckBox;
class QMenu;
class AudioCapture;
class Dialogs;
struct WaveFormat;

// "Spectrum Display": one captured block as a magnitude spectrum or as its waveform in a line graph,
// again every half second while Record is ticked. A left click on the graph offers the mode, the block
// size, the X axis range, a title, printing and a copy to the clipboard. While it is open the Spectrum
// menu's parameters and 3-D display are disabled, so the format cannot change under it.
class SpecDisplayWindow : public QWidget {
public:
    static constexpr char kName[] = "SpecDisplay";

    SpecDisplayWindow(WaveFormat& wave, AudioCapture& capture, Dialogs& dialogs);

    LineGraph& graph() const { return *SpecData_; }
    QTimer& RecordTimer() { return recordTimer_; }
    QMenu& options() const { return *mnuOptions_; }

    // The items of the Options menu and of its Size submenu.
    enum Option { kTime, kFrequency, kPrint, kClipboard, kXAxis, kTitle, kSize };
    static constexpr std::int32_t kSizes[] = {256, 512, 1024, 2048, 4096};

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Mode { Frequency, Time };
    // A captured block and what it was taken for.
    struct Block {
        std::int32_t n = 0;
        Mode mode = Mode::Frequency;
        std::shared_ptr<std::vector<float>> samples;
    };

    void createControls();
    void ShowSpectrum();
    void ShowWaveform();
    void capture(Mode mode);
    void captured(const Block& block, int result);
    // Plots the last block when it was taken for the axis now shown; otherwise the graph stays empty
    // until the next capture.
    void plot();
    void SetFrequencyAxis();
    void SetTimeAxis();
    void setAxisForMode();

    void RecordClick();
    void RecordTimerTick();
    void LogModeClick();
    void graphPressed(Qt::MouseButton button, QPoint globalPosition);
    void mnuOptionClick(int index);
    void mnuSizeClick(int index);
    void chooseXAxis();
    void chooseTitle();
    void printGraph();
    void copyGraph();
    double axisLimit() const;

    WaveFormat& wave_;
    AudioCapture& capture_;
    Dialogs& dialogs_;
    LineGraph* SpecData_ = nullptr;
    QCheckBox* Record_ = nullptr;
    QCheckBox* LogMode_ = nullptr;
    QMenu* mnuOptions_ = nullptr;
    QTimer recordTimer_;

    Mode DisplayMode = Mode::Frequency;
    std::int32_t FftSize = 512;
    double XMin = 0;
    double XMax = 0;
    PlotAxis axis_;
    Block last_;
    bool capturing_ = false;
};
