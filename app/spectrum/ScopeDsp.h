// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The band scope's signal processing, without widgets: blocks of N samples every hop (N x (1 - overlap)),
// each weighted by a window function and transformed with the program's real FFT, as levels in dBFS
// (a full-scale sine reads 0 dB whatever the window), averaged exponentially over time, with a peak
// hold; and the peak nearest a click, refined between bins.

// The window functions, each a sum of cosines: w[n] = sum of (-1)^m a_m cos(2 pi m n / N), n = 0 .. N-1
// (the periodic form, which the FFT sees as one period of a repeating window).
enum class WindowShape { Hann, BlackmanHarris, FlatTop, Hamming, Rectangular };
std::span<const double> CosineTerms(WindowShape shape);
std::vector<float> WindowFunction(WindowShape shape, int n);
// How much of a tone `offset` bins from a bin's centre that bin receives, relative to a tone on it.
double WindowResponse(WindowShape shape, int n, double offset);

inline constexpr int kSmallestScopeSize = 1024;
inline constexpr int kLargestScopeSize = 16384;

struct ScopeDspSettings {
    int size = 4096;         // N, a power of two from 1024 to 16384
    WindowShape window = WindowShape::Hann;
    int overlapPercent = 75;  // 0, 50 or 75
    double averageSeconds = 0.3;  // the averaging's time constant; 0: none
    bool peakHold = false;

    int hop() const { return size * (100 - overlapPercent) / 100; }
    bool operator==(const ScopeDspSettings&) const = default;
};

// The level of a power (a sine of amplitude A has the power A squared) in dB, with silence at -200 dB.
float PowerToDb(double power);

// Turns a stream of samples (full scale +/-1) into spectra. Bins 0 .. N/2, bin k at k x rate / N Hz.
class ScopeAnalyser {
public:
    using Frame = std::function<void(std::span<const float> levels)>;

    explicit ScopeAnalyser(const ScopeDspSettings& settings);

    const ScopeDspSettings& settings() const { return settings_; }
    int bins() const { return settings_.size / 2 + 1; }

    // Takes samples in recording order; runs `frame` with the levels (dBFS) of each block completed,
    // one per hop, after the average and the peak took it in.
    void push(std::span<const float> samples, double rate, const Frame& frame);

    // The averaged power of each bin (the square of a sine's amplitude), and the same in dBFS.
    const std::vector<double>& averagePower() const { return averagePower_; }
    const std::vector<float>& average() const { return average_; }
    // The highest average each bin reached since the peak was last cleared; empty without peak hold.
    const std::vector<float>& peak() const { return peak_; }
    void clearPeak();

private:
    void transform(double rate, const Frame& frame);

    ScopeDspSettings settings_;
    std::vector<float> window_;
    double windowSum_ = 1;
    std::vector<float> pending_;  // samples not yet past the last block's hop
    std::vector<float> data_;     // the transform's array, element 0 unused
    std::vector<float> levels_;
    std::vector<double> averagePower_;
    std::vector<float> average_;
    std::vector<float> peak_;
    bool averaged_ = false;  // the average holds a block
};

// The strongest bin within `reach` bins of `bin`, refined between bins from the ratio of its stronger
// neighbour to it, matched against the window's own response; a pure tone lands within a small part of
// a bin. Nothing when no bin there stands 6 dB above the median of the bins around it: a click on noise
// does not snap.
std::optional<double> SnapToPeak(const std::vector<double>& power, double bin, int reach, WindowShape shape);
