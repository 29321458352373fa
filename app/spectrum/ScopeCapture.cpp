// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeCapture.h"

#include "AudioBusy.h"
#include "platform/Durations.h"
#include "platform/WaveIn.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFallbackRate = 44100;
constexpr int kChunksPerSecond = 50;
constexpr auto kReadDeadline = std::chrono::milliseconds(500);
constexpr int kAskedCheckMs = 100;

// Two bytes a sample: 48000 samples a second make 96000 bytes a second.
WaveFormat Mono16(int rate) {
    return {1, 1, rate, 2 * rate, 2, 16};
}

// The division comes first, so a chunk holds whole samples: 48000 gives 960 samples or 1920 bytes,
// 44100 gives 882 or 1764.
std::size_t ChunkBytes(int rate) {
    return static_cast<std::size_t>(rate / kChunksPerSecond) * 2;
}

std::vector<float> FullScale(const std::vector<std::uint8_t>& audio) {
    std::vector<float> samples(audio.size() / 2);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        // The low byte comes first, and the cast to 16 bits brings back the sign: bytes 0x00 0x80
        // become -32768, which scales to -1.0.
        const auto word = static_cast<std::int16_t>(audio[2 * k] | (audio[2 * k + 1] << 8));
        samples[k] = static_cast<float>(word) / 32768.0f;
    }
    return samples;
}

}  // namespace

// Shared by the interface thread, which sets the flag, and one worker, which polls it. Its address
// also marks the worker's queued calls, so that those of another session are ignored.
struct ScopeCapture::Session {
    std::atomic<bool> stop{false};

