// SPDX-License-Identifier: GPL-3.0-or-later
// The library's transforms against the plain transcription of their steps: the same bits, for every
// compiled copy this processor runs, every size up to 2^16, both directions and both values of pi.
#include "FftRoutines.h"
#include "FftTestData.h"
#include "FftVariants.h"
#include "Transcription.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Runs each routine of every variant in place on one copy of an array and the transcribed steps on
// another, then compares the two copies. ExpectSameAsTranscription is the path all cases share: it
// takes both routines as callables on a raw float pointer, so a test only prepares the data and
// binds size, direction and pi. Two tests sweep sizes with uniform data, and the third feeds
// values from a table of generators. Seeds derive from the case, so a failure repeats exactly.
constexpr double kProgramPi = 3.14159265358979;
constexpr int kLargestPower = 16;

}  // namespace

namespace fft {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in Variant's own
// namespace and not in the unnamed one.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.name;
}
}  // namespace fft

namespace {

class FftIdentityTest : public ::testing::TestWithParam<fft::Variant> {};

// The input comes by value, so the caller's array stays as it was and can serve a second
// comparison.
void ExpectSameAsTranscription(RoutineArray input, const std::function<void(float*)>& routine,
                               const std::function<void(float*)>& transcription) {
    RoutineArray expected = input;
    transcription(expected.data());
    routine(input.data());
    // sameValues also covers element 0 and the guards, but their pattern is a NaN and would match
    // any other NaN there. guardsIntact closes that gap by comparing their exact bits.
    EXPECT_TRUE(input.sameValues(expected));
    EXPECT_TRUE(input.guardsIntact());
}

TEST_P(FftIdentityTest, Four1MatchesTranscriptionForEverySizeAndDirection) {
    const fft::Variant& variant = GetParam();
    for (int power = 0; power <= kLargestPower; ++power) {
        const std::int32_t nn = 1 << power;
        // Values beyond 1 and -1 matter because isign is a factor in the pass angle's divisor, not
        // just a sign.
        for (const std::int16_t isign : {1, -1, 3, -2}) {
            SCOPED_TRACE("nn " + std::to_string(nn) + " isign " + std::to_string(isign));
            // nn counts complex points, so the array holds two floats for each: nn 65536 needs
            // 131072.
            RoutineArray a(2 * std::int64_t{nn});
            FillUniform(a, static_cast<unsigned>(nn * 7 + isign));
            ExpectSameAsTranscription(
                a, [&](float* d) { variant.four1(nn, d, isign); },
                [&](float* d) { TranscribedFour1(nn, d, isign); });
        }
    }
}

TEST_P(FftIdentityTest, RealFtMatchesTranscriptionForEverySizeDirectionAndPi) {
    const fft::Variant& variant = GetParam();
    for (int power = 1; power <= kLargestPower; ++power) {
        const std::int32_t n = 1 << power;
        for (const std::int16_t isign : {1, -1}) {
            for (const double pi : {fft::kLibraryPi, kProgramPi}) {
                SCOPED_TRACE("n " + std::to_string(n) + " isign " + std::to_string(isign) +
                             (pi == fft::kLibraryPi ? " library pi" : " program pi"));
                // Here n counts real values, so the array holds n floats, not 2n.
                RoutineArray a(n);
                FillUniform(a, static_cast<unsigned>(n * 5 + isign));
                ExpectSameAsTranscription(
                    a, [&](float* d) { variant.realFt(n, d, isign, pi); },
                    [&](float* d) { TranscribedRealFt(n, d, isign, pi); });
            }
        }
    }
}

// Data that exercise the corners of single precision: signed zeros, subnormal values and results,
// a wide spread of magnitudes, overflow to infinity, and infinities and NaNs in the input.
struct SpecialData {
    const char* name;
    std::function<float(std::mt19937&, std::int64_t)> value;
};

float Spread(std::mt19937& random, std::int64_t) {
    const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    // An exponent of -140 puts the value below 2^-126, the smallest normal float, so part of the
    // data is subnormal.
    return std::ldexp(mantissa, std::uniform_int_distribution<int>(-140, 120)(random));
}

const SpecialData kSpecialData[] = {
    {"signed zeros and subnormals",
     [](std::mt19937& random, std::int64_t k) {
         const float tiny = std::numeric_limits<float>::denorm_min() * static_cast<float>(random() % 64);
         // Every third value is a zero of either sign; the others are 0 to 63 steps of the
         // smallest subnormal, also of either sign.
         return (k % 3 == 0 ? -0.0f : tiny) * (random() % 2 == 0 ? 1.0f : -1.0f);
     }},
    {"magnitudes from 2^-140 to 2^120", Spread},
    {"overflowing to infinity",
     [](std::mt19937& random, std::int64_t) {
         // Each value is finite by itself; sums overflow, as 0.6 max + 0.6 max does.
         return std::numeric_limits<float>::max() *
                std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
     }},
    {"infinities and NaNs",
     [](std::mt19937& random, std::int64_t k) {
         // Tested before the NaN case, so k = 493, a multiple of both 17 and 29, gives infinity.
         if (k % 17 == 0) {
             return std::numeric_limits<float>::infinity();
         }
         if (k % 29 == 0) {
             return std::numeric_limits<float>::quiet_NaN();
         }
         return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
     }},
};

TEST_P(FftIdentityTest, SpecialValuesGiveTheTranscriptionsBits) {
    const fft::Variant& variant = GetParam();
    for (const SpecialData& data : kSpecialData) {
        for (const std::int32_t n : {16, 256, 4096, 16384}) {
            SCOPED_TRACE(std::string(data.name) + ", n " + std::to_string(n));
            RoutineArray a(n);
            std::mt19937 random(static_cast<unsigned>(n));
            for (std::int64_t k = 1; k <= n; ++k) {
                a[k] = data.value(random, k);
            }
            ExpectSameAsTranscription(
                a, [&](float* d) { variant.realFt(n, d, 1, fft::kLibraryPi); },
                [&](float* d) { TranscribedRealFt(n, d, 1, fft::kLibraryPi); });
            // The same n floats, now read as n / 2 complex points.
            ExpectSameAsTranscription(
                a, [&](float* d) { variant.four1(n / 2, d, -1); },
                [&](float* d) { TranscribedFour1(n / 2, d, -1); });
        }
    }
}

// GoogleTest accepts only letters, digits and underscores here, and each name must be unique.
std::string VariantName(const ::testing::TestParamInfo<fft::Variant>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryCopyThisProcessorRuns, FftIdentityTest,
                         ::testing::ValuesIn(fft::SupportedVariants().begin(),
                                             fft::SupportedVariants().end()),
                         VariantName);

}  // namespace
