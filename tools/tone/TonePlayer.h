#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// The null sink of the private PulseAudio server (scripts/pulse-server).
inline constexpr const char* kTavikNullSink = "tavik_null";

// Plays a steady sine into a sink of the server PULSE_SERVER names, by default the private server's
// null sink, for as long as it lives, so a capture from the sink's monitor hears it. 16-bit stereo at
// `rate`; each channel has its own amplitude in sample units (0 leaves it silent). The first period of
// audio is written before the constructor returns.
class TonePlayer {
public:
    TonePlayer(double hz, int rate, double leftAmplitude, double rightAmplitude,
               const std::string& sink = kTavikNullSink);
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
