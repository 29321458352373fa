// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class VoiceKeyer;

// "Voice Message": the message waiting for the sound device, starting or playing, how far it has
// come, a line for what the keyer has to say (a Play refused), and a Stop button that Esc presses
// too. Stop, or closing the window, ends the playback or the wait and lowers DTR at once.
class PlaybackWindow : public QWidget {
public:
    static constexpr char kName[] = "VoicePlayback";

    explicit PlaybackWindow(VoiceKeyer& keyer);

    void showWaiting(const QString& name);
    void showStarting(const QString& name);
    void showPlaying(const QString& name, double seconds);
    void showNote(const QString& text);
    QString note() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showName(const QString& name, const QString& note);
    void showProgress();

    VoiceKeyer& keyer_;
    QLabel* name_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* note_ = nullptr;
    QTimer ticker_;
    QElapsedTimer playing_;
    double seconds_ = 0;
};
