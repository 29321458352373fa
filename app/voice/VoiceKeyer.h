// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

struct Program;
struct WaveAudioResult;

// The bare file name of a path: the text after its last slash, looked for from the second character
// on; with no slash there, the text from the second character on.
QString FileNamePart(const QString& path);

// Plays voice messages, keyed or not, and offers the station ID when its interval has passed. A keyed
// message is a bracket that always closes: DTR goes up once the file is decoded and the sound server
// takes it, and comes down when the last sample has been played, when the playback fails or is stopped,
// or when it runs over the file's length by 2 s. While a message plays, a small window shows it with a
// Stop button.
class VoiceKeyer : public QObject {
public:
    enum class Failures { Told, Silent };

    explicit VoiceKeyer(Program& program);
    ~VoiceKeyer() override;

    // Plays `file` once the sound device is free; `done` runs when it has ended, however it ended. A
    // file that cannot be played is told with its name and the reason, after DTR is down, unless Silent.
    void PlayWave(const QString& file, bool keyed, Failures failures, std::function<void()> done = {});
    // Ends the message playing now: DTR down at once, the playback stopped.
    void StopPlayback();
    bool playing() const { return playing_; }
    // When the sound server had played the last message's last sample (or it failed or was stopped).
    std::chrono::steady_clock::time_point lastEnd() const { return lastEnd_; }

    // Voice > Play...: a WAV file chosen and played, not keyed.
    void PlayFromMenu();
    // Once a minute: counts towards the station-ID interval and, when it has passed and the ID is
    // enabled, asks "Shall I ID ?" and plays the ID message on OK.
    void IdTimerTick();

private:
    void started(const QString& file, double seconds, bool keyed);
    void ended(const WaveAudioResult& result, bool stopped, Failures failures);
    void unkey();

    Program& program_;
    std::int16_t IdMinuteCount = 0;
    bool playing_ = false;
    bool keyed_ = false;  // DTR raised for the message playing
    std::chrono::steady_clock::time_point lastEnd_;
};
