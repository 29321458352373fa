#pragma once

#include <atomic>
#include <string>
#include <thread>

// Plays a steady sine into the private server's null sink ("tavik_null") for as long as it lives, so a
// capture from the sink's monitor hears it. 16-bit stereo at `rate`; each channel has its own amplitude
// (0 leaves it silent). The first period of audio is written before the constructor returns.
class TonePlayer {
public:
    TonePlayer(double hz, int rate, double leftAmplitude, double rightAmplitude);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Empty while playing; the server's word when the stream could not be opened.
    const std::string& error() const { return error_; }

private:
    std::string error_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
