// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeDsp.h"

#include "FftRoutines.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Turns a stream of samples into windowed spectra in dB and refines a clicked bin to a fractional
// one. push() gathers samples in pending_ and hands each full block to transform(), which updates
// the levels, then the average, then the peak, before the callback runs. The cosine terms below
// serve both sides: WindowFunction() builds the block's weights from them, and ResponseMagnitude()
// gets the window's spectrum from them in closed form, which SnapToPeak() inverts to place a tone
// between bins.
constexpr double kHann[] = {0.5, 0.5};
constexpr double kHamming[] = {0.54, 0.46};
constexpr double kBlackmanHarris[] = {0.35875, 0.48829, 0.14128, 0.01168};
constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};
constexpr double kRectangular[] = {1.0};

constexpr float kSilenceDb = -200;
constexpr double kSnapMarginDb = 6;
constexpr int kSnapSurroundings = 16;  // bins either side whose median is the noise a peak stands above

// The sum over n = 0 .. N-1 of exp(2 pi i y n / N).
std::complex<double> GeometricSum(int n, double y) {
    const double below = std::sin(std::numbers::pi * y / n);
    // Where y is a multiple of n, 0 included, both sines vanish and the quotient would be 0 / 0;
    // each term of the sum is then 1, so the sum is n.
    if (std::abs(below) < 1e-12) {
        return {static_cast<double>(n), 0.0};
    }
    return std::polar(std::sin(std::numbers::pi * y) / below, std::numbers::pi * y * (n - 1) / n);
}

// The window's transform at `offset` bins: a_0 S(x) + sum of (-1)^m a_m / 2 (S(x + m) + S(x - m)).
double ResponseMagnitude(std::span<const double> terms, int n, double offset) {
    std::complex<double> sum = terms[0] * GeometricSum(n, offset);
    for (std::size_t m = 1; m < terms.size(); ++m) {
        const double sign = m % 2 == 0 ? 1.0 : -1.0;
        sum += sign * terms[m] / 2 *
               (GeometricSum(n, offset + static_cast<double>(m)) + GeometricSum(n, offset - static_cast<double>(m)));
    }
    return std::abs(sum);
}

// The offset in 0 .. 0.5 bin at which the next bin's response to a tone is `ratio` times this bin's.
double OffsetForRatio(std::span<const double> terms, int n, double ratio) {
    const auto ratioAt = [&](double offset) {
        return ResponseMagnitude(terms, n, offset - 1) / ResponseMagnitude(terms, n, offset);
    };
    double low = 0;
    double high = 0.5;
    // The ratio climbs from its value on the bin itself, 0.5 for Hann, to 1 at half a bin, where
    // the tone lies equally far from both. A smaller ratio has no solution and counts as on the
    // bin.
    if (ratio <= ratioAt(low)) {
        return low;
    }
    // Bisection: 40 halvings leave 0.5 / 2^40 of a bin, under 1e-12. A ratio above 1 ends at 0.5.
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (ratioAt(middle) < ratio ? low : high) = middle;
    }
    return (low + high) / 2;
}

// Works on a copy because nth_element reorders it. An even count gives the upper of the two middle
// values. The list must not be empty; SnapToPeak() always puts in at least the peak itself.
double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

// The span views a constant array of this file, so it stays valid for the whole run.
std::span<const double> CosineTerms(WindowShape shape) {
    switch (shape) {
        case WindowShape::Hann:
            return kHann;
        case WindowShape::Hamming:
            return kHamming;
        case WindowShape::BlackmanHarris:
            return kBlackmanHarris;
        case WindowShape::FlatTop:
            return kFlatTop;
        case WindowShape::Rectangular:
            break;
    }
    return kRectangular;
}

// Dividing by n rather than n - 1 gives the periodic form: Hann with n = 4 is 0, 0.5, 1, 0.5. An n
// of 0 or less gives an empty window.
std::vector<float> WindowFunction(WindowShape shape, int n) {
    const std::span<const double> terms = CosineTerms(shape);
    std::vector<float> window(static_cast<std::size_t>(std::max(n, 0)));
    for (int k = 0; k < n; ++k) {
        double value = 0;
        for (std::size_t m = 0; m < terms.size(); ++m) {
            const double sign = m % 2 == 0 ? 1.0 : -1.0;
            value += sign * terms[m] * std::cos(2 * std::numbers::pi * static_cast<double>(m) * k / n);
        }
        window[static_cast<std::size_t>(k)] = static_cast<float>(value);
    }
    return window;
}

double WindowResponse(WindowShape shape, int n, double offset) {
    const std::span<const double> terms = CosineTerms(shape);
    return ResponseMagnitude(terms, n, offset) / ResponseMagnitude(terms, n, 0);
}

float PowerToDb(double power) {
    // The test keeps zero and negative powers from log10; the maximum lifts tiny ones, so 1e-30
    // reads -200 dB rather than -300.
    return power > 0 ? std::max(kSilenceDb, static_cast<float>(10 * std::log10(power))) : kSilenceDb;
}

// settings_ is declared first, so bins() already works in the initialisers after it. data_ has one
// element more than the block because the transform counts from 1.
ScopeAnalyser::ScopeAnalyser(const ScopeDspSettings& settings)
    : settings_(settings),
      window_(WindowFunction(settings.window, settings.size)),
      data_(static_cast<std::size_t>(settings.size) + 1),
      levels_(static_cast<std::size_t>(bins()), kSilenceDb),
      averagePower_(static_cast<std::size_t>(bins()), 0.0),
      average_(static_cast<std::size_t>(bins()), kSilenceDb) {
    double sum = 0;
    for (const float value : window_) {
        sum += value;
    }
    windowSum_ = sum;
    pending_.reserve(static_cast<std::size_t>(settings.size) * 2);
    // Gives peak_ its size, which transform() relies on: an empty peak_ means no peak hold.
    clearPeak();
}

