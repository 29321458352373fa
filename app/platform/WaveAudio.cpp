// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveAudio.h"

#include "Durations.h"
#include "PulseConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <pulse/error.h>
#include <pulse/stream.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// The piece of audio the server is asked to gather before it passes it on, so a recording grows,
// and its limit is checked, in steps of about this length.
constexpr std::chrono::milliseconds kRecordFragment{50};

// Code 0 means success to whoever reads the result, so a failure that arrives with it is given the
// unknown code. These results carry a finished text and no SoundFault.
WaveAudioResult Failure(int code, const QString& text) {
    return {code != 0 ? code : PA_ERR_UNKNOWN, text};
}

// A failure of the sound server, told by the caller with what was going on.
WaveAudioResult ServerFailure(SoundFault fault) {
    // The text stays empty here, and the fault carries the code, the direction, the device and the
    // waited time from which the sentence is made later.
    if (fault.code == 0) {
        fault.code = PA_ERR_UNKNOWN;
    }
    return {fault.code, {}, fault};
}

QString DeviceOf(pa_stream* stream) {
    const char* name = stream != nullptr ? pa_stream_get_device_name(stream) : nullptr;
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

double SecondsOf(std::chrono::milliseconds time) {
    return std::chrono::duration<double>(time).count();
}

// A stream on `pulse`, disconnected when it goes.
struct StreamHandle {
    // Both jobs declare their handle after the connection. Locals are destroyed in reverse order,
    // so the stream is let go while its context still exists.
    pa_stream* stream = nullptr;
    ~StreamHandle() {
        if (stream != nullptr) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }
};

// Makes the running job's connection the one Stop wakes, for as long as it lives.
class Registration {
public:
    Registration(std::mutex& mutex, PulseConnection*& running, PulseConnection& pulse)
        : mutex_(mutex), running_(running) {
        const std::lock_guard lock(mutex_);
        running_ = &pulse;
    }
    ~Registration() {
        // Stop holds the same mutex while it wakes the connection, so this waits until that is
        // done. The jobs declare the registration after the connection, which clears the pointer
        // before the connection is destroyed.
        const std::lock_guard lock(mutex_);
        running_ = nullptr;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    std::mutex& mutex_;
    PulseConnection*& running_;
};

// A stop ends this wait just as readiness does, so a return of 0 does not prove that the stream is
// ready. playFile looks at stopping_ before it goes on.
int WaitReady(PulseConnection& pulse, pa_stream* stream, PulseConnection::Deadline deadline,
              const std::atomic<bool>& stopping) {
    return pulse.runUntil([&] { return stopping || pa_stream_get_state(stream) == PA_STREAM_READY; }, deadline,
                          stream);
}

// libsndfile and the C file functions take bytes in the file system's encoding, not a QString.
std::string NativePath(const QString& file) {
    return QFile::encodeName(file).toStdString();
}

}  // namespace

std::variant<DecodedSound, WaveAudioResult> DecodeSoundFile(const QString& file) {
    // libsndfile wants the format field zero when it opens a file for reading, then fills in the
    // rate and the channels itself.
    SF_INFO info{};
    SNDFILE* sound = sf_open(NativePath(file).c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        return Failure(1, QStringLiteral("%1 could not be opened: %2").arg(file, QString::fromUtf8(sf_strerror(nullptr))));
    }
    DecodedSound decoded{info.samplerate, info.channels, {}};
    // libsndfile opens only files of 1 to 1024 channels and a positive rate.
    const auto channels = static_cast<std::size_t>(std::max(info.channels, 1));
    // Counted in samples, not frames: 44100 Hz stereo gives 44100 * 60 * 10 * 2 = 52920000. The
    // casts keep the product out of int, which a high rate with many channels would overflow.
    const auto longest = static_cast<std::size_t>(std::max(info.samplerate, 1)) * 60 * kLongestPlayMinutes * channels;
    constexpr sf_count_t kBlockFrames = 16384;
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames) * channels);
    sf_count_t frames = 0;
    // Reading goes on while the size equals the limit, so a file of exactly the longest length
    // passes and a longer one shows itself by the next block. At most one block beyond the limit
    // is held in memory.
    while (decoded.samples.size() <= longest &&
           (frames = sf_readf_short(sound, block.data(), kBlockFrames)) > 0) {
        // The last block is usually short. Only the frames just read are copied, as the rest of
        // the buffer still holds older audio.
        decoded.samples.insert(decoded.samples.end(), block.begin(),
                               block.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(frames) * channels));
    }
    sf_close(sound);
    if (decoded.samples.size() > longest) {
        return Failure(PA_ERR_TOOLARGE, QStringLiteral("%1 is longer than the %2 minutes Tavik plays.")
                                            .arg(file)
                                            .arg(kLongestPlayMinutes));
    }
    return decoded;
}

