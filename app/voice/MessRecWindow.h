// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
struct Program;

// Voice > Record...: asks for the file to record into, takes the sound device and opens the recorder.
void StartRecording(Program& program);

// The recorder: Record records up to 10 seconds (Durations::recordLimit) into the chosen file, Stop ends it; the light is red
// while it records. The sound device stays taken from the opening until the recording has been saved,
// or until Stop when nothing was recorded; closing the window is Stop.
class MessRecWindow : public QWidget {
public:
    explicit MessRecWindow(Program& program);

    // Shows the window for `file`, whose recording Save will write; the device is already taken.
    void openFor(const QString& file);
    bool recording() const { return recording_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RecStartClick();
    void RecStopClick();
    void completed(bool succeeded, const QString& text);
    // Saves what was recorded, forgets the file and gives the device up.
    void saveAndRelease(bool save);
    void setLight(const QColor& colour);

    Program& program_;
    QWidget* Shape1_ = nullptr;
    QLabel* FileBox_ = nullptr;
    bool open_ = false;       // the device is ours, a file chosen
    bool recording_ = false;  // Record pressed and not yet completed
};
