// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WaveFormat.h"
#include "platform/SoundFault.h"
#include "platform/WaveIn.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioBusy;
class Dialogs;

// The samples of one block, converted from the device's bytes into elements 1 .. n of `samples`
// (element 0 is left alone): 8-bit samples unsigned and not re-centred, 16-bit signed, the first
// channel of a stereo frame. The layout follows Channels and BlockAlign; `audio` holds
// n x BlockAlign bytes.
void ConvertBlock(const std::vector<std::uint8_t>& audio, std::int32_t n, const WaveFormat& format,
                  float* samples);

// A failed wave-input call as a fault of the sound server.
SoundFault FaultOf(const WaveInResult& result);
// A failed wave-input call told in one box titled "Sound" with what was going on (`during`, such as
// "while the Spectrum Display was capturing"); nothing for code 0.
void ShowWaveInError(Dialogs& dialogs, const WaveInResult& result, const QString& during);

// Captures blocks from device 0 beside the interface thread: the interface asks and goes on, and hears
// the outcome when the block is in. The sound device is held (AudioBusy) from the request to the result.
class AudioCapture : public QObject {
public:
    using Done = std::function<void(int result)>;

    AudioCapture(WaveIn& waveIn, AudioBusy& busy, Dialogs& dialogs);
    ~AudioCapture() override;

    // One block of `n` frames in `format` into elements 1 .. n of `samples` (which holds at least
    // n + 1 elements). `done` gets 0, or -1 after a failure was told and nothing was written. A block
    // that does not come within n / rate + 2 seconds fails with a word that the sound input did not
    // answer. Nothing runs for a `context` destroyed meanwhile, but the device is released.
    void CaptureBlock(std::int32_t n, const WaveFormat& format, std::shared_ptr<std::vector<float>> samples,
                      QObject* context, Done done);

    using Answered = std::function<void(std::optional<WaveInCaps> caps)>;

    // Asks device 0 for its capabilities beside the interface. `answered` gets them, or, when the
    // question fails (told first), the last capabilities the device gave in this run, or nothing when
    // it never answered. Nothing runs for a `context` destroyed meanwhile.
    void GetWaveInCaps(QObject* context, Answered answered);
    // Capabilities the device gave elsewhere (at start-up), kept as the last known.
    void rememberCaps(const WaveInCaps& caps) { knownCaps_ = caps; }

    // Keeps the record stream open between blocks of the same format, for captures that repeat; off
    // closes it after the block in hand. Each block is fresh audio, or with AfterLast follows the one
    // before without a gap. The stream is closed all the same when another user waits for the device.
    void keepStreamOpen(bool keep, WaveInStream::Start start = WaveInStream::Start::Now);

private:
    struct Request {
        std::int32_t n;
        WaveFormat format;
        std::shared_ptr<std::vector<float>> samples;
        QPointer<QObject> context;
        Done done;
    };

    void start(Request request);
    void finish(const Request& request, const WaveInResult& result, const std::vector<std::uint8_t>& audio);
    WaveInResult readBlock(const WaveFormat& format, std::size_t bytes, std::vector<std::uint8_t>& audio);

    WaveIn& waveIn_;
    AudioBusy& busy_;
    Dialogs& dialogs_;
    // The worker's alone while a block is read, the interface thread's otherwise.
    std::unique_ptr<WaveInStream> stream_;
    WaveFormat streamFormat_;
    std::atomic<bool> keepStream_{false};
    std::atomic<WaveInStream::Start> blockStart_{WaveInStream::Start::Now};
    bool capturing_ = false;  // a block is being read
    std::optional<WaveInCaps> knownCaps_;  // the interface thread's
    QThreadPool worker_;
};
