// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class AudioBusy;
class Dialogs;
class WaveAudio;
struct WaveAudioResult;

// The recorder: Record records up to 10 seconds (Durations::recordLimit) into the chosen file, Stop ends
// it; the light is red while it records, and a recording that reached the limit says it stopped and was
// saved. The sound device stays taken from the opening until the recording has been saved, or until Stop
// when nothing was recorded; closing the window is Stop.
class MessRecWindow : public QWidget {
public:
    static constexpr char kName[] = "MessRec";

    MessRecWindow(WaveAudio& waveAudio, AudioBusy& audioBusy, Dialogs& dialogs);

    // Shows the window for `file`, whose recording Save will write; the device is already taken.
    void openFor(const QString& file);
    bool recording() const { return recording_; }
    // Program end (Exit, Ctrl+Q, the main window closed): a recording in hand is saved first, as Stop
    // saves it, and the device given up.
    void EndOfProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RecStartClick();
    void RecStopClick();
    void completed(const WaveAudioResult& result);
    // Saves what was recorded (when `save`), forgets the file and gives the device up; whether it was
    // saved.
    bool saveAndRelease(bool save);
    void setLight(const QColor& colour);

    WaveAudio& waveAudio_;
    AudioBusy& audioBusy_;
    Dialogs& dialogs_;
    QWidget* Shape1_ = nullptr;
    QLabel* FileBox_ = nullptr;
    QLabel* Note_ = nullptr;  // how the last recording ended, when it ended by itself
    QPushButton* RecStart_ = nullptr;
    bool open_ = false;         // the device is ours, a file chosen
    bool recording_ = false;    // Record pressed and not yet completed
    bool stopPressed_ = false;  // the recording in hand ends by Stop, not by the limit
};