WaveAudio::WaveAudio(std::chrono::milliseconds serverDeadline) : serverDeadline_(serverDeadline) {}

WaveAudio::~WaveAudio() {
    StopAndWait();
}

void WaveAudio::post(const QPointer<QObject>& context, std::function<void()> report) {
    if (context) {
        QMetaObject::invokeMethod(
            context.data(),
            [context, report = std::move(report)] {
                // The context may have been destroyed between the queuing and this call, so it is
                // asked for again. The queued call also means the worker does not wait for the
                // interface, which may itself be waiting in StopAndWait.
                if (context) {
                    report();
                }
            },
            Qt::QueuedConnection);
    }
}

// Waits for an earlier job but does not stop it. The join has to come first: assigning to a
// std::thread that is still joinable ends the program, and clearing stopping_ earlier could make
// the old job miss its stop.
void WaveAudio::startJob(std::function<void()> job) {
    if (worker_.joinable()) {
        worker_.join();
    }
    stopping_ = false;
    {
        const std::lock_guard lock(mutex_);
        // An answer left from an earlier playback would otherwise let the next one begin before
        // its own `started` was asked.
        begin_ = {};
    }
    worker_ = std::thread(std::move(job));
}

void WaveAudio::Stop() {
    // The flag is set before the wake-up, so the woken loop finds it. A job that has no connection
    // yet is not woken and meets the flag before it connects.
    stopping_ = true;
    const std::lock_guard lock(mutex_);
    if (pulse_ != nullptr) {
        pulse_->wakeUp();
    }
}

void WaveAudio::StopAndWait() {
    Stop();
    // Once the thread is joined nothing appends to the recording any more. With no job started
    // there is nothing to join.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void WaveAudio::Play(const QString& file, QObject* context, PlayEvents events) {
    // The QPointer is made here, on the caller's thread, and turns null when the context is
    // destroyed. The job also captures `this`, which is why the destructor waits for the thread.
    startJob([this, file, guard = QPointer<QObject>(context), events = std::move(events)] {
        playFile(file, guard, events);
    });
}

