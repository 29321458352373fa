// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaCapture.h"

#include "OpusVoice.h"
#include "RemoteFrames.h"
#include "platform/Durations.h"
#include "platform/SoundFault.h"
#include "platform/WaveIn.h"
#include "spectrum/AudioCapture.h"

#include <QMetaObject>

#include <pulse/def.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Records sound on a worker thread and turns it into two outputs. Each block read in record()
// becomes one Opus packet, and the same samples feed a scope analyser whose average gives a row
// every tenth of a second of audio. Finished frames and fault texts cross to the object's own
// thread through post(), which drops them once stop_ is set. The notice that the worker is done
// goes round that test, so it still arrives after finish().
constexpr std::size_t kChunkBytes = kVoiceFrameSamples * 2;
// At 48 kHz this is 4800 samples, or five chunks of 960, so every fifth chunk completes a row.
constexpr int kRowSamples = kOpusRate / 10;
constexpr auto kReadDeadline = std::chrono::milliseconds(500);
constexpr double kChunkMs = 1000.0 * kVoiceFrameSamples / kOpusRate;
const QString kDuring = QStringLiteral("while the remote station was listening");

// Sleeps up to `pause`, waking when told to stop.
void Rest(const std::atomic<bool>& stop, Clock::duration pause) {
    const auto until = Clock::now() + pause;
    // Sleeping in short slices lets the destructor's join go on about 20 ms after the stop, not
    // after the whole pause.
    while (!stop && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// With a group of 4, level 2 is the strongest of average[8] to average[11]. The average must hold
// at least bins * group values and the group must be 1 or more, or the iterators leave the vector.
std::vector<std::uint8_t> RowLevels(const std::vector<float>& average, const RowLayout& layout) {
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(layout.bins));
    for (std::size_t j = 0; j < levels.size(); ++j) {
        const auto first = average.begin() + static_cast<std::ptrdiff_t>(j * static_cast<std::size_t>(layout.group));
        levels[j] = LevelByte(*std::max_element(first, first + layout.group));
    }
    return levels;
}

// Milliseconds since the epoch now, with their fraction, as the frames carry them.
double EpochMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

MediaCapture::MediaCapture(WaveIn& waveIn, const RowLayout& layout, Events events)
    : waveIn_(waveIn), events_(std::move(events)) {
    // The layout is copied into the thread's function because the caller's reference may be gone
    // while the worker still runs. waveIn is held by reference and has to outlive this object.
    worker_ = std::thread([this, layout] { record(layout); });
}

MediaCapture::~MediaCapture() {
    stop_ = true;
    worker_.join();
}

void MediaCapture::finish(std::function<void()> ended) {
    // Stored before stop_ is raised, so the worker's last queued call finds it in place.
    ended_ = std::move(ended);
    stop_ = true;
}

// Nothing more is told once the recording is to end.
void MediaCapture::post(std::function<void()> report) {
    QMetaObject::invokeMethod(
        this,
        [this, report = std::move(report)] {
            // Tested on delivery, not when queued, so reports already waiting at the stop are
            // dropped too.
            if (!stop_) {
                report();
            }
        },
        Qt::QueuedConnection);
}

// The stream is opened (again after a failure, every sound grace) and read chunk after chunk; no audio
// for a sound grace is a fault too. The first fault is told, not those that follow it (a server that
// stopped is one that refuses at the next try), until audio comes again, which is told as well.
void MediaCapture::record(const RowLayout& layout) {
    const auto grace = CurrentDurations().soundGrace;
    const double graceSeconds = std::chrono::duration<double>(grace).count();
    ScopeAnalyser analyser(layout.dsp);
    OpusVoiceEncoder encoder;
    std::unique_ptr<WaveInStream> stream;
    bool told = false;  // a fault since the last audio
    const auto tell = [&](const QString& text) {
        if (!told) {
            told = true;
            post([this, text] { events_.told(text); });
        }
    };
    int sinceRow = 0;
    Clock::time_point lastAudio = Clock::now();
    while (!stop_) {
        if (stream == nullptr) {
            const WaveInResult opened = waveIn_.openStream({1, 1, kOpusRate, 2 * kOpusRate, 2, 16}, kChunkBytes, stream);
            if (opened.code != 0) {
                tell(SoundFaultText(FaultOf(opened), kDuring));
                Rest(stop_, grace);
                continue;
            }
            // The silence is counted from the opening, so time lost to failed tries is not held
            // against the new stream.
            lastAudio = Clock::now();
        }
        std::vector<std::uint8_t> audio;
        const WaveInResult read = stream->readBlock(kChunkBytes, audio, kReadDeadline, WaveInStream::Start::AfterLast);
        if (read.code == 0) {
            // The block has just ended, so its first sample is one chunk older than now: 960
            // samples at 48 kHz are 20 ms. Taken before the encoding, whose time would otherwise
            // shift it.
            const double firstSample = EpochMs() - kChunkMs;
            if (told) {
                told = false;
                post([this] { events_.told(QStringLiteral("Audio comes from the sound input again.")); });
            }
            lastAudio = Clock::now();
            std::vector<std::int16_t> samples(kVoiceFrameSamples);
            std::vector<float> scaled(kVoiceFrameSamples);
            for (std::size_t k = 0; k < samples.size(); ++k) {
                // Low byte first: 0x00 0x80 gives 0x8000, which is -32768 and scales to -1.0. The
                // loop reads all kChunkBytes bytes, so a read with code 0 has to deliver a full
                // chunk.
                samples[k] = static_cast<std::int16_t>(audio[2 * k] | (audio[2 * k + 1] << 8));
                scaled[k] = static_cast<float>(samples[k]) / 32768.0f;
            }
            const QByteArray packet = encoder.encode(samples);
            if (!packet.isEmpty()) {
                post([this, frame = WriteMediaFrame({MediaKind::Audio, kVoiceFrameSamples, firstSample, packet})] {
                    events_.audio(frame);
                });
            }
            // The callback does nothing, since the rows are taken from the analyser's average
            // below.
            analyser.push(scaled, kOpusRate, [](std::span<const float>) {});
            sinceRow += kVoiceFrameSamples;
            if (sinceRow >= kRowSamples) {
                sinceRow -= kRowSamples;
                post([this, frame = ScopeRowFrame(RowLevels(analyser.average(), layout), EpochMs()),
                      power = analyser.averagePower()] { events_.row(frame, power); });
            }
        } else if (read.code != PA_ERR_NODATA) {
            tell(SoundFaultText(FaultOf(read), kDuring));
            stream.reset();
            Rest(stop_, grace);
        } else if (Clock::now() - lastAudio >= grace) {
            // A read without data is no fault by itself, only a whole grace of them. The stream is
            // reopened without a rest, as the grace has already gone by.
            tell(SoundFaultText({PA_ERR_NODATA, true, QString::fromStdString(read.device), graceSeconds}, kDuring));
            stream.reset();
        }
    }
    // Queued directly, because post() would swallow it now that stop_ is set. It comes behind the
    // reports queued earlier.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (ended_) {
                ended_();
            }
        },
        Qt::QueuedConnection);
}
