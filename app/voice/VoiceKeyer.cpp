// SPDX-License-Identifier: GPL-3.0-or-later
#include "VoiceKeyer.h"

#include "PlaybackView.h"
#include "config/ConfigRecord.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "platform/Durations.h"
#include "radio/RequestPort.h"
#include "spectrum/AudioBusy.h"
#include "platform/Dialogs.h"
#include "platform/SoundFault.h"
#include "platform/WaveAudio.h"

#include <QTime>

namespace {

// The title of the boxes about a message that cannot be played: the playing window's caption.
const QString kMessageTitle = QStringLiteral("Voice Message");

}  // namespace

QString FileNamePart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/tmp/a.wav" has its last slash at 4 and gives "a.wav"; "/a.wav" has it at 0 and gives the
    // same through this branch.
    if (slash < 1) {
        return path.mid(1);
    }
    return path.mid(slash + 1);
}

QString MessageSlotName(int number) {
    return number == 1 ? QStringLiteral("ID message") : QStringLiteral("Message %1").arg(number - 1);
}

VoiceKeyer::VoiceKeyer(AudioBusy& audioBusy, WaveAudio& waveAudio, TransmitterKey& key, Dialogs& dialogs,
                       Configuration& configuration, Settings& settings, PlaybackView& view)
    : audioBusy_(audioBusy),
      waveAudio_(waveAudio),
      key_(key),
      dialogs_(dialogs),
      configuration_(configuration),
      settings_(settings),
      view_(view) {
    idTimer_.setObjectName(QStringLiteral("IDTimer"));
    connect(&idTimer_, &QTimer::timeout, this, &VoiceKeyer::IdTimerTick);
}

void VoiceKeyer::StartIdTimer() {
    idTimer_.setInterval(CurrentDurations().idTick);
    idTimer_.start();
}

void VoiceKeyer::ResumeStationId() {
    if (configuration_.Record().MessageSlots[1].IdEnabled == 1) {
        StartIdTimer();
    }
}

// Nothing is told or called back any more: the program is going.
VoiceKeyer::~VoiceKeyer() {
    waitTurn_.reset();
    unkey();
    if (state_ != State::Idle && state_ != State::Waiting) {
        waveAudio_.Stop();
    }
}

void VoiceKeyer::PlayWave(const QString& file, bool keyed, Failures failures, std::function<void()> done) {
    play({FileNamePart(file), file, keyed, failures, std::move(done)});
}

void VoiceKeyer::PlayMessage(int number, const QString& file) {
    const MessageSlot& slot = configuration_.Record().MessageSlots[static_cast<std::size_t>(number)];
    const QString name = MessageSlotName(number);
    if (file.trimmed().isEmpty()) {
        dialogs_.message(
            QStringLiteral("%1 has no file; choose one in Voice... (a right click on its file box).")
                .arg(name),
            kMessageTitle);
        return;
    }
    play({name, file, slot.KeyXmit == 1, Failures::Told, {}, true});
}

std::optional<QString> VoiceKeyer::deviceTaken() const {
    if (state_ != State::Idle || audioBusy_.heldOrAwaitedBy(AudioUse::Playback)) {
        return QStringLiteral("a message is playing");
    }
    if (audioBusy_.heldOrAwaitedBy(AudioUse::Recording)) {
        return QStringLiteral("the recorder is open");
    }
    return std::nullopt;
}

// A capture's block is waited for; anything longer refuses the message at once.
void VoiceKeyer::play(Message message) {
    if (shutDown_) {
        finish(message);
        return;
    }
    if (const std::optional<QString> reason = deviceTaken()) {
        refuse(message, *reason);
        return;
    }
    auto current = std::make_shared<Message>(std::move(message));
    state_ = State::Waiting;
    waitTurn_ = std::make_unique<QObject>();
    audioBusy_.AcquireAudio(AudioUse::Playback, waitTurn_.get(), [this, current] { begin(current); });
    if (state_ == State::Waiting) {
        view_.showWaiting(current->shown());
        current_ = current;
    }
}

void VoiceKeyer::refuse(const Message& message, const QString& reason) {
    const QString text = message.name.isEmpty() ? QStringLiteral("Not played: %1").arg(reason)
                                                : QStringLiteral("%1 not played: %2").arg(message.name, reason);
    if (!view_.showNote(text)) {
        emit notice(text);
    }
    finish(message);
}

void VoiceKeyer::begin(const std::shared_ptr<Message>& message) {
    current_ = message;
    waitTurn_.reset();
    state_ = State::Starting;
    view_.showStarting(message->shown());
    WaveAudio::PlayEvents events;
    events.started = [this, message](double seconds) { return started(*message, seconds); };
    events.ended = [this, message](const WaveAudioResult& result, bool stopped) { ended(*message, result, stopped); };
    waveAudio_.Play(message->file, this, std::move(events));
}