// On the worker: the whole file decoded, a playback stream opened, the interface asked when the audio
// may begin (it keys the transmitter first), the audio written as the server asks for it from then on,
// and the stream drained, so the last sample has been played when `ended` is told.
void WaveAudio::playFile(const QString& file, const QPointer<QObject>& context, const PlayEvents& events) {
    const auto end = [&](const WaveAudioResult& result) {
        // The flag is read now and not when the report runs, because a new job may have cleared it
        // by then.
        post(context, [events, result, stopped = stopping_.load()] { events.ended(result, stopped); });
    };
    auto decoded = DecodeSoundFile(file);
    if (const auto* failure = std::get_if<WaveAudioResult>(&decoded)) {
        end(*failure);
        return;
    }
    const auto& [rate, channels, samples] = std::get<DecodedSound>(decoded);
    // The clamp keeps a large channel count from wrapping in the 8-bit field: 258 would become 2
    // and pass as stereo, while 255 is refused by the check below. Native byte order matches what
    // sf_readf_short delivers.
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate),
                              static_cast<std::uint8_t>(std::clamp(channels, 0, 255))};
    if (pa_sample_spec_valid(&spec) == 0) {
        end(Failure(PA_ERR_NOTSUPPORTED, QStringLiteral("%1 is in a format the sound server cannot play (%2 channels "
                                                        "at %3 Hz).")
                                             .arg(file)
                                             .arg(channels)
                                             .arg(rate)));
        return;
    }
    if (samples.empty()) {
        end(Failure(PA_ERR_NODATA,
                    QStringLiteral("%1 holds no sound: it has a WAV header and no frames.").arg(file)));
        return;
    }

    PulseConnection pulse("Tavik voice");
    // Registered before the connection is made, so that Stop can wake a connect that is still
    // waiting.
    const Registration registered(mutex_, pulse_, pulse);
    StreamHandle handle;
    QString device;  // the sink, once the stream is ready: a stream that failed names none
    // `device` is captured by reference, so failures after the stream is ready name the sink
    // without further work.
    const auto failed = [&](int code) {
        return ServerFailure({code, false, device, SecondsOf(serverDeadline_)});
    };
    // One deadline covers both the connection and the stream: with 3 s, a connect that takes 2 s
    // leaves 1 s for the stream to become ready.
    const PulseConnection::Deadline opening = Clock::now() + serverDeadline_;
    if (const int error = stopping_ ? 0 : pulse.connect(opening)) {
        end(failed(error));
        return;
    }
    if (!stopping_) {
        handle.stream = pa_stream_new(pulse.context(), "Tavik message", &spec, nullptr);
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        // About 100 ms of audio is asked to be buffered ahead, 17640 bytes for 44100 Hz stereo. A
        // short buffer lets the sound start soon after the first write. The fields set to -1 leave
        // the choice to the server.
        attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(100000, &spec));
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        if (handle.stream == nullptr ||
            pa_stream_connect_playback(handle.stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) < 0) {
            end(failed(pulse.error()));
            return;
        }
        if (const int error = WaitReady(pulse, handle.stream, opening, stopping_)) {
            end(failed(error));
            return;
        }
        device = DeviceOf(handle.stream);
    }
    // Catches a stop from any step above. It has to stand before the code below, because a stop
    // before the stream was made leaves the handle null.
    if (stopping_) {
        end({});
        return;
    }

    // 88200 samples in 2 channels at 44100 Hz make 1 s. The cast comes first so that fractions of
    // a second survive.
    const double seconds = static_cast<double>(samples.size()) / channels / rate;
    post(context, [this, events, seconds] { beginAt(events.started(seconds)); });
    int error = 0;
    if (!waitForBegin(pulse, handle.stream, error)) {
        // No error means that the wait ended by a stop or by an answer without a moment, which is
        // reported with code 0.
        end(error != 0 ? failed(error) : WaveAudioResult{});
        return;
    }
    const std::chrono::milliseconds grace = CurrentDurations().soundGrace;
    // The time runs from the permitted beginning and covers both the writing and the drain. A 12 s
    // file with a grace of 2 s has 14 s in all.
    const PulseConnection::Deadline playing =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)) +
        grace;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    const std::size_t total = samples.size() * sizeof(std::int16_t);
    std::size_t written = 0;
    error = pulse.runUntil(
        [&] {
            const std::size_t writable = pa_stream_writable_size(handle.stream);
            // PulseAudio reports a failed query as the largest size_t, which would otherwise pass
            // for a huge amount of room.
            if (writable != static_cast<std::size_t>(-1) && writable > 0 && written < total) {
                const std::size_t chunk = std::min(writable, total - written);
                // With no free callback given, PulseAudio copies the data, so the samples can stay
                // in the one vector.
                pa_stream_write(handle.stream, bytes + written, chunk, nullptr, 0, PA_SEEK_RELATIVE);
                written += chunk;
            }
            return stopping_ || written >= total;
        },
        playing, handle.stream);
    if (error == 0 && !stopping_) {
        bool drained = false;
        pa_operation* drain = pa_stream_drain(
            handle.stream, [](pa_stream*, int, void* flag) { *static_cast<bool*>(flag) = true; }, &drained);
        error = pulse.runUntil([&] { return drained || stopping_; }, playing, handle.stream);
        if (drain != nullptr) {
            // The callback writes to the local `drained`. After a stop or a timeout the operation
            // may still be pending, so it is cancelled before that variable goes out of scope.
            pa_operation_cancel(drain);
            pa_operation_unref(drain);
        }
    }
    if (stopping_) {
        // What the server already holds would play on for a moment, so it is thrown away. No
        // callback is given, as nothing depends on the outcome.
        pa_operation* flush = pa_stream_flush(handle.stream, nullptr, nullptr);
        if (flush != nullptr) {
            pa_operation_unref(flush);
        }
        pulse.runPending();
        end({});
    } else if (error == PA_ERR_TIMEOUT) {
        // The stream was up, so a timeout here means that audio stopped moving, not that the
        // server failed to answer. The time told is the grace alone, since the sentence adds it to
        // the length.
        end(ServerFailure({PA_ERR_NODATA, false, device, SecondsOf(grace)}));
    } else if (error != 0) {
        end(failed(error));
    } else {
        end({});
    }
}

