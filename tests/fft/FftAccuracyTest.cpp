// SPDX-License-Identifier: GPL-3.0-or-later
// The routines against the double-precision DFT for every power of two from 2 to 65536.
//
// The bound: with u = 2^-24, every butterfly pass rounds the twiddled value t = w x to single
// precision (at most u|t|, since each part is rounded separately) and then each sum u +- t (at most u
// of the result). A pass multiplies the norm of the data by sqrt(2), |w| being 1 to far better than
// single precision, so it adds at most 2 sqrt(2) u ||x|| = 2 u ||A x||: a relative error of at most
// 2u per pass, and about 2Lu after L passes. The factors from the double-precision recurrence and the
// rounded constants (6.28318530717959 and the two values of pi) lie within 1e-11 of the exact roots,
// far below u. REALFT's untangling step rounds its half-sums and its results to single precision and
// mixes each bin with its mirror; 4u covers it. So FOUR1 of nn points stays within 2 log2(nn) u and
// REALFT of n samples within (2 (log2(n) - 1) + 4) u, in the norm over all bins. Typical errors are
// far smaller (about u sqrt(L)); the bound is what holds for every input.
#include "FftRoutines.h"
#include "FftTestData.h"
#include "ReferenceDft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

constexpr double kProgramPi = 3.14159265358979;
constexpr int kLargestPower = 16;
const double kUnitRoundoff = std::ldexp(1.0, -24);

double Four1Bound(int passes) {
    return 2.0 * passes * kUnitRoundoff;
}

double RealFtBound(int passes) {
    return (2.0 * passes + 4.0) * kUnitRoundoff;
}

std::vector<std::complex<double>> ComplexValues(RoutineArray& a) {
    std::vector<std::complex<double>> values;
    for (std::int64_t k = 1; k < a.values(); k += 2) {
        values.emplace_back(a[k], a[k + 1]);
    }
    return values;
}

// F_0 .. F_(n/2) from the packed half spectrum.
std::vector<std::complex<double>> HalfSpectrum(RoutineArray& a) {
    const std::int64_t n = a.values();
    std::vector<std::complex<double>> bins{{a[1], 0.0}};
    for (std::int64_t k = 1; k < n / 2; ++k) {
        bins.emplace_back(a[2 * k + 1], a[2 * k + 2]);
    }
    bins.emplace_back(a[2], 0.0);
    return bins;
}

TEST(FftReference, RadixTwoReferenceAgreesWithTheDirectSum) {
    for (const int n : {1, 2, 4, 8, 64, 256}) {
        SCOPED_TRACE("n " + std::to_string(n));
        RoutineArray a(2 * n);
        FillUniform(a, static_cast<unsigned>(n));
        const auto x = ComplexValues(a);
        for (const int sign : {1, -1}) {
            EXPECT_LE(RelativeError(ReferenceDft(x, sign), DirectDft(x, sign)), 1e-13);
        }
    }
}

TEST(FftAccuracy, Four1IsWithinTheSinglePrecisionBoundOfTheExactTransform) {
    for (int power = 1; power <= kLargestPower; ++power) {
        const std::int32_t nn = 1 << power;
        for (const std::int16_t isign : {1, -1}) {
            SCOPED_TRACE("nn " + std::to_string(nn) + " isign " + std::to_string(isign));
            RoutineArray a(2 * std::int64_t{nn});
            FillUniform(a, static_cast<unsigned>(nn + isign));
            const auto exact = ReferenceDft(ComplexValues(a), isign);
            fft::Four1(nn, a.data(), isign);
            EXPECT_LE(RelativeError(ComplexValues(a), exact), Four1Bound(power));
        }
    }
}

TEST(FftAccuracy, RealFtIsWithinTheSinglePrecisionBoundOfTheExactTransform) {
    for (int power = 1; power <= kLargestPower; ++power) {
        const std::int32_t n = 1 << power;
        for (const double pi : {fft::kLibraryPi, kProgramPi}) {
            SCOPED_TRACE("n " + std::to_string(n) + (pi == fft::kLibraryPi ? " library pi" : " program pi"));
            RoutineArray a(n);
            FillUniform(a, static_cast<unsigned>(n));
            std::vector<std::complex<double>> samples;
            for (std::int64_t j = 1; j <= n; ++j) {
                samples.emplace_back(a[j], 0.0);
            }
            auto exact = ReferenceDft(samples, 1);
            exact.resize(static_cast<std::size_t>(n / 2 + 1));
            fft::RealFt(n, a.data(), 1, pi);
            EXPECT_LE(RelativeError(HalfSpectrum(a), exact), RealFtBound(power - 1));
        }
    }
}

}  // namespace
