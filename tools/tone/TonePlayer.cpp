// SPDX-License-Identifier: GPL-3.0-or-later
#include "TonePlayer.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Synthesises 16-bit stereo audio, a sine plus optional noise, and feeds it to PulseAudio through
// blocking writes. The constructor opens the stream, writes ten periods itself, then hands the
// stream and the generator to a thread that writes one period at a time until the destructor sets
// stopping_ or a write fails. Failures end in fail(), whose result callers read through playing()
// and error(). Samples are clamped before the cast, so a sum of 40000 becomes 32767.
std::int16_t Sample(double value) {
    constexpr double kLow = std::numeric_limits<std::int16_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::lround(std::clamp(value, kLow, kHigh)));
}

}  // namespace

TonePlayer::TonePlayer(double hz, int rate, double leftAmplitude, double rightAmplitude,
                       const std::string& sink, const ToneNoise& noise) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 2};
    // 20 ms a write, with 200 ms queued: the first 200 ms are written before the constructor returns,
    // which starts the stream, and a player held up on a loaded machine for less than that leaves no
    // gap in the sink. (The private server keeps the sink's own latency short whatever the queue.)
    const int frames = rate / 50;
    constexpr int kQueuedPeriods = 10;
    const auto periodBytes = static_cast<std::uint32_t>(frames * 2 * sizeof(std::int16_t));
    pa_buffer_attr queue{};
    // The all-ones value leaves this limit to the server's default; only tlength is chosen here.
    queue.maxlength = static_cast<std::uint32_t>(-1);
    // At 44100 Hz a period is 882 frames or 3528 bytes, which makes the target 35280 bytes.
    queue.tlength = kQueuedPeriods * periodBytes;
    queue.prebuf = static_cast<std::uint32_t>(-1);
    queue.minreq = static_cast<std::uint32_t>(-1);
    queue.fragsize = static_cast<std::uint32_t>(-1);
    int code = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Tavik tone", PA_STREAM_PLAYBACK, sink.c_str(), "tone", &spec,
                                      nullptr, &queue, &code);
    if (stream == nullptr) {
        fail(pa_strerror(code));
        return;
    }
    // The generator travels with the period, so each period carries on its sequence.
    auto period = [=, phase = 0.0, random = std::mt19937(noise.seed),
                   gauss = std::normal_distribution<double>(0.0, 1.0)]() mutable {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
        for (int frame = 0; frame < frames; ++frame) {
            const double value = std::sin(phase);
            const double hiss = noise.rms > 0 ? noise.rms * gauss(random) : 0.0;
            samples[2 * frame] = Sample(leftAmplitude * value + hiss);
            samples[2 * frame + 1] = Sample(rightAmplitude * value + hiss);
            // Wrapping keeps the phase small, so its precision does not decay in a long run, and
            // carrying it over joins periods without a click.
            phase = std::fmod(phase + 2 * std::numbers::pi * hz / rate, 2 * std::numbers::pi);
        }
        return samples;
    };
    std::vector<std::int16_t> first;
    for (int queued = 0; queued < kQueuedPeriods; ++queued) {
        const std::vector<std::int16_t> samples = period();
        first.insert(first.end(), samples.begin(), samples.end());
    }
    if (pa_simple_write(stream, first.data(), first.size() * sizeof(std::int16_t), &code) < 0) {
        fail(pa_strerror(code));
        pa_simple_free(stream);
        return;
    }
    // Set before the thread starts, so it cannot overwrite the false that a failed write stores.
    playing_ = true;
    // The copy of period is taken after the queued calls, so the thread resumes at the phase and
    // noise where they stopped. The stream is now the thread's to free.
    thread_ = std::thread([this, stream, period]() mutable {
        int lost = 0;
        while (!stopping_) {
            const std::vector<std::int16_t> samples = period();
            if (pa_simple_write(stream, samples.data(), samples.size() * sizeof(std::int16_t), &lost) < 0) {
                fail(pa_strerror(lost));
                break;
            }
        }
        pa_simple_free(stream);
    });
}

TonePlayer::~TonePlayer() {
    stopping_ = true;
    // There is no thread when the constructor failed. Otherwise the join waits for the current
    // write to return, as the thread still uses this object.
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string TonePlayer::error() const {
    const std::lock_guard<std::mutex> hold(errorLock_);
    return error_;
}

void TonePlayer::fail(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(errorLock_);
        error_ = text;
    }
    // Cleared after the text is stored, so a caller that sees playing() turn false finds the
    // reason in error().
    playing_ = false;
}