void WaveAudio::beginAt(std::optional<TimePoint> at) {
    const std::lock_guard lock(mutex_);
    // The order is stored before the wake-up, so the worker finds it when its condition is tested
    // again.
    begin_ = {true, at};
    if (pulse_ != nullptr) {
        pulse_->wakeUp();
    }
}

// The interface may take its time to answer (a box of its own); only Stop ends the wait early.
bool WaveAudio::waitForBegin(PulseConnection& pulse, pa_stream* stream, int& error) {
    // begin_ is written on another thread, so it is copied under the lock and judged outside it.
    const auto order = [this] {
        const std::lock_guard lock(mutex_);
        return begin_;
    };
    error =
        pulse.runUntil([&] { return stopping_ || order().given; }, PulseConnection::Deadline::max(), stream);
    const std::optional<TimePoint> at = order().at;
    if (error != 0 || stopping_ || !at) {
        return false;
    }
    // The moment to begin doubles as the deadline, so running into it is the expected end and its
    // timeout is turned back into 0. A moment already past lets the audio begin at once.
    error = pulse.runUntil([&] { return stopping_ || Clock::now() >= *at; }, *at, stream);
    if (error == PA_ERR_TIMEOUT) {
        error = 0;
    }
    return error == 0 && !stopping_;
}

WaveAudioResult WaveAudio::Open(const QString& file) {
    Close();
    file_ = file;
    // absolutePath resolves a bare file name against the working directory, so the folder tested
    // is the one the file would land in.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        return Failure(1, QStringLiteral("A recording cannot be saved in %1: the folder %2.")
                              .arg(folder.filePath(), folder.isDir() ? QStringLiteral("is not writable")
                                                                     : QStringLiteral("does not exist")));
    }
    return {};
}

void WaveAudio::Close() {
    file_.clear();
    // The worker appends to the samples while the recording runs, so they need the lock; the file
    // name is not used by the worker.
    const std::lock_guard lock(recordedMutex_);
    recorded_.clear();
}

std::size_t WaveAudio::recordedFrames() const {
    const std::lock_guard lock(recordedMutex_);
    return recorded_.size();
}

void WaveAudio::Record(int limitMs, QObject* context, std::function<void(const WaveAudioResult&)> completed) {
    {
        const std::lock_guard lock(recordedMutex_);
        recorded_.clear();
    }
    startJob([this, limitMs, guard = QPointer<QObject>(context), completed = std::move(completed)] {
        recordFrames(limitMs, guard, completed);
    });
}

