// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
struct Program;

// "Voice Message": the message playing, how far it has come, and a Stop button that Esc presses too.
// Stop, or closing the window, ends the playback and lowers DTR at once.
class PlaybackWindow : public QWidget {
public:
    explicit PlaybackWindow(Program& program);

    void showMessage(const QString& name, double seconds);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress();

    Program& program_;
    QLabel* name_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer ticker_;
    QElapsedTimer playing_;
    double seconds_ = 0;
};
