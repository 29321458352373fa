// SPDX-License-Identifier: GPL-3.0-or-later
// The routines on inputs whose transforms are known exactly, their two directions, round trips, and
// what they must leave alone: element 0, everything after the transform, and arrays given an invalid
// count or direction.
#include "FftRoutines.h"
#include "FftTestData.h"
#include "ReferenceDft.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Shifts the list up by one, so values[0] lands in element 1, because the routines number their
// data from 1 and must not touch element 0. For example {3, 5} fills elements 1 and 2.
RoutineArray ArrayOf(const std::vector<float>& values) {
    RoutineArray a(static_cast<std::int64_t>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        a[static_cast<std::int64_t>(k) + 1] = values[k];
    }
    return a;
}

// Compares only as many elements as expected holds, so callers pass the whole transform. A
// tolerance of 0 demands equal values, since EXPECT_NEAR accepts a difference no larger than the
// tolerance. The guard check also makes each example fail on a write outside the array's values.
void ExpectValues(RoutineArray& a, const std::vector<float>& expected, float tolerance) {
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(a[static_cast<std::int64_t>(k) + 1], expected[k], tolerance) << "element " << k + 1;
    }
    EXPECT_TRUE(a.guardsIntact());
}

// A whole number of cycles puts the wave exactly on one bin. With n = 8 and 2 cycles the angle
// grows by pi/2 per sample, so the cosine runs 1, 0, -1, 0 and repeats, apart from rounding near
// the zeros; hence the wave examples carry a nonzero tolerance.
std::vector<float> Wave(int n, double (*wave)(double), double cycles) {
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        samples[static_cast<std::size_t>(j)] =
            static_cast<float>(wave(2.0 * std::numbers::pi * cycles * j / n));
    }
    return samples;
}

struct Example {
    std::string name;
    std::vector<float> input;
    std::vector<float> expected;
    float tolerance;
};

// REALFT forward: element 1 = F_0, element 2 = F_(n/2), elements 2k+1, 2k+2 = F_k, with the positive
// exponent, unscaled.
const Example kRealExamples[] = {
    {"TwoSamplesGiveSumAndDifference", {3, 5}, {8, -2}, 0},
    {"FourSamplesRunNoUntangling", {1, 2, 3, 4}, {10, -2, -2, -2}, 0},
    {"UnitImpulse", {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0, 1, 0}, 0},
    {"CosineOnBinTwoIsRealFourInElementFive", Wave(8, std::cos, 2), {0, 0, 0, 0, 4, 0, 0, 0}, 1e-6f},
    {"SineOnBinOneIsPlusFourIInElementFour", Wave(8, std::sin, 1), {0, 0, 0, 4, 0, 0, 0, 0}, 1e-6f},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Example; without it a failure would show the parameter's raw bytes.
void PrintTo(const Example& e, std::ostream* os) {
    *os << e.name;
}

class RealFtExample : public ::testing::TestWithParam<Example> {};

TEST_P(RealFtExample, GivesTheKnownSpectrum) {
    const Example& e = GetParam();
    RoutineArray a = ArrayOf(e.input);
    // The count is the number of real samples. {1, 2, 3, 4} gives F_0 = 10 in element 1, F_2 = 1 -
    // 2 + 3 - 4 = -2 in element 2, and F_1 = 1 + 2i - 3 - 4i = -2 - 2i in elements 3 and 4.
    fft::RealFt(static_cast<std::int32_t>(e.input.size()), a.data(), 1, fft::kLibraryPi);
    ExpectValues(a, e.expected, e.tolerance);
}

// GoogleTest builds the test's name from this, so each example's name must be unique within its
// table and hold only letters, digits and underscores.
std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Fft, RealFtExample, ::testing::ValuesIn(kRealExamples), ExampleName);

// FOUR1 with isign = +1 unless the name says otherwise.
std::vector<float> Exponential(int nn, int sign) {
    std::vector<float> values;
    for (int m = 0; m < nn; ++m) {
        // The sign is opposite to the isign that gathers the wave into point 1: with sign -1 and
        // isign 1 the factors cancel there, so eight terms of 1 add up to 8, while at the other
        // points they sum to zero.
        const double angle = sign * 2.0 * std::numbers::pi * m / nn;
        values.push_back(static_cast<float>(std::cos(angle)));
        values.push_back(static_cast<float>(std::sin(angle)));
    }
    return values;
}

struct ComplexExample {
    Example example;
    std::int16_t isign;
};