// DTR first, the sound a lead time later, so the radio's transmit relay has switched before the first
// syllable. Keying may tell in a box that the port cannot key; a Stop meanwhile wins.
std::optional<std::chrono::steady_clock::time_point> VoiceKeyer::started(const Message& message,
                                                                         double seconds) {
    if (state_ != State::Starting) {
        return std::nullopt;
    }
    bool keyedNow = false;
    if (message.keyed) {
        // Lowered afterwards even when raising it failed, so no half-done line is left up.
        keyed_ = true;
        emit keyingTransmitter();
        keyedNow = key_.KeyTransmitter();
        if (state_ != State::Starting) {
            unkey();
            return std::nullopt;
        }
    }
    state_ = State::Playing;
    const auto lead = keyedNow ? settings_.keyLead() : std::chrono::milliseconds(0);
    view_.showPlaying(message.shown(), seconds);
    return std::chrono::steady_clock::now() + lead;
}

// DTR is down before anything is told.
void VoiceKeyer::ended(const Message& message, const WaveAudioResult& result, bool stopped) {
    unkey();
    lastEnd_ = result.at;
    state_ = State::Idle;
    current_.reset();
    view_.close();
    audioBusy_.ReleaseAudio();
    if (result.code != 0 && !stopped && message.failures == Failures::Told) {
        if (result.sound) {
            TellSoundFault(dialogs_, *result.sound,
                           QStringLiteral("while %1 was playing").arg(message.name));
        } else {
            dialogs_.message(
                message.slot ? message.name + QStringLiteral(": ") + result.text : result.text,
                kMessageTitle);
        }
    }
    finish(message);
}

void VoiceKeyer::finish(const Message& message) {
    if (message.done) {
        message.done();
    }
}

void VoiceKeyer::StopPlayback() {
    switch (state_) {
        case State::Idle:
            return;
        case State::Waiting: {
            waitTurn_.reset();
            state_ = State::Idle;
            const std::shared_ptr<Message> message = std::move(current_);
            view_.close();
            if (message) {
                finish(*message);
            }
            return;
        }
        case State::Starting:
        case State::Playing:
            state_ = State::Stopping;
            unkey();
            waveAudio_.Stop();
            return;
        case State::Stopping:
            return;
    }
}

void VoiceKeyer::Shutdown() {
    shutDown_ = true;
    StopPlayback();
}

void VoiceKeyer::unkey() {
    if (keyed_) {
        keyed_ = false;
        key_.UnkeyTransmitter();
    }
}

void VoiceKeyer::PlayFromMenu() {
    if (const std::optional<QString> reason = deviceTaken()) {
        refuse({}, *reason);
        return;
    }
    const std::optional<QString> file = dialogs_.chooseFile(
        Dialogs::FileMode::Open, QStringLiteral("*.Wav"), QStringLiteral("Select WAV file to play"));
    if (!file || file->contains(QLatin1Char('*')) || file->contains(QLatin1Char('?'))) {
        return;
    }
    PlayWave(*file, false, Failures::Told);
}

void VoiceKeyer::IdTimerTick() {
    const MessageSlot& id = configuration_.Record().MessageSlots[1];
    IdMinuteCount = static_cast<std::int16_t>(IdMinuteCount + 1);
    if (IdMinuteCount < id.IdInterval) {
        return;
    }
    IdMinuteCount = 0;
    if (id.IdEnabled != 1 || asking_) {
        return;
    }
    const auto skip = [this](const QString& reason) {
        emit notice(QStringLiteral("ID skipped at %1: %2")
                        .arg(QTime::currentTime().toString(QStringLiteral("HH:mm")), reason));
    };
    if (TrimmedText(id.FileName).empty()) {
        skip(QStringLiteral("no ID file"));
        return;
    }
    if (const std::optional<QString> reason = deviceTaken()) {
        skip(*reason);
        return;
    }
    asking_ = true;
    const Dialogs::Answer answer = dialogs_.message(QStringLiteral("Shall I ID ?"), QStringLiteral("ID Message"),
                                                             Dialogs::Buttons::OkCancel);
    asking_ = false;
    if (answer != Dialogs::Answer::Ok) {
        return;
    }
    const MessageSlot& slot = configuration_.Record().MessageSlots[1];
    play({MessageSlotName(1),
          QString::fromStdString(TrimmedText(slot.FileName)),
          slot.KeyXmit == 1,
          Failures::Told,
          {},
          true});
}