// On the worker: 16-bit mono from the default source until Stop or the limit; a source that sends
// nothing for the limit and 2 s more fails.
void WaveAudio::recordFrames(int limitMs, const QPointer<QObject>& context,
                             const std::function<void(const WaveAudioResult&)>& completed) {
    const auto end = [&](const WaveAudioResult& result) { post(context, [completed, result] { completed(result); }); };
    PulseConnection pulse("Tavik recorder");
    const Registration registered(mutex_, pulse_, pulse);
    StreamHandle handle;
    QString device;  // the source, once the stream is ready
    const auto fail = [&](int code) { end(ServerFailure({code, true, device, SecondsOf(serverDeadline_)})); };
    const pa_sample_spec spec{PA_SAMPLE_S16NE, kRecordRate, 1};
    const PulseConnection::Deadline opening = Clock::now() + serverDeadline_;
    if (const int error = stopping_ ? 0 : pulse.connect(opening)) {
        fail(error);
        return;
    }
    if (stopping_) {
        end({});
        return;
    }
    handle.stream = pa_stream_new(pulse.context(), "Tavik recording", &spec, nullptr);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // 50 ms at 22050 Hz is 1102 whole frames, which makes 2204 bytes of 16-bit mono.
    attributes.fragsize = static_cast<std::uint32_t>(
        pa_usec_to_bytes(std::chrono::duration_cast<std::chrono::microseconds>(kRecordFragment).count(), &spec));
    if (handle.stream == nullptr ||
        pa_stream_connect_record(handle.stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
        fail(pulse.error());
        return;
    }
    if (const int error = WaitReady(pulse, handle.stream, opening, stopping_)) {
        fail(error);
        return;
    }
    device = DeviceOf(handle.stream);
    // The cast comes before the multiplication because 120000 ms * 22050 no longer fits a 32-bit
    // int. The result for that limit is 2646000 frames.
    const std::size_t limit = static_cast<std::size_t>(limitMs) * kRecordRate / 1000;
    const std::chrono::milliseconds longest =
        std::chrono::milliseconds(limitMs) + CurrentDurations().soundGrace;
    const PulseConnection::Deadline stalled = Clock::now() + longest;
    const int error = pulse.runUntil(
        [&] {
            while (pa_stream_readable_size(handle.stream) > 0) {
                const void* data = nullptr;
                std::size_t length = 0;
                if (pa_stream_peek(handle.stream, &data, &length) < 0 || length == 0) {
                    break;
                }
                // Null data with a length is a hole in the stream. It adds no frames, so the
                // recording closes up over it, but it still has to be dropped below.
                if (data != nullptr) {
                    const auto* first = static_cast<const std::int16_t*>(data);
                    const std::lock_guard lock(recordedMutex_);
                    // With a limit of 1000 frames and 900 held, 100 are taken from a longer piece
                    // and the rest is let go. The inner min keeps the unsigned subtraction from
                    // wrapping.
                    const std::size_t room = limit - std::min(limit, recorded_.size());
                    recorded_.insert(recorded_.end(), first, first + std::min(room, length / sizeof(std::int16_t)));
                }
                // The data from peek is valid until this drop, so the copy comes first. Without
                // the drop the next peek would return the same piece.
                pa_stream_drop(handle.stream);
            }
            // recordedFrames takes the same mutex, which is not recursive, so it is called after
            // the loop has released its own lock.
            return stopping_ || recordedFrames() >= limit;
        },
        stalled, handle.stream);
    if (error == PA_ERR_TIMEOUT) {
        // The source delivered too little even with the grace added, so the whole allowed time is
        // told: 62 s for a limit of 60 s and a grace of 2 s.
        end(ServerFailure({PA_ERR_NODATA, true, device, SecondsOf(longest)}));
    } else if (error != 0) {
        fail(error);
    } else {
        end({});
    }
}

WaveAudioResult WaveAudio::Save() {
    const std::lock_guard lock(recordedMutex_);
    if (recorded_.empty()) {
        return Failure(1, QStringLiteral("Nothing was recorded, so %1 was left as it was.").arg(file_));
    }
    // A recording for voice.wav is first written to voice.wav.part in the same folder. The rename
    // at the end then replaces the old file in one step, and a failure before it leaves that file
    // untouched.
    const QString part = file_ + QStringLiteral(".part");
    SF_INFO info{};
    info.samplerate = kRecordRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(NativePath(part).c_str(), SFM_WRITE, &info);
    if (sound == nullptr) {
        return Failure(1, QStringLiteral("The recording could not be saved to %1: %2")
                              .arg(file_, QString::fromUtf8(sf_strerror(nullptr))));
    }
    const auto frames = static_cast<sf_count_t>(recorded_.size());
    const bool whole = sf_writef_short(sound, recorded_.data(), frames) == frames;
    // The reason is fetched while the handle exists, as sf_close frees it.
    const QString writeError = QString::fromUtf8(sf_strerror(sound));
    // A close can fail even when the frames were taken, because buffered data and the header may
    // be written then, so both outcomes count.
    if (sf_close(sound) != 0 || !whole) {
        std::remove(NativePath(part).c_str());
        return Failure(1, QStringLiteral("The recording could not be saved to %1: %2").arg(file_, writeError));
    }
    if (std::rename(NativePath(part).c_str(), NativePath(file_).c_str()) != 0) {
        // errno is turned into text before the part file is removed, since that call may change
        // it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        std::remove(NativePath(part).c_str());
        return Failure(1, QStringLiteral("The recording could not be saved to %1: %2").arg(file_, reason));
    }
    return {};
}
