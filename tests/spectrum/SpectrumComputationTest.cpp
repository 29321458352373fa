// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum computation on the blocks a capture delivers: pure tones, silence, 8-bit offsets,
// and its steps on hand-made data.
#include "spectrum/SpectrumComputation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A SampleArray of n samples (elements 1 .. n), element 0 unused.
std::vector<float> Block(std::int32_t n, float value = 0.0f) {
    return std::vector<float>(static_cast<std::size_t>(n) + 1, value);
}

// A 16-bit capture of a sine of the given amplitude with exactly `cycles` periods in the block.
std::vector<float> Tone(std::int32_t n, int cycles, double amplitude) {
    std::vector<float> block = Block(n);
    for (std::int32_t j = 0; j < n; ++j) {
        // Rounding makes whole sample values, as a 16-bit capture has. Time j starts at 0 while
        // the elements start at 1, hence the shift.
        block[static_cast<std::size_t>(j) + 1] =
            static_cast<float>(std::round(amplitude * std::sin(2.0 * std::numbers::pi * cycles * j / n)));
    }
    return block;
}

// Counts from block.begin(), not from the first element searched, so the result is the 1-based
// element number. Among equal values the lowest element wins.
std::int32_t LargestElement(const std::vector<float>& block, std::int32_t count) {
    const auto first = block.begin() + 1;
    return static_cast<std::int32_t>(std::max_element(first, first + count) - block.begin());
}

struct ToneCase {
    std::int32_t n;
    int bin;
};

// Carries no state of its own; it gives TEST_P a suite that runs once for each ToneCase.
class ToneOnABin : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneOnABin, PeaksAtTheElementAfterItsBinAndNormalisesToOne) {
    const auto [n, bin] = GetParam();
    std::vector<float> block = Tone(n, bin, 12000);
    ComputeSpectrum(n, block.data(), SpectrumScale::ToPeak);
    EXPECT_EQ(LargestElement(block, n / 2), bin + 1);
    // Exact equality is right here: the peak is divided by itself.
    EXPECT_EQ(block[static_cast<std::size_t>(bin) + 1], 1.0f);
}

// Bin 2 is the lowest that can show, as bin 1 is cleared; 127 and 2047 are the last bins below
// half of their block sizes.
const ToneCase kToneCases[] = {{256, 2}, {256, 127}, {1024, 5}, {4096, 2}, {4096, 1000}, {4096, 2047}};

// GoogleTest wants unique names of letters, digits and underscores, such as N256Bin127.
std::string ToneName(const ::testing::TestParamInfo<ToneCase>& info) {
    std::string name = "N";
    name += std::to_string(info.param.n);
    name += "Bin";
    name += std::to_string(info.param.bin);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Spectrum, ToneOnABin, ::testing::ValuesIn(kToneCases), ToneName);

TEST(Spectrum, ToneOnBinOneIsClearedAndDoesNotShow) {
    constexpr std::int32_t n = 1024;
    std::vector<float> block = Tone(n, 1, 12000);
    // ToPeak would stretch the rounding residue up to 1 once the tone is gone; ByCount leaves it
    // at its small true size, so the limit below means something.
    ComputeSpectrum(n, block.data(), SpectrumScale::ByCount);
    EXPECT_EQ(block[2], 0.0f);
    EXPECT_LT(*std::max_element(block.begin() + 1, block.begin() + 1 + n / 2), 1.0f);
}

// The peak of silence is 0, so a plain division by it would fill the block with NaN.
TEST(Spectrum, SilentBlockStaysZeroInBothDisplays) {
    for (const SpectrumScale scale : {SpectrumScale::ToPeak, SpectrumScale::ByCount}) {
        std::vector<float> block = Block(512);
        ComputeSpectrum(512, block.data(), scale);
        EXPECT_EQ(block, Block(512));
    }
}

TEST(Spectrum, Constant8BitBlockLosesItsZeroFrequencyTermAndShowsNothingElse) {
    constexpr std::int32_t n = 256;
    std::vector<float> block = Block(n, 128.0f);
    // Block fills element 0 too; it is reset because it is no sample.
    block[0] = 0.0f;
    ComputeSpectrum(n, block.data(), SpectrumScale::ToPeak);
    for (std::int32_t i = 1; i <= n / 2; ++i) {
        EXPECT_EQ(block[static_cast<std::size_t>(i)], 0.0f) << "element " << i;
    }
}

// A tone of amplitude 1000 in 256 samples sums to 1000 * 256 / 2 = 128000 in its bin, and dividing
// by the 128 bins gives 1000 back. The tolerance covers the rounded samples.
TEST(Spectrum, ThreeDimensionalScalingShowsTheToneAmplitude) {
    constexpr std::int32_t n = 256;
    std::vector<float> block = Tone(n, 20, 1000);
    ComputeSpectrum(n, block.data(), SpectrumScale::ByCount);
    EXPECT_NEAR(block[21], 1000.0f, 0.5f);
}

// Element k is made from elements 2k - 1 and 2k, so going upwards never overwrites a value still
// to be read. The first pair is F_0 and F_4, which gives 10 from 6 and 8; F_1 to F_3 give 5, 13
// and 7, and the elements past the count stay.
TEST(Spectrum, MagnitudesWorkUpwardsInPlaceOverThePackedHalfSpectrum) {
    // F_0 = 6, F_4 = 8, F_1 = 3 + 4i, F_2 = -5 + 12i, F_3 = 0 - 7i
    std::vector<float> block{99, 6, 8, 3, 4, -5, 12, 0, -7};
    ComputeMagnitudes(8, block.data());
    EXPECT_EQ(block, (std::vector<float>{99, 10, 5, 13, 7, -5, 12, 0, -7}));
}

TEST(Spectrum, NormaliseToPeakDividesByTheLargestElementOnly) {
    // 99 and 50 lie outside elements 1 to 4 and are larger than the peak 4, so reading or scaling
    // either would show.
    std::vector<float> block{99, 1, 4, 2, 0, 50};
    NormaliseToPeak(4, block.data());
    EXPECT_EQ(block, (std::vector<float>{99, 0.25f, 1, 0.5f, 0, 50}));
}

TEST(Spectrum, NormaliseToPeakLeavesAllZeroBinsAsTheyAre) {
    std::vector<float> block{99, 0, 0, 0, 0};
    NormaliseToPeak(4, block.data());
    EXPECT_EQ(block, (std::vector<float>{99, 0, 0, 0, 0}));
}

TEST(Spectrum, ScaleByCountDividesByTheCount) {
    std::vector<float> block{99, 4, 8, 2, 1, 50};
    ScaleByCount(4, block.data());
    EXPECT_EQ(block, (std::vector<float>{99, 1, 2, 0.5f, 0.25f, 50}));
}

TEST(Spectrum, CountTheTransformRejectsLeavesTheBlockUntouched) {
    // The counts are all below 512, so the block has room for each, and its tone is not zero, so
    // any write is likely to show.
    for (const std::int32_t n : {0, 1, 3, 300}) {
        std::vector<float> block = Tone(512, 3, 1000);
        const std::vector<float> before = block;
        ComputeSpectrum(n, block.data(), SpectrumScale::ToPeak);
        EXPECT_EQ(block, before) << "n " << n;
    }
}

}  // namespace
