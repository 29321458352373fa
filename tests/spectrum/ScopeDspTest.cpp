// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope's signal processing: levels in dBFS through each window, one block per hop whatever
// the chunks, the averaging's time constant, the peak hold, and the click's snap onto a tone between bins.
#include "spectrum/ScopeDsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Synthetic sines, some with noise added, go through ScopeAnalyser, and what comes out is compared
// with figures worked out from the tone. Samples enter by push, which hands the levels of each
// finished block to a callback; the tests read either those levels or the average, power and peak
// that the analyser keeps between pushes. Where a test pushes twice into one analyser, the order
// matters, because the second push acts on the state left by the first. SnapToPeak counts in bins,
// so hertz are divided by the bin width on the way in and multiplied by it on the way out.
constexpr double kRate = 48000;
constexpr WindowShape kShapes[] = {WindowShape::Hann, WindowShape::BlackmanHarris, WindowShape::FlatTop,
                                   WindowShape::Hamming, WindowShape::Rectangular};

std::vector<float> Tone(double hz, double amplitude, std::size_t count, double noise = 0) {
    // The fixed seed gives the same noise on every run, so the thresholds below cannot fail by
    // chance now and then.
    std::mt19937 random(7);
    // A normal distribution needs a deviation above zero; the 1 only satisfies that, as nothing is
    // drawn from it without noise.
    std::normal_distribution<double> gauss(0, noise > 0 ? noise : 1);
    std::vector<float> samples(count);
    for (std::size_t k = 0; k < count; ++k) {
        samples[k] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(k) / kRate) +
                                        (noise > 0 ? gauss(random) : 0));
    }
    return samples;
}

ScopeDspSettings Settings(int size, WindowShape window, int overlap = 75, double average = 0, bool peakHold = false) {
    return {size, window, overlap, average, peakHold};
}

// The levels must not be empty, since the end iterator would be dereferenced.
float Strongest(std::span<const float> levels) {
    return *std::max_element(levels.begin(), levels.end());
}

TEST(ScopeDspTest, AToneAtMinusSixDbfsReadsMinusSixThroughEveryWindow) {
    for (const WindowShape shape : kShapes) {
        for (const int size : {1024, 4096, 16384}) {
            ScopeAnalyser analyser(Settings(size, shape));
            // A whole number of cycles fits the block, so the peak falls exactly on bin 100:
            // 4687.5 Hz for 1024 samples.
            const double onBin = 100 * kRate / size;
            float level = 0;
            analyser.push(Tone(onBin, 0.5, static_cast<std::size_t>(size)), kRate,
                          [&level](std::span<const float> levels) { level = Strongest(levels); });
            // 20 log10(0.5) is -6.02, so 0 dBFS is a sine of amplitude 1. Had no block arrived,
            // the level would still be 0 and fail here.
            EXPECT_NEAR(level, -6.02, 0.5) << "window " << static_cast<int>(shape) << " N " << size;
        }
    }
    // The flat top keeps its level between bins too.
    ScopeAnalyser flat(Settings(4096, WindowShape::FlatTop));
    float between = 0;
    // Half a bin off is the farthest a tone can lie from the nearest bin.
    flat.push(Tone(100.5 * kRate / 4096, 0.5, 4096), kRate, [&](std::span<const float> levels) { between = Strongest(levels); });
    EXPECT_NEAR(between, -6.02, 0.1);
}

// The blocks follow the hop however the samples arrive, so a capture's chunk size changes nothing.
TEST(ScopeDspTest, OneBlockPerHopWhateverTheChunks) {
    // A 3000 Hz tone repeats every 16 samples, so blocks a multiple of 16 apart would be alike
    // without the noise, and a misplaced block would go unnoticed.
    const std::vector<float> samples = Tone(3000, 0.3, 20000, 0.01);
    for (const int overlap : {0, 50, 75}) {
        const ScopeDspSettings settings = Settings(4096, WindowShape::Hann, overlap);
        std::vector<std::vector<float>> whole;
        ScopeAnalyser once(settings);
        once.push(samples, kRate, [&whole](std::span<const float> levels) { whole.emplace_back(levels.begin(), levels.end()); });
        // The first block takes 4096 samples and each further one a hop: a hop of 1024 gives 15904
        // / 1024 + 1 = 16, the remainder making no block.
        EXPECT_EQ(whole.size(), static_cast<std::size_t>((20000 - 4096) / settings.hop() + 1)) << overlap << " %";

        std::vector<std::vector<float>> chunked;
        ScopeAnalyser inChunks(settings);
        // 997 does not divide the block size, so blocks straddle the chunks; the last chunk has
        // only 60 samples.
        for (std::size_t at = 0; at < samples.size(); at += 997) {
            const std::size_t count = std::min<std::size_t>(997, samples.size() - at);
            inChunks.push(std::span(samples).subspan(at, count), kRate,
                          [&chunked](std::span<const float> levels) { chunked.emplace_back(levels.begin(), levels.end()); });
        }
        EXPECT_EQ(chunked, whole) << overlap << " %";
    }
}

