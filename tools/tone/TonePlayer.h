// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// The null sink of the private PulseAudio server (scripts/pulse-server).
inline constexpr const char* kTavikNullSink = "tavik_null";

// White noise added to the tone: Gaussian with an RMS of `rms` in sample units (0: none). The same
// sample goes to both channels, so a mono capture, which mixes them, hears the level asked for. It
// comes from a std::mt19937 seeded with `seed`, so a given seed plays the same noise every time.
struct ToneNoise {
    double rms = 0;
    std::uint32_t seed = 1;
};

// Plays a steady sine into a sink of the server PULSE_SERVER names, by default the private server's
// null sink, for as long as it lives, so a capture from the sink's monitor hears it. 16-bit stereo at
// `rate`; each channel has its own amplitude in sample units (0 leaves it silent). A frequency of 0
// is silence, so with noise it plays noise alone. Sums beyond the 16-bit range are clipped to it.
// The first 200 ms of audio are queued before the constructor returns, so the sink plays it by then.
class TonePlayer {
public:
    TonePlayer(double hz, int rate, double leftAmplitude, double rightAmplitude,
               const std::string& sink = kTavikNullSink, const ToneNoise& noise = {});
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Empty while playing; the server's word when the stream could not be opened or was lost.
    std::string error() const;
    // False when the stream could not be opened or has ended by itself (the server went away).
    bool playing() const { return playing_; }

private:
    void fail(const std::string& text);

    mutable std::mutex errorLock_;
    std::string error_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
