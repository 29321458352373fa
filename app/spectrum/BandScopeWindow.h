// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeCapture.h"
#include "ScopeRadio.h"
#include "ScopeSettings.h"
#include "ScopeView.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class AudioBusy;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QSettings;
class QSpinBox;
class QSplitter;
class ScopeAnalyser;
class ScopeSpectrumView;
class ScopeWaterfallView;
class WaveIn;

// What the band scope is built from: its radio, the sound input it shares, the dialogs for printing and
// the settings file.
struct BandScopeParts {
    std::unique_ptr<ScopeRadio> radio;
    WaveIn& waveIn;
    AudioBusy& busy;
    Dialogs& dialogs;
    QSettings& settings;
    std::function<void()> saveSettings;
};

// "Band Scope": the radio's audio as a spectrum above and a continuous waterfall below, on the radio's
// own frequency scale, with the passband the filters let through and the pitch line. A click on a
// signal tunes the receiving VFO so the signal is heard at the pitch; Ctrl+wheel zooms, a drag pans,
// a double click shows the whole band. It records all the while it is open, lending the sound device
// to a voice message or the recorder, and keeps its settings in tavik.ini's [scope] group.
class BandScopeWindow : public QWidget {
public:
    static constexpr char kName[] = "BandScope";

    explicit BandScopeWindow(BandScopeParts parts);
    ~BandScopeWindow() override;

    const ScopeScene& scene() const { return scene_; }
    const ScopeSettings& settings() const { return settings_; }
    const ScopeAnalyser& analyser() const { return *analyser_; }
    ScopeSpectrumView& spectrum() const { return *spectrum_; }
    ScopeWaterfallView& waterfall() const { return *waterfall_; }
    // Rows drawn since the window opened, and repaints of the views: the measures of its pace.
    std::uint64_t rowsDrawn() const { return rowsDrawn_; }
    std::uint64_t repaints() const { return repaints_; }
    // The line under the views that tells what the last click did, or what is wrong.
    QString notice() const;

    // What a left click at `audio` does: snap to the signal there and tune it to the pitch.
    void tuneTo(double audio);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectControls();
    void connectGestures();
    void startCapture();
    void samplesArrived(std::span<const float> samples);
    void refresh();
    void followLevels(double seconds);
    void radioChanged();
    void showRadioLine();
    void showReadout(std::optional<double> audio);
    void tell(const QString& text);
    // What a click did, told for a while.
    void tellAboutClick(const QString& text);
    void dspChanged();
    void levelsChanged();
    void viewChanged();
    void setSpan(const AudioSpan& span);
    double topAudio() const;
    void keepSettings();
    void print();
    void copy();

    BandScopeParts parts_;
    ScopeRadio& radio_;
    ScopeSettings settings_;
    ScopeScene scene_;
    ScopeGestures gestures_;
    std::unique_ptr<ScopeAnalyser> analyser_;
    ScopeCapture capture_;

    QComboBox* size_ = nullptr;
    QComboBox* window_ = nullptr;
    QComboBox* overlap_ = nullptr;
    QComboBox* average_ = nullptr;
    QCheckBox* peakHold_ = nullptr;
    QSpinBox* top_ = nullptr;
    QSpinBox* range_ = nullptr;
    QCheckBox* auto_ = nullptr;
    QComboBox* colours_ = nullptr;
    QSplitter* split_ = nullptr;
    ScopeSpectrumView* spectrum_ = nullptr;
    ScopeWaterfallView* waterfall_ = nullptr;
    QLabel* radioLine_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* notice_ = nullptr;

    QTimer refresh_;      // paints what came, at most 60 times a second
    QTimer readFilters_;  // the passband follows the radio's front panel
    QTimer clickNotice_;  // clears what a click did
    qint64 lastRefresh_ = 0;
    qint64 lastTrace_ = 0;
    bool fresh_ = false;  // rows came since the last paint
    bool levelsKnown_ = false;
    double drawnTopDb_ = 0;    // the levels the waterfall was last drawn with
    double drawnRangeDb_ = 0;
    QString nextMark_;    // written on the next row: a gap in the recording
    qint64 pausedAt_ = 0;
    std::uint64_t rowsDrawn_ = 0;
    std::uint64_t repaints_ = 0;
};
