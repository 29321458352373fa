// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SoundFault.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

class PulseConnection;
struct pa_stream;

// What a playback or a recording came to: code 0, or an error code with either a text an operator can
// act on (a file that cannot be read or written) or a fault of the sound server, which the caller
// tells with what was going on.
struct WaveAudioResult {
    int code = 0;
    QString text;
    std::optional<SoundFault> sound{};
    // When it ended on the worker: for a playback, the moment the server had played the last sample.
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

// A sound file's whole audio as 16-bit samples, its channels interleaved.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// The longest file Tavik plays, far beyond any voice message; longer ones are refused, not loaded.
inline constexpr int kLongestPlayMinutes = 10;

// Reads `file` whole (any format libsndfile reads), in blocks, so a header that claims more than the
// file holds, or a stream of unknown length, costs only what is really there. A file that cannot be
// opened or is longer than kLongestPlayMinutes gives the reason instead.
std::variant<DecodedSound, WaveAudioResult> DecodeSoundFile(const QString& file);

// WAV files played through the sound server and recorded from it, as the voice messages use them:
// a playback of a whole file (libsndfile reads every WAV variant) to the server's default sink, and a
// recording from its default source that Save writes to a file. Each runs on a thread of its own;
// what it reports arrives on the interface thread, for a context object that still exists. One
// playback or recording at a time: the program's AudioBusy keeps them apart.
class WaveAudio {
public:
    // A recording's format: 16-bit mono at 22050 Hz, plenty for speech.
    static constexpr int kRecordRate = 22050;

    using TimePoint = std::chrono::steady_clock::time_point;

    struct PlayEvents {
        // The file is decoded and the server has taken the stream; `seconds` is its length. Nothing is
        // written before this answers: with the moment the first sample may be written, or with nothing
        // when the playback is not to begin after all (it then ends as stopped).
        std::function<std::optional<TimePoint>(double seconds)> started;
        // The last sample has been played, or the playback failed or was stopped (`stopped`).
        std::function<void(const WaveAudioResult& result, bool stopped)> ended;
    };

    explicit WaveAudio(std::chrono::milliseconds serverDeadline = std::chrono::seconds(3));
    ~WaveAudio();
    WaveAudio(const WaveAudio&) = delete;
    WaveAudio& operator=(const WaveAudio&) = delete;

    // Plays `file` to its end. A playback that runs longer than the file plus 2 seconds (a server that
    // stopped taking audio) is ended with an error.
    void Play(const QString& file, QObject* context, PlayEvents events);

    // Names the file a recording is saved to; nothing is written before Save. A folder that cannot be
    // written to is an error now, not only at Save.
    WaveAudioResult Open(const QString& file);
    // Records until Stop or `limitMs`, then `completed` hears how it went.
    void Record(int limitMs, QObject* context, std::function<void(const WaveAudioResult&)> completed);
    // Ends the playback or the recording at once.
    void Stop();
    // Ends it and waits for its thread, for program end: its report is not waited for, and a recording
    // can be saved at once.
    void StopAndWait();
    // Writes what was recorded to the opened file, replacing it only once the new file is whole.
    // Nothing recorded is an error, and the old file stays.
    WaveAudioResult Save();
    // Forgets the file and the recording.
    void Close();

    // How many frames the recording holds so far.
    std::size_t recordedFrames() const;

private:
    void startJob(std::function<void()> job);
    void playFile(const QString& file, const QPointer<QObject>& context, const PlayEvents& events);
    // On the interface thread: the answer of `started`, handed to the waiting playback.
    void beginAt(std::optional<TimePoint> at);
    // On the worker: waits for that answer and then for its moment; false when the playback is not
    // to begin (stopped, or told so).
    bool waitForBegin(PulseConnection& pulse, pa_stream* stream, int& error);
    void recordFrames(int limitMs, const QPointer<QObject>& context,
                      const std::function<void(const WaveAudioResult&)>& completed);
    // Runs `report` on the interface thread unless `context` has gone.
    static void post(const QPointer<QObject>& context, std::function<void()> report);

    std::chrono::milliseconds serverDeadline_;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    PulseConnection* pulse_ = nullptr;  // the running job's, for Stop to wake it
    struct BeginOrder {
        bool given = false;
        std::optional<TimePoint> at;  // none: not at all
    };
    BeginOrder begin_;  // the playback's, from `started`
    QString file_;
    mutable std::mutex recordedMutex_;
    std::vector<std::int16_t> recorded_;
};
