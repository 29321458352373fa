// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackWindow.h"

#include "Twips.h"
#include "VoiceKeyer.h"
#include "WindowControls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kTickMs = 100;

}  // namespace

PlaybackWindow::PlaybackWindow(VoiceKeyer& keyer) : keyer_(keyer) {
    SetUpToolWindow(*this, "VoicePlayback", "Voice Message", 3600, 3000, 4200, 1320);
    name_ = AddLabel(this, "MessageName", QString(), TwipsRect(120, 120, 3960, 255));
    progress_ = Place(new QProgressBar(this), "Progress", TwipsRect(120, 480, 2760, 300));
    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    QPushButton* stop = AddButton(this, "StopPlayback", "Stop", TwipsRect(3000, 450, 1080, 375));
    note_ = AddLabel(this, "Note", QString(), TwipsRect(120, 945, 3960, 255));
    connect(stop, &QPushButton::clicked, this, [this] { keyer_.StopPlayback(); });
    connect(&ticker_, &QTimer::timeout, this, &PlaybackWindow::showProgress);
}

void PlaybackWindow::showName(const QString& name, const QString& note) {
    name_->setText(name);
    note_->setText(note);
    ticker_.stop();
    progress_->setValue(0);
}

void PlaybackWindow::showWaiting(const QString& name) {
    showName(name, QStringLiteral("Waiting for the sound device"));
}

void PlaybackWindow::showStarting(const QString& name) {
    showName(name, QString());
}

void PlaybackWindow::showPlaying(const QString& name, double seconds) {
    showName(name, QString());
    seconds_ = seconds;
    playing_.start();
    ticker_.start(kTickMs);
}

void PlaybackWindow::showNote(const QString& text) {
    note_->setText(text);
}

QString PlaybackWindow::note() const {
    return note_->text();
}

void PlaybackWindow::showProgress() {
    // 2.5 s into a 10 s message gives 0.25, or step 250. A length of zero shows a full bar, and an
    // overrun is held at full.
    const double done = seconds_ > 0 ? playing_.elapsed() / 1000.0 / seconds_ : 1.0;
    progress_->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * kProgressSteps));
}

void PlaybackWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        keyer_.StopPlayback();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlaybackWindow::closeEvent(QCloseEvent* event) {
    ticker_.stop();
    keyer_.StopPlayback();
    QWidget::closeEvent(event);
}