void ScopeAnalyser::clearPeak() {
    peak_.assign(settings_.peakHold ? static_cast<std::size_t>(bins()) : 0, kSilenceDb);
}

void ScopeAnalyser::push(std::span<const float> samples, double rate, const Frame& frame) {
    const auto size = static_cast<std::size_t>(settings_.size);
    // At least one sample must leave after each block: with none removed, pending_ would stay
    // full, nothing more could be taken and the loop would never end.
    const auto hop = static_cast<std::size_t>(std::max(settings_.hop(), 1));
    std::size_t used = 0;
    while (used < samples.size()) {
        const std::size_t taken = std::min(samples.size() - used, size - pending_.size());
        pending_.insert(pending_.end(), samples.begin() + static_cast<std::ptrdiff_t>(used),
                        samples.begin() + static_cast<std::ptrdiff_t>(used + taken));
        used += taken;
        if (pending_.size() == size) {
            transform(rate, frame);
            // The samples past the hop stay as the next block's overlap. With 4096 samples at 75
            // percent the hop is 1024: the first block needs 4096 samples, each later one 1024
            // more.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(hop));
        }
    }
}

// A sine of amplitude A on bin k gives |F_k| = A / 2 x the window's sum; the bins at 0 and half the
// rate hold their whole term.
void ScopeAnalyser::transform(double rate, const Frame& frame) {
    const int n = settings_.size;
    for (int k = 0; k < n; ++k) {
        data_[static_cast<std::size_t>(k) + 1] = pending_[static_cast<std::size_t>(k)] * window_[static_cast<std::size_t>(k)];
    }
    // Works in place. Afterwards element 1 holds bin 0, element 2 bin n / 2, and elements 2k + 1
    // and 2k + 2 the two parts of bin k.
    fft::RealFt(n, data_.data(), 1, fft::kLibraryPi);
    const double scale = 2 / windowSum_;
    // The first block gets weight 1, so the average starts at its level instead of climbing from
    // zero. Later, a hop of 1024 at 48000 Hz with 0.3 s gives 1 - exp(-0.071), about 0.069.
    const double weight =
        settings_.averageSeconds > 0 && averaged_ ? 1 - std::exp(-settings_.hop() / (rate * settings_.averageSeconds)) : 1;
    for (int k = 0; k < bins(); ++k) {
        double power = 0;
        if (k == 0 || k == n / 2) {
            const double term = data_[k == 0 ? 1 : 2] / windowSum_;
            power = term * term;
        } else {
            const double re = data_[static_cast<std::size_t>(2 * k + 1)] * scale;
            const double im = data_[static_cast<std::size_t>(2 * k + 2)] * scale;
            power = re * re + im * im;
        }
        const auto bin = static_cast<std::size_t>(k);
        levels_[bin] = PowerToDb(power);
        // Powers are averaged, not decibels: 1 and 0 in equal parts give 0.5, or -3 dB, where
        // their levels of 0 and -200 dB would give -100.
        averagePower_[bin] += weight * (power - averagePower_[bin]);
        average_[bin] = PowerToDb(averagePower_[bin]);
        if (!peak_.empty()) {
            peak_[bin] = std::max(peak_[bin], average_[bin]);
        }
    }
    averaged_ = true;
    if (frame) {
        // The next block overwrites levels_, so a callback that needs the values later must copy
        // them.
        frame(levels_);
    }
}

std::optional<double> SnapToPeak(const std::vector<double>& power, double bin, int reach, WindowShape shape) {
    const int last = static_cast<int>(power.size()) - 2;  // the highest bin with a neighbour above it
    if (last < 1) {
        return std::nullopt;
    }
    // Keeping to 1 .. last means the refinement below can read a neighbour on both sides.
    const int clicked = std::clamp(static_cast<int>(std::lround(bin)), 1, last);
    int strongest = clicked;
    for (int k = std::max(1, clicked - reach); k <= std::min(last, clicked + reach); ++k) {
        if (power[static_cast<std::size_t>(k)] > power[static_cast<std::size_t>(strongest)]) {
            strongest = k;
        }
    }
    const auto at = [&power](int k) { return power[static_cast<std::size_t>(k)]; };
    std::vector<double> around;
    for (int k = std::max(0, strongest - kSnapSurroundings); k <= std::min(last + 1, strongest + kSnapSurroundings); ++k) {
        around.push_back(at(k));
    }
    // The test for zero also protects the division below. The median hardly moves for the few bins
    // the peak itself fills, so it stands for the noise around it.
    if (at(strongest) <= 0 || PowerToDb(at(strongest)) < PowerToDb(Median(around)) + kSnapMarginDb) {
        return std::nullopt;
    }
    const bool above = at(strongest + 1) >= at(strongest - 1);
    // The square root turns powers into the amplitudes OffsetForRatio() compares: with Hann, a
    // neighbour at a quarter of the peak's power gives 0.5 and so no offset, an equal one half a
    // bin.
    const double ratio = std::sqrt(at(above ? strongest + 1 : strongest - 1) / at(strongest));
    // Recovers the block size from the bin count: 2049 bins give 4096.
    const int n = static_cast<int>(power.size() - 1) * 2;
    const double offset = OffsetForRatio(CosineTerms(shape), n, ratio);
    return strongest + (above ? offset : -offset);
}
