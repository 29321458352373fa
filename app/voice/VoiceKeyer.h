// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AudioBusy;
class Configuration;
class Dialogs;
class PlaybackView;
class Settings;
class TransmitterKey;
class WaveAudio;
struct WaveAudioResult;

// The bare file name of a path: the text after its last slash, looked for from the second character
// on; with no slash there, the text from the second character on.
QString FileNamePart(const QString& path);

// What the operator calls a message slot: 1 "ID message", 2 "Message 1", 3 "Message 2".
QString MessageSlotName(int number);

// Plays voice messages, keyed or not, and offers the station ID when its interval has passed. One
// message at a time, and never one queued behind another: a Play while a message plays or the
// recorder holds the sound device is refused at once and said where the operator looks (the Voice
// Message window, or the main window's status line). Only a capture's block, which ends by itself
// within seconds, is waited for. A keyed message is a bracket that always closes: DTR goes up once
// the file is decoded and the sound server takes it, its first sample is written the key lead
// (tavik.ini's [voice] keyLeadMs) later, and DTR comes down when the last sample has been played,
// when the playback fails or is stopped, or when it runs over the file's length by 2 s. While a
// message waits or plays, the Voice Message window (its PlaybackView) shows it with a Stop button. The
// keyer owns the station ID's minute timer, IDTimer.
class VoiceKeyer : public QObject {
    Q_OBJECT

public:
    enum class Failures { Told, Silent };

    VoiceKeyer(AudioBusy& audioBusy, WaveAudio& waveAudio, TransmitterKey& key, Dialogs& dialogs,
               Configuration& configuration, Settings& settings, PlaybackView& view);
    ~VoiceKeyer() override;

    // Plays `file` once the sound device is free; `done` runs when it has ended, however it ended, a
    // refusal included. A file that cannot be played is told with its name and the reason, after DTR
    // is down, unless Silent.
    void PlayWave(const QString& file, bool keyed, Failures failures, std::function<void()> done = {});
    // A Play button of the Voice window: slot `number`'s message from `file`, keyed as the slot says.
    void PlayMessage(int number, const QString& file);
    // Stop, Esc, closing the Voice Message window: DTR down at once, the playback stopped, a wait for
    // the device given up.
    void StopPlayback();
    // Program end: as Stop, and nothing plays any more.
    void Shutdown();
    // A message waits for the device, starts or plays.
    bool playing() const { return state_ != State::Idle; }
    // When the sound server had played the last message's last sample (or it failed or was stopped).
    std::chrono::steady_clock::time_point lastEnd() const { return lastEnd_; }

    // Voice > Play...: a WAV file chosen and played, not keyed.
    void PlayFromMenu();
    // Once a minute: counts towards the station-ID interval and, when it has passed and the ID is
    // enabled, asks "Shall I ID ?" and plays the ID message on OK. With the device taken by a message
    // or the recorder it asks nothing, says so and counts towards the next interval.
    void IdTimerTick();
    // The station ID's minute timer: started by the saved configuration when its ID is on, and by every
    // tick of the Voice window's Enable box; once started it runs until the program ends.
    QTimer& IDTimer() { return idTimer_; }
    void StartIdTimer();
    // At start-up, once the configuration is loaded: the timer starts when the saved ID is on.
    void ResumeStationId();

signals:
    // A word for the main window's status line: a Play refused, an ID skipped.
    void notice(const QString& text);
    // A keyed message is about to raise DTR: whoever else holds the transmitter lets it go first.
    void keyingTransmitter();

private:
    // Stopping: stopped by the operator, the playback not yet ended on its thread.
    enum class State { Idle, Waiting, Starting, Playing, Stopping };
    struct Message {
        QString name;  // as the operator knows it: the slot's name, or the file's
        QString file;
        bool keyed = false;
        Failures failures = Failures::Told;
        std::function<void()> done;
        bool slot = false;  // one of the Voice window's, whose name a failure starts with

        // As the Voice Message window shows it: a slot's message with its file's name.
        QString shown() const {
            return slot ? QStringLiteral("%1 (%2)").arg(name, FileNamePart(file)) : name;
        }
    };

    // Why a message cannot start now, or nothing when it can.
    std::optional<QString> deviceTaken() const;
    void play(Message message);
    void refuse(const Message& message, const QString& reason);
    void begin(const std::shared_ptr<Message>& message);
    std::optional<std::chrono::steady_clock::time_point> started(const Message& message, double seconds);
    void ended(const Message& message, const WaveAudioResult& result, bool stopped);
    void finish(const Message& message);
    void unkey();

    AudioBusy& audioBusy_;
    WaveAudio& waveAudio_;
    TransmitterKey& key_;
    Dialogs& dialogs_;
    Configuration& configuration_;
    Settings& settings_;
    PlaybackView& view_;
    QTimer idTimer_;
    std::int16_t IdMinuteCount = 0;
    State state_ = State::Idle;
    std::shared_ptr<Message> current_;  // the message waiting, starting or playing
    bool asking_ = false;               // "Shall I ID ?" is open
    bool shutDown_ = false;
    bool keyed_ = false;  // DTR raised for the message playing
    // The turn in the queue for the device while a message waits; gone, the turn is given up.
    std::unique_ptr<QObject> waitTurn_;
    std::chrono::steady_clock::time_point lastEnd_;
};
