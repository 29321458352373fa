/*
 * Computes single-precision complex and real transforms in place on arrays indexed from 1, so
 * element 0 is never touched. The twiddle factors run in double and each result is rounded back to
 * float. TranscribedFour1 reorders the data and then runs butterfly passes of doubling length,
 * which rely on that order. TranscribedRealFt wraps it: for isign 1 it transforms first and then
 * separates the spectrum, otherwise it recombines first and transforms last. Nothing divides by
 * the length, so forward and back returns the data times the complex count.
 */
#include "Transcription.h"

#include <cmath>
#include <utility>

namespace {

// The trigonometric recurrence: w advances by the angle whose alpha = -2 sin^2(theta/2), beta = sin(theta).
void advance(double& wr, double& wi, double alpha, double beta) {
    // The line for wi needs wr as it was before this step.
    const double w = wr;
    wr = (wr * alpha - wi * beta) + wr;
    wi = (wi * alpha + w * beta) + wi;
}

// i and j are the odd positions of real parts, j running in bit-reversed order. With n = 8, j
// takes 1, 5, 3, 7, so only d[3], d[4] and d[5], d[6] change places. Testing j > i swaps each pair
// once instead of swapping it back.
void reverseBits(std::int64_t n, float* d) {
    std::int64_t j = 1;
    for (std::int64_t i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(d[j], d[i]);
            std::swap(d[j + 1], d[i + 1]);
        }
        std::int64_t m = n / 2;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

void butterflyPass(std::int64_t n, float* d, std::int64_t length, std::int16_t isign) {
    const std::int64_t step = 2 * length;
    // length counts floats, two per complex value: the first pass has length 2, an angle of pi and
    // the single factor 1.
    const double theta = 6.28318530717959 / static_cast<double>(isign * length);
    const double s = std::sin(0.5 * theta);
    const double alpha = -2.0 * s * s;
    const double beta = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::int64_t m = 1; m < length; m += 2) {
        for (std::int64_t i = m; i <= n; i += step) {
            const std::int64_t j = i + length;
            const float tr = static_cast<float>(wr * d[j] - wi * d[j + 1]);
            const float ti = static_cast<float>(wr * d[j + 1] + wi * d[j]);
            d[j] = d[i] - tr;
            d[j + 1] = d[i + 1] - ti;
            d[i] = d[i] + tr;
            d[i + 1] = d[i + 1] + ti;
        }
        advance(wr, wi, alpha, beta);
    }
}

}  // namespace

void TranscribedFour1(std::int32_t nn, float* data, std::int16_t isign) {
    const std::int64_t n = 2 * std::int64_t{nn};
    reverseBits(n, data);
    for (std::int64_t length = 2; n > length; length *= 2) {
        butterflyPass(n, data, length, isign);
    }
}

void TranscribedRealFt(std::int32_t n, float* d, std::int16_t isign, double pi) {
    const std::int64_t h = n / 2;
    double theta = pi / static_cast<double>(h);
    const float c1 = 0.5f;
    float c2 = 0.5f;
    if (isign == 1) {
        c2 = -0.5f;
        TranscribedFour1(static_cast<std::int32_t>(h), d, 1);
    } else {
        theta = -theta;
    }
    const double s = std::sin(0.5 * theta);
    const double alpha = -2.0 * s * s;
    const double beta = std::sin(theta);
    double wr = 1.0 + alpha;
    double wi = beta;
    // Each step handles a bin and its mirror. With n = 16, h is 8 and i runs 2 to 4, pairing d[3]
    // with d[15] up to d[7] with d[11]; d[9] and d[10] would meet themselves and stay as they are.
    for (std::int64_t i = 2; i <= h / 2; ++i) {
        const std::int64_t i1 = 2 * i - 1;
        const std::int64_t i2 = 2 * i;
        const std::int64_t i3 = 2 * h + 3 - 2 * i;
        const std::int64_t i4 = i3 + 1;
        const float ar = c1 * (d[i1] + d[i3]);
        const float ai = c1 * (d[i2] - d[i4]);
        const float br = (d[i2] + d[i4]) * -c2;
        const float bi = c2 * (d[i1] - d[i3]);
        d[i1] = static_cast<float>(ar + wr * br - wi * bi);
        d[i2] = static_cast<float>(ai + wr * bi + wi * br);
        d[i3] = static_cast<float>(ar - wr * br + wi * bi);
        d[i4] = static_cast<float>(-ai + wr * bi + wi * br);
        advance(wr, wi, alpha, beta);
    }
    // The first and last bins are both real, so they share d[1] and d[2].
    const float t = d[1];
    if (isign == 1) {
        d[1] = t + d[2];
        d[2] = t - d[2];
        return;
    }
    d[1] = c1 * (t + d[2]);
    d[2] = c1 * (t - d[2]);
    TranscribedFour1(static_cast<std::int32_t>(h), d, -1);
}