const ComplexExample kComplexExamples[] = {
    {{"OnePointIsLeftAsItIs", {1.5f, -2.5f}, {1.5f, -2.5f}, 0}, 1},
    {{"OnePointIsLeftAsItIsInverse", {1.5f, -2.5f}, {1.5f, -2.5f}, 0}, -1},
    {{"TwoPointsGiveSumAndDifference", {1, 2, 3, 4}, {4, 6, -2, -2}, 0}, 1},
    {{"ImpulseGivesOnes", {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 0}, 0}, 1},
    {{"ForwardTurnsExpMinusIntoPointOne",
      Exponential(8, -1),
      {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      2e-6f},
     1},
    {{"InverseTurnsExpPlusIntoPointOne",
      Exponential(8, 1),
      {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      2e-6f},
     -1},
};

void PrintTo(const ComplexExample& c, std::ostream* os) {
    *os << c.example.name;
}

class Four1Example : public ::testing::TestWithParam<ComplexExample> {};

TEST_P(Four1Example, GivesTheKnownTransform) {
    const ComplexExample& c = GetParam();
    RoutineArray a = ArrayOf(c.example.input);
    // Each complex point takes two floats, real part first, so the 16 floats of Exponential(8, 1)
    // make a count of 8.
    fft::Four1(static_cast<std::int32_t>(c.example.input.size() / 2), a.data(), c.isign);
    ExpectValues(a, c.example.expected, c.example.tolerance);
}

std::string ComplexExampleName(const ::testing::TestParamInfo<ComplexExample>& info) {
    return info.param.example.name;
}

INSTANTIATE_TEST_SUITE_P(Fft, Four1Example, ::testing::ValuesIn(kComplexExamples), ComplexExampleName);

// ||b - scale * a|| / ||scale * a||
double ScaledDistance(RoutineArray& a, RoutineArray& b, double scale) {
    std::vector<std::complex<double>> expected;
    std::vector<std::complex<double>> got;
    for (std::int64_t k = 1; k <= a.values(); ++k) {
        // Each float becomes a complex number with no imaginary part, so the error is a norm over
        // the plain elements, whether they hold real samples or interleaved pairs.
        expected.emplace_back(scale * a[k]);
        got.emplace_back(b[k]);
    }
    return RelativeError(got, expected);
}

// Two transforms in a row, each within 2 u per pass of the exact one (see FftAccuracyTest.cpp).
double RoundTripBound(int passes) {
    // The added 4 covers REALFT's untangling and is merely slack for FOUR1. Nine passes give 2 *
    // 22 * 2^-24, about 2.6e-6.
    return 2.0 * (2.0 * passes + 4.0) * std::ldexp(1.0, -24);
}

TEST(FftRoundTrip, RealForwardThenInverseGivesHalfNTimesTheSamples) {
    for (const std::int32_t n : {2, 4, 8, 64, 1024, 8192, 65536}) {
        SCOPED_TRACE("n " + std::to_string(n));
        RoutineArray samples(n);
        FillUniform(samples, static_cast<unsigned>(n));
        // The routines work in place, so the copy is transformed and the samples stay as the
        // reference.
        RoutineArray a = samples;
        fft::RealFt(n, a.data(), 1, fft::kLibraryPi);
        fft::RealFt(n, a.data(), -1, fft::kLibraryPi);
        // Neither direction scales fully, so the samples return n/2 times as large. The pass count
        // is log2(n) - 1, because the real transform runs a complex one of n/2 points: 1024
        // samples take 9 passes.
        EXPECT_LE(ScaledDistance(samples, a, n / 2.0),
                  RoundTripBound(std::countr_zero(static_cast<unsigned>(n)) - 1));
        EXPECT_TRUE(a.guardsIntact());
    }
}

TEST(FftRoundTrip, ComplexForwardThenInverseGivesNnTimesTheValues) {
    for (const std::int32_t nn : {1, 2, 4, 64, 1024, 32768}) {
        SCOPED_TRACE("nn " + std::to_string(nn));
        RoutineArray values(2 * std::int64_t{nn});
        FillUniform(values, static_cast<unsigned>(nn));
        RoutineArray a = values;
        fft::Four1(nn, a.data(), 1);
        fft::Four1(nn, a.data(), -1);
        EXPECT_LE(ScaledDistance(values, a, nn), RoundTripBound(std::countr_zero(static_cast<unsigned>(nn))));
        EXPECT_TRUE(a.guardsIntact());
    }
}

TEST(FftDirection, RealFtTreatsEveryIsignOtherThanOneAsTheInverse) {
    constexpr std::int32_t n = 256;
    RoutineArray spectrum(n);
    FillUniform(spectrum, 3);
    // Random values serve as a packed spectrum here, as only agreement with isign -1 is tested,
    // bit for bit and not within a tolerance.
    RoutineArray inverse = spectrum;
    fft::RealFt(n, inverse.data(), -1, fft::kLibraryPi);
    // The list takes in 0 and both ends of the 16-bit range. FOUR1 differs: it must refuse an
    // isign of 0, as kInvalidCalls shows.
    for (const std::int16_t isign : {0, 2, 100, -2, 32767, -32768}) {
        SCOPED_TRACE("isign " + std::to_string(isign));
        RoutineArray a = spectrum;
        fft::RealFt(n, a.data(), isign, fft::kLibraryPi);
        EXPECT_TRUE(a.sameBits(inverse));
    }
}

TEST(FftBounds, EveryRoutineLeavesElementZeroAndWhatFollowsTheTransformAlone) {
    for (int power = 0; power <= 14; ++power) {
        const std::int32_t count = 1 << power;
        SCOPED_TRACE("count " + std::to_string(count));
        for (const std::int16_t isign : {1, -1}) {
            RoutineArray complex(2 * std::int64_t{count});
            FillUniform(complex, static_cast<unsigned>(count));
            fft::Four1(count, complex.data(), isign);
            EXPECT_TRUE(complex.guardsIntact());
            // A count of 1 is valid for FOUR1 but below REALFT's smallest, 2. The same count means
            // complex points above and real samples here, so this array is half as long.
            if (count >= 2) {
                RoutineArray real(count);
                FillUniform(real, static_cast<unsigned>(count));
                fft::RealFt(count, real.data(), isign, fft::kLibraryPi);
                EXPECT_TRUE(real.guardsIntact());
            }
        }
    }
}

struct InvalidCall {
    const char* routine;
    std::int32_t count;
    std::int16_t isign;
};

// Counts that are not powers of two or below the smallest one, and FOUR1's isign 0.
const InvalidCall kInvalidCalls[] = {
    {"FOUR1", 0, 1},   {"FOUR1", -1, 1},   {"FOUR1", -8, 1},       {"FOUR1", 3, 1},         {"FOUR1", 6, -1},
    {"FOUR1", 12, 1},  {"FOUR1", 1000, 1}, {"FOUR1", INT_MIN, 1},  {"FOUR1", INT_MAX, 1},   {"FOUR1", 8, 0},
    {"FOUR1", 1, 0},   {"REALFT", 1, 1},   {"REALFT", 0, 1},       {"REALFT", -2, 1},       {"REALFT", 3, 1},
    {"REALFT", 6, -1}, {"REALFT", 100, 1}, {"REALFT", INT_MIN, 1}, {"REALFT", INT_MAX, -1},
};

void PrintTo(const InvalidCall& c, std::ostream* os) {
    *os << c.routine << " count " << c.count << " isign " << c.isign;
}

class FftInvalidCall : public ::testing::TestWithParam<InvalidCall> {};

TEST_P(FftInvalidCall, LeavesTheArrayUntouched) {
    const InvalidCall& call = GetParam();
    // The array has room for the moderate counts, such as FOUR1's 1000 points in 2000 floats, so a
    // count wrongly accepted shows up as changed values.
    RoutineArray a(4096);
    FillUniform(a, 5);
    const RoutineArray before = a;
    // Wrapping the name in std::string compares its text; comparing the two pointers would not.
    if (std::string(call.routine) == "FOUR1") {
        fft::Four1(call.count, a.data(), call.isign);
    } else {
        fft::RealFt(call.count, a.data(), call.isign, fft::kLibraryPi);
    }
    EXPECT_TRUE(a.sameBits(before));
}

std::string InvalidCallName(const ::testing::TestParamInfo<InvalidCall>& info) {
    const InvalidCall& c = info.param;
    // Test names cannot hold a minus sign, so -8 becomes Minus8. The long long parameter matters
    // for INT_MIN, whose negation does not fit in an int.
    auto number = [](long long v) { return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v); };
    return std::string(c.routine) + "Count" + number(c.count) + "Isign" + number(c.isign);
}

INSTANTIATE_TEST_SUITE_P(Fft, FftInvalidCall, ::testing::ValuesIn(kInvalidCalls), InvalidCallName);

}  // namespace
