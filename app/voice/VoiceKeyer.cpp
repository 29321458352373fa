// SPDX-License-Identifier: GPL-3.0-or-later
#include "VoiceKeyer.h"

#include "PlaybackWindow.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "config/ConfigRecord.h"
#include "platform/Dialogs.h"
#include "platform/WaveAudio.h"

#include <memory>

QString FileNamePart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 1) {
        return path.mid(1);
    }
    return path.mid(slash + 1);
}

VoiceKeyer::VoiceKeyer(Program& program) : program_(program) {}

VoiceKeyer::~VoiceKeyer() {
    unkey();
}

void VoiceKeyer::PlayWave(const QString& file, bool keyed, Failures failures, std::function<void()> done) {
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    program_.audioBusy.AcquireAudio(this, [this, file, keyed, failures, finished] {
        playing_ = true;
        WaveAudio::PlayEvents events;
        events.started = [this, file, keyed](double seconds) { started(file, seconds, keyed); };
        events.ended = [this, failures, finished](const WaveAudioResult& result, bool stopped) {
            ended(result, stopped, failures);
            if (*finished) {
                (*finished)();
            }
        };
        program_.waveAudio->Play(file, this, std::move(events));
    });
}

void VoiceKeyer::started(const QString& file, double seconds, bool keyed) {
    if (keyed && playing_) {
        keyed_ = true;
        program_.link.KeyTransmitter();
    }
    if (playing_) {
        program_.windows.show<PlaybackWindow>().showMessage(FileNamePart(file), seconds);
    }
}

// DTR is down before anything is told.
void VoiceKeyer::ended(const WaveAudioResult& result, bool stopped, Failures failures) {
    unkey();
    lastEnd_ = result.at;
    playing_ = false;
    if (PlaybackWindow* window = program_.windows.find<PlaybackWindow>()) {
        window->close();
    }
    program_.audioBusy.ReleaseAudio();
    if (result.code != 0 && !stopped && failures == Failures::Told) {
        program_.dialogs->message(result.text, QString::fromLatin1(kProgramTitle));
    }
}

void VoiceKeyer::StopPlayback() {
    if (!playing_) {
        return;
    }
    unkey();
    program_.waveAudio->Stop();
}

void VoiceKeyer::unkey() {
    if (keyed_) {
        keyed_ = false;
        program_.link.UnkeyTransmitter();
    }
}

void VoiceKeyer::PlayFromMenu() {
    const std::optional<QString> file = program_.dialogs->chooseFile(
        Dialogs::FileMode::Open, QStringLiteral("*.Wav"), QStringLiteral("Select WAV file to play"));
    if (!file || file->contains(QLatin1Char('*')) || file->contains(QLatin1Char('?'))) {
        return;
    }
    PlayWave(*file, false, Failures::Told);
}

void VoiceKeyer::IdTimerTick() {
    const MessageSlot& id = program_.configuration.Record().MessageSlots[1];
    IdMinuteCount = static_cast<std::int16_t>(IdMinuteCount + 1);
    if (IdMinuteCount < id.IdInterval) {
        return;
    }
    IdMinuteCount = 0;
    if (id.IdEnabled != 1) {
        return;
    }
    if (program_.dialogs->message(QStringLiteral("Shall I ID ?"), QStringLiteral("ID Message"),
                                  Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok) {
        return;
    }
    const MessageSlot& slot = program_.configuration.Record().MessageSlots[1];
    PlayWave(QString::fromStdString(TrimmedText(slot.FileName)), slot.KeyXmit == 1, Failures::Told);
}
