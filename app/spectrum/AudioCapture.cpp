// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioCapture.h"

#include "AudioBusy.h"
#include "platform/Dialogs.h"
#include "platform/Durations.h"

#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <cmath>

namespace {

std::int16_t Word(const std::vector<std::uint8_t>& audio, std::size_t at) {
    return static_cast<std::int16_t>(audio[at] | (audio[at + 1] << 8));
}

// The time a block may take: its own length and two seconds more (Durations::soundGrace).
std::chrono::milliseconds BlockDeadline(std::int32_t n, const WaveFormat& format) {
    const double seconds = static_cast<double>(n) / std::max(format.SamplesPerSec, 1);
    return std::chrono::milliseconds(static_cast<long>(std::ceil(seconds * 1000))) +
           CurrentDurations().soundGrace;
}

// The stream's fragment: one block, so a block takes about its own length; blocks that follow on need
// no such haste, and a fragment of at least 20 ms wakes the reader less often.
std::size_t FragmentBytes(const WaveFormat& format, std::size_t blockBytes, WaveInStream::Start start) {
    if (start == WaveInStream::Start::Now) {
        return blockBytes;
    }
    const std::size_t twentyMs = static_cast<std::size_t>(std::max<std::int16_t>(format.BlockAlign, 1)) *
                                 static_cast<std::size_t>(std::max(format.SamplesPerSec, 0)) / 50;
    return std::max(blockBytes, twentyMs);
}

// What was going on, as the window that asked for the block is called.
QString CapturingFor(const QObject* context) {
    const auto* widget = qobject_cast<const QWidget*>(context);
    if (widget == nullptr || widget->window()->windowTitle().isEmpty()) {
        return QStringLiteral("while a block was captured");
    }
    return QStringLiteral("while the %1 was capturing").arg(widget->window()->windowTitle());
}

}  // namespace

void ConvertBlock(const std::vector<std::uint8_t>& audio, std::int32_t n, const WaveFormat& format,
                  float* samples) {
    const bool mono = format.Channels == 1;
    for (std::int32_t k = 1; k <= n; ++k) {
        const auto frame = static_cast<std::size_t>(k - 1);
        if (mono && format.BlockAlign == 1) {
            samples[k] = audio[frame];
        } else if (mono) {
            samples[k] = Word(audio, 2 * frame);
        } else if (format.BlockAlign == 2) {
            samples[k] = audio[2 * frame];
        } else {
            samples[k] = Word(audio, 4 * frame);
        }
    }
}

SoundFault FaultOf(const WaveInResult& result) {
    return {result.code, true, QString::fromStdString(result.device), result.waitedSeconds};
}

void ShowWaveInError(Dialogs& dialogs, const WaveInResult& result, const QString& during) {
    if (result.code != 0) {
        TellSoundFault(dialogs, FaultOf(result), during);
    }
}

AudioCapture::AudioCapture(WaveIn& waveIn, AudioBusy& busy, Dialogs& dialogs)
    : waveIn_(waveIn), busy_(busy), dialogs_(dialogs) {
    worker_.setMaxThreadCount(1);
}

// A block in hand ends within its deadline.
AudioCapture::~AudioCapture() {
    worker_.waitForDone();
}

void AudioCapture::CaptureBlock(std::int32_t n, const WaveFormat& format,
                                std::shared_ptr<std::vector<float>> samples, QObject* context, Done done) {
    Request request{n, format, std::move(samples), context, std::move(done)};
    busy_.AcquireAudio(AudioUse::Capture, this, [this, request = std::move(request)] { start(request); });
}

void AudioCapture::GetWaveInCaps(QObject* context, Answered answered) {
    worker_.start([this, guard = QPointer<QObject>(context), answered = std::move(answered)] {
        WaveInCaps caps;
        const WaveInResult result = waveIn_.capabilities(0, caps);
        QMetaObject::invokeMethod(
            this,
            [this, guard, answered, result, caps] {
                if (result.code == 0) {
                    knownCaps_ = caps;
                } else {
                    ShowWaveInError(dialogs_, result,
                                    QStringLiteral("while Tavik asked the sound input for its formats"));
                }
                if (guard) {
                    answered(knownCaps_);
                }
            },
            Qt::QueuedConnection);
    });
}

void AudioCapture::keepStreamOpen(bool keep, WaveInStream::Start start) {
    keepStream_ = keep;
    blockStart_ = start;
    if (!keep && !capturing_) {
        stream_.reset();
    }
}

void AudioCapture::start(Request request) {
    capturing_ = true;
    const std::size_t bytes = static_cast<std::size_t>(request.n) * std::max<std::int16_t>(request.format.BlockAlign, 1);
    worker_.start([this, request = std::move(request), bytes] {
        std::vector<std::uint8_t> audio;
        const WaveInResult result = readBlock(request.format, bytes, audio);
        QMetaObject::invokeMethod(
            this, [this, request, result, audio = std::move(audio)] { finish(request, result, audio); },
            Qt::QueuedConnection);
    });
}

// On the worker: the stream opened when there is none for this format, the block read, the stream
// closed again unless it is to stay open.
WaveInResult AudioCapture::readBlock(const WaveFormat& format, std::size_t bytes, std::vector<std::uint8_t>& audio) {
    const std::int32_t frames = static_cast<std::int32_t>(bytes / std::max<std::int16_t>(format.BlockAlign, 1));
    if (stream_ != nullptr && streamFormat_ != format) {
        stream_.reset();
    }
    WaveInResult result;
    if (stream_ == nullptr) {
        result = waveIn_.openStream(format, FragmentBytes(format, bytes, blockStart_), stream_);
        streamFormat_ = format;
    }
    if (result.code == 0) {
        result = stream_->readBlock(bytes, audio, BlockDeadline(frames, format), blockStart_);
    }
    if (result.code != 0 || !keepStream_) {
        stream_.reset();
    }
    return result;
}

void AudioCapture::finish(const Request& request, const WaveInResult& result, const std::vector<std::uint8_t>& audio) {
    const bool captured = result.code == 0 && request.context && request.samples->size() > static_cast<std::size_t>(request.n);
    if (captured) {
        ConvertBlock(audio, request.n, request.format, request.samples->data());
    }
    capturing_ = false;
    // A playback or recording waiting for the device gets it whole; a repeating capture opens its
    // stream again after.
    if (busy_.hasWaiting()) {
        stream_.reset();
    }
    busy_.ReleaseAudio();
    ShowWaveInError(dialogs_, result, CapturingFor(request.context));
    if (request.context) {
        request.done(captured ? 0 : -1);
    }
}