    // Sleeps up to `pause`, waking when told to stop.
    void rest(Clock::duration pause) const {
        const auto until = Clock::now() + pause;
        // Short naps let a stop be noticed within about 20 ms instead of after the whole pause.
        while (!stop && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

ScopeCapture::ScopeCapture(WaveIn& waveIn, AudioBusy& busy) : waveIn_(waveIn), busy_(busy) {
    askedForDevice_.setInterval(kAskedCheckMs);
    connect(&askedForDevice_, &QTimer::timeout, this, &ScopeCapture::lendIfAsked);
}

// The worker uses this object and its sound input, so it must be joined before the members go. The
// device is released only after that, when nothing reads from it any more.
ScopeCapture::~ScopeCapture() {
    if (session_) {
        session_->stop = true;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    if (holdsDevice()) {
        busy_.ReleaseAudio();
    }
}

void ScopeCapture::start(int rate, Events events) {
    // The new events apply at once, even to a recording that goes on. While the device is awaited,
    // only the events and the rate change, and granted() launches with the latest rate. While a
    // worker is ending, clearing stopping_ makes ended() carry on instead of going idle.
    events_ = std::move(events);
    stopping_ = false;
    const bool newRate = rate != wantedRate_;
    wantedRate_ = rate;
    if (state_ == State::Idle) {
        state_ = State::Waiting;
        busy_.AcquireAudio(AudioUse::Capture, this, [this] { granted(); });
    } else if (state_ == State::Recording && newRate) {
        // lending_ stays false, which tells ended() to launch again at the new rate without giving
        // up the device.
        state_ = State::Ending;
        session_->stop = true;
    }
}

void ScopeCapture::stop() {
    // Chunks and problems already queued then find no one to tell. A request still waiting for the
    // device is not withdrawn; granted() hands the device straight back.
    events_ = {};
    stopping_ = true;
    if (state_ == State::Recording) {
        state_ = State::Ending;
        session_->stop = true;
    }
}

void ScopeCapture::granted() {
    if (stopping_) {
        state_ = State::Idle;
        busy_.ReleaseAudio();
        return;
    }
    state_ = State::Recording;
    askedForDevice_.start();
    launch();
}

// The worker opens the stream (again after a failure, every sound grace of two seconds) and reads chunk
// after chunk until it is told to stop; no audio for that long is a problem too. A problem is told when it
// first shows and again only when it changes.
void ScopeCapture::launch() {
    // The worker gets its own share of the session and copies of the rate and the grace, so it
    // does not read members that the interface thread may change meanwhile.
    session_ = std::make_shared<Session>();
    const auto grace = CurrentDurations().soundGrace;
    worker_ = std::thread([this, session = session_, wanted = wantedRate_, grace] {
        const Session* id = session.get();
        std::unique_ptr<WaveInStream> stream;
        int rate = 0;
        QString told;
        const auto tell = [&](const QString& problem) {
            if (problem != told) {
                told = problem;
                // Queued, so that the events and the state are touched on this object's thread and
                // never on the worker's.
                QMetaObject::invokeMethod(this, [this, id, problem] { failed(id, problem); }, Qt::QueuedConnection);
            }
        };
        Clock::time_point lastAudio = Clock::now();
        while (!session->stop) {
            if (stream == nullptr) {
                WaveInResult opened;
                // The wanted rate goes first. When it is 44100 itself, the loop breaks after one
                // attempt rather than trying the same rate twice.
                for (const int trial : {wanted, kFallbackRate}) {
                    opened = waveIn_.openStream(Mono16(trial), ChunkBytes(trial), stream);
                    rate = trial;
                    if (opened.code == 0 || trial == kFallbackRate) {
                        break;
                    }
                }
                if (opened.code != 0) {
                    tell(QString::fromStdString(opened.text));
                    session->rest(grace);
                    continue;
                }
                // The silence is counted from the opening, so time spent on failed attempts is not
                // held against the new stream.
                lastAudio = Clock::now();
            }
            std::vector<std::uint8_t> audio;
            const WaveInResult read =
                stream->readBlock(ChunkBytes(rate), audio, kReadDeadline, WaveInStream::Start::AfterLast);
            if (read.code == 0) {
                // Forgetting the last problem lets the same one be told again if it returns after
                // good audio. Merely opening the stream does not clear it, so an input that opens
                // but stays silent is not reported over and over.
                told.clear();
                lastAudio = Clock::now();
                QMetaObject::invokeMethod(
                    this, [this, id, samples = FullScale(audio), rate] { arrived(id, samples, rate); },
                    Qt::QueuedConnection);
            } else if (Clock::now() - lastAudio >= grace) {
                tell(QStringLiteral("No audio has come from the sound input for %1 s: %2")
                         .arg(std::chrono::duration<double>(grace).count())
                         .arg(QString::fromStdString(read.text)));
                // Closing the silent stream makes the next pass open a new one.
                stream.reset();
            }
        }
        // Posted last, so the chunks and problems queued before it are handled first.
        QMetaObject::invokeMethod(this, [this, id] { ended(id); }, Qt::QueuedConnection);
    });
}

void ScopeCapture::arrived(const Session* session, const std::vector<float>& samples, int rate) {
    // Chunks still queued once the recording is ending are dropped.
    if (session != session_.get() || state_ != State::Recording) {
        return;
    }
    rate_ = rate;
    // The first chunk after a gap tells of the resumption before its samples are handed on.
    if (interrupted_) {
        interrupted_ = false;
        if (events_.resumed) {
            events_.resumed();
        }
    }
    if (events_.samples) {
        events_.samples(samples);
    }
    lendIfAsked();
}

void ScopeCapture::failed(const Session* session, const QString& problem) {
    if (session != session_.get()) {
        return;
    }
    interrupted_ = true;
    if (events_.failed) {
        events_.failed(problem);
    }
}

void ScopeCapture::lendIfAsked() {
    if (state_ != State::Recording || !busy_.hasWaiting()) {
        return;
    }
    state_ = State::Ending;
    // Set before the worker ends, so that ended() gives the device away instead of launching
    // again.
    lending_ = true;
    session_->stop = true;
}

// The worker has ended: the device goes to whoever waits, and is asked for again behind them; or the
// recording starts again at the new rate.
void ScopeCapture::ended(const Session* session) {
    if (session != session_.get()) {
        return;
    }
    // The worker has nothing left to do, so this hardly waits. It is needed because launch()
    // assigns a new thread, and assigning over a joinable one terminates the program.
    worker_.join();
    askedForDevice_.stop();
    // A stop outranks a loan: the device is released and not asked for again.
    if (stopping_) {
        state_ = State::Idle;
        lending_ = false;
        busy_.ReleaseAudio();
        return;
    }
    if (!lending_) {
        askedForDevice_.start();
        launch();
        state_ = State::Recording;
        return;
    }
    lending_ = false;
    interrupted_ = true;
    // Set before the event, so a stop() called from it is seen as a stop while waiting and is
    // honoured by granted().
    state_ = State::Waiting;
    if (events_.lent) {
        events_.lent();
    }
    // Released before it is asked for again, so that whoever waits already comes first.
    busy_.ReleaseAudio();
    busy_.AcquireAudio(AudioUse::Capture, this, [this] { granted(); });
}
