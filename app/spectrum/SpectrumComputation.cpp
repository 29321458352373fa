// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpectrumComputation.h"

#include "FftRoutines.h"

#include <bit>
#include <cmath>

// A captured block becomes a display spectrum within its own array: the transform leaves pairs of
// real and imaginary parts, each pair is folded into one magnitude in the lower half, and that
// half is scaled. For example, elements 5 and 6 end up in element 3. The two lowest elements are
// cleared before scaling, so they cannot set the peak.
void ComputeMagnitudes(std::int32_t n, float* samples) {
    for (std::int32_t i = 1; i <= n / 2; ++i) {
        const double re = samples[2 * i - 1];
        const double im = samples[2 * i];
        samples[i] = static_cast<float>(std::sqrt(im * im + re * re));
    }
}

void NormaliseToPeak(std::int32_t count, float* samples) {
    float peak = samples[1];
    for (std::int32_t k = 1; k <= count; ++k) {
        if (samples[k] > peak) {
            peak = samples[k];
        }
    }
    // A silent block would otherwise be divided by zero.
    if (peak == 0.0f) {
        return;
    }
    for (std::int32_t k = 1; k <= count; ++k) {
        samples[k] /= peak;
    }
}

void ScaleByCount(std::int32_t count, float* samples) {
    const auto divisor = static_cast<float>(count);
    for (std::int32_t k = 1; k <= count; ++k) {
        samples[k] /= divisor;
    }
}

void ComputeSpectrum(std::int32_t n, float* samples, SpectrumScale scale) {
    if (n < 2 || !std::has_single_bit(static_cast<std::uint32_t>(n))) {
        return;
    }
    fft::RealFt(n, samples, 1, kProgramPi);
    ComputeMagnitudes(n, samples);
    samples[1] = 0.0f;
    samples[2] = 0.0f;
    if (scale == SpectrumScale::ToPeak) {
        NormaliseToPeak(n / 2, samples);
    } else {
        ScaleByCount(n / 2, samples);
    }
}