// Without overlap each block is whole tone or whole silence; after one time constant of silence the
// average has fallen to 1/e of its power.
TEST(ScopeDspTest, TheAverageFallsByItsTimeConstantAndNoneFollowsAtOnce) {
    constexpr int kSize = 1024;
    const double tenBlocks = 10 * kSize / kRate;
    const double onBin = 50 * kRate / kSize;
    for (const double seconds : {0.0, tenBlocks}) {
        ScopeAnalyser analyser(Settings(kSize, WindowShape::Hann, 0, seconds));
        // 40 blocks are four time constants, enough for even an average rising from zero to come
        // within 0.08 dB of the tone.
        analyser.push(Tone(onBin, 0.5, 40 * kSize), kRate, {});
        const float steady = analyser.average()[50];
        EXPECT_NEAR(steady, -6.02, 0.1);
        analyser.push(std::vector<float>(10 * kSize, 0.0f), kRate, {});
        if (seconds == 0) {
            // Zero power has no finite level in decibels; -200 is the floor reported for it.
            EXPECT_EQ(analyser.average()[50], -200.0f);
        } else {
            // 10 log10(e) is 4.34 dB, so the level ends near -10.36.
            EXPECT_NEAR(analyser.average()[50], steady - 10 * std::log10(std::exp(1.0)), 0.05);
        }
    }
}

TEST(ScopeDspTest, ThePeakHoldKeepsTheHighestAverageUntilCleared) {
    constexpr int kSize = 1024;
    ScopeAnalyser analyser(Settings(kSize, WindowShape::Hann, 0, 0, true));
    analyser.push(Tone(100 * kRate / kSize, 0.5, kSize), kRate, {});
    // With no overlap and no averaging, this single block replaces the first one in the average,
    // and only the peak still holds bin 100.
    analyser.push(Tone(200 * kRate / kSize, 0.1, kSize), kRate, {});
    EXPECT_NEAR(analyser.peak()[100], -6.02, 0.1);
    EXPECT_NEAR(analyser.peak()[200], -20, 0.1);
    EXPECT_LT(analyser.average()[100], -100) << "the tone has gone from the average";
    analyser.clearPeak();
    EXPECT_EQ(analyser.peak()[100], -200.0f);
    // Without peak hold there are no bins to index, so callers must check for an empty peak first.
    EXPECT_TRUE(ScopeAnalyser(Settings(kSize, WindowShape::Hann)).peak().empty());
}

TEST(ScopeDspTest, AClickSnapsToAToneBetweenBinsWithinTwoHertz) {
    for (const WindowShape shape : kShapes) {
        for (const int size : {1024, 4096, 16384}) {
            const double binHz = kRate / size;
            for (const double bin : {61.13, 230.5, 401.87}) {
                ScopeAnalyser analyser(Settings(size, shape));
                analyser.push(Tone(bin * binHz, 0.25, static_cast<std::size_t>(size)), kRate, {});
                // The start is three bins above the bin nearest the tone, at the very edge of the
                // reach: 61.13 is looked for from 64. At 1024 samples a bin is 46.9 Hz wide, so 2
                // Hz demands a position between bins.
                const std::optional<double> snapped =
                    SnapToPeak(analyser.averagePower(), std::round(bin) + 3, 3, shape);
                ASSERT_TRUE(snapped) << "window " << static_cast<int>(shape) << " N " << size << " bin " << bin;
                EXPECT_NEAR(*snapped * binHz, bin * binHz, 2.0)
                    << "window " << static_cast<int>(shape) << " N " << size << " bin " << bin;
            }
        }
    }
}

TEST(ScopeDspTest, InNoiseATonesSnapsAndNoiseAloneDoesNot) {
    constexpr int kSize = 4096;
    const double binHz = kRate / kSize;
    ScopeAnalyser analyser(Settings(kSize, WindowShape::Hann, 75, 0.5));
    // 20 blocks' length is 1.7 s, over three time constants, which evens out the noise so that no
    // chance bin stands out as a tone.
    analyser.push(Tone(1234.5, 0.05, 20 * kSize, 0.02), kRate, {});
    // The tone lies at bin 105.34, so the search starts at 102.94, within three bins of it; the
    // start six bins above, further down, is out of reach.
    const std::optional<double> snapped = SnapToPeak(analyser.averagePower(), 1234.5 / binHz - 2.4, 3, WindowShape::Hann);
    ASSERT_TRUE(snapped);
    EXPECT_NEAR(*snapped * binHz, 1234.5, 2.0);
    EXPECT_FALSE(SnapToPeak(analyser.averagePower(), 5000 / binHz, 3, WindowShape::Hann)) << "noise alone";
    EXPECT_FALSE(SnapToPeak(analyser.averagePower(), 1234.5 / binHz + 6, 3, WindowShape::Hann)) << "too far";
    // 2049 is the bin count of a 4096-sample block, half of it plus one.
    EXPECT_FALSE(SnapToPeak(std::vector<double>(2049, 0.0), 100, 3, WindowShape::Hann)) << "silence";
}

}  // namespace
