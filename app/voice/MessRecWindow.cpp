// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessRecWindow.h"

#include "spectrum/AudioBusy.h"
#include "ProgramInfo.h"
#include "Twips.h"
#include "VoiceKeyer.h"
#include "WindowControls.h"
#include "platform/Dialogs.h"
#include "platform/Durations.h"
#include "platform/SoundFault.h"
#include "platform/WaveAudio.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The round indicator light.
class Light : public QWidget {
public:
    explicit Light(QWidget* parent) : QWidget(parent) {}
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.setBrush(colour_);
        // Drawn one pixel inside the widget so that the outline is not cut off at the edges.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    QColor colour_ = Qt::white;
};

}  // namespace

// The old file stays until the new recording has been saved over it.
MessRecWindow::MessRecWindow(WaveAudio& waveAudio, AudioBusy& audioBusy, Dialogs& dialogs)
    : waveAudio_(waveAudio), audioBusy_(audioBusy), dialogs_(dialogs) {
    SetUpToolWindow(*this, "MessRec", "", 3600, 3000, 3015, 1275);
    QPushButton* record = AddButton(this, "RecStart", "Record", TwipsRect(120, 120, 1095, 375));
    QPushButton* stop = AddButton(this, "RecStop", "Stop", TwipsRect(1320, 120, 1095, 375));
    Shape1_ = Place(new Light(this), "Shape1", TwipsRect(2520, 120, 375, 375));
    FileBox_ = AddLabel(this, "FileBox", QString(), TwipsRect(120, 600, 2775, 255));
    Note_ = AddLabel(this, "Note", QString(), TwipsRect(120, 900, 2775, 255));
    RecStart_ = record;
    connect(record, &QPushButton::clicked, this, &MessRecWindow::RecStartClick);
    connect(stop, &QPushButton::clicked, this, &MessRecWindow::RecStopClick);
}

void MessRecWindow::openFor(const QString& file) {
    open_ = true;
    stopPressed_ = false;
    FileBox_->setText(FileNamePart(file));
    Note_->clear();
    RecStart_->setEnabled(true);
    setLight(Qt::white);
    const WaveAudioResult opened = waveAudio_.Open(file);
    if (opened.code != 0) {
        dialogs_.message(opened.text, QString::fromLatin1(kProgramTitle));
    }
}

void MessRecWindow::RecStartClick() {
    if (!open_ || recording_) {
        return;
    }
    recording_ = true;
    setLight(Qt::red);
    const auto limit = static_cast<int>(CurrentDurations().recordLimit.count());
    waveAudio_.Record(limit, this, [this](const WaveAudioResult& result) { completed(result); });
}

void MessRecWindow::RecStopClick() {
    setLight(Qt::black);
    if (recording_) {
        stopPressed_ = true;
        waveAudio_.Stop();
    } else if (open_) {
        saveAndRelease(false);
    }
    hide();
}

// After a Stop or the limit: the recording saved over the file, and the device free again. A recording
// already saved at program end is not saved twice.
void MessRecWindow::completed(const WaveAudioResult& result) {
    if (!recording_) {
        return;
    }
    recording_ = false;
    setLight(Qt::black);
    if (result.sound) {
        TellSoundFault(dialogs_, *result.sound, QStringLiteral("while the recorder was recording"));
    } else if (result.code != 0) {
        dialogs_.message(result.text, QString::fromLatin1(kProgramTitle));
    }
    const bool saved = saveAndRelease(result.code == 0);
    if (saved && !stopPressed_) {
        Note_->setText(QStringLiteral("Stopped at %1 s and saved.")
                           .arg(std::chrono::duration<double>(CurrentDurations().recordLimit).count()));
    }
}

bool MessRecWindow::saveAndRelease(bool save) {
    bool saved = false;
    if (save) {
        const WaveAudioResult written = waveAudio_.Save();
        saved = written.code == 0;
        if (!saved) {
            dialogs_.message(written.text, QString::fromLatin1(kProgramTitle));
        }
    }
    waveAudio_.Close();
    open_ = false;
    RecStart_->setEnabled(false);
    audioBusy_.ReleaseAudio();
    return saved;
}

// As Stop, but at once: the recording thread is ended and waited for, so the take is in the file
// before the program goes.
void MessRecWindow::EndOfProgram() {
    if (recording_) {
        recording_ = false;
        waveAudio_.StopAndWait();
        saveAndRelease(true);
    } else if (open_) {
        saveAndRelease(false);
    }
}

void MessRecWindow::setLight(const QColor& colour) {
    // The cast holds because the constructor creates Shape1_ as a Light, a type known only in this
    // file.
    static_cast<Light*>(Shape1_)->setColour(colour);
}

// While the device is ours the window only hides, so a recording in hand is still saved.
void MessRecWindow::closeEvent(QCloseEvent* event) {
    if (open_) {
        RecStopClick();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
