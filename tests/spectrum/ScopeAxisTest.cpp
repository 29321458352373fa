// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope's scale: where each mode puts a signal in the audio, the retune that brings a signal
// to the pitch, zoom and pan, the axis labels, and the passband from the filters and the slope tune.
#include "spectrum/ScopeAxis.h"
#include "spectrum/ScopePassband.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Three different pitches, so a mode that takes the wrong one shows.
const ScopePitches kPitches{700, 600, 2125};

TEST(ScopeAxisTest, EachModePlacesTheAudioWhereTheRadioHearsIt) {
    const struct {
        int mode;
        Frequency dial;
        double audio;
        double rf;
    } cases[] = {
        {1, 7074000, 1000, 7073000},      // LSB: below the carrier point
        {1, 3700000, 2500, 3697500},      //
        {2, 14074000, 1000, 14075000},    // USB: above it
        {2, 28500000, 300, 28500300},     //
        {3, 7030000, 600, 7030000},       // CW: the dial is heard at the pitch
        {3, 7030000, 900, 7030300},       //   and higher notes are higher signals
        {7, 7030000, 900, 7029700},       // CW-R: lower ones
        {7, 10110000, 400, 10110200},     //
        {8, 3500000, 700, 3500100},       // TUNE receives as CW
        {6, 14080000, 2125, 14080000},    // FSK: the mark on the dial, heard at the mark tone
        {6, 14080000, 2295, 14079830},    //   the space 170 Hz below it, heard 170 Hz higher
        {9, 14080000, 1955, 14079830},    // FSK-R: the space heard 170 Hz lower
        {9, 14080000, 2295, 14080170},    //
        {5, 7200000, 1000, 7201000},      // AM: the carrier at 0 Hz, the upper sideband above
        {4, 29600000, 2500, 29602500},    // FM: the same
    };
    for (const auto& c : cases) {
        const std::optional<AxisMapping> mapping = MappingFor(c.mode, c.dial, kPitches);
        ASSERT_TRUE(mapping) << c.mode;
        EXPECT_DOUBLE_EQ(mapping->rfAt(c.audio), c.rf) << "mode " << c.mode << " dial " << c.dial << " audio " << c.audio;
        EXPECT_DOUBLE_EQ(mapping->audioAt(c.rf), c.audio) << "mode " << c.mode << " back";
    }
    for (const int unknown : {0, 10, -1}) {
        EXPECT_FALSE(MappingFor(unknown, 7000000, kPitches)) << unknown;
        EXPECT_FALSE(PlacementOf(unknown)) << unknown;
    }
}

// The shift brings the clicked signal to the pitch in every mode a retune can move, whichever way the
// mode runs; AM and FM are told apart as not tunable.
TEST(ScopeAxisTest, TheRetuneBringsAClickedSignalToThePitch) {
    for (int mode = 1; mode <= 9; ++mode) {
        const ModePlacement placement = *PlacementOf(mode);
        EXPECT_EQ(placement.tunable, mode != 4 && mode != 5) << mode;
        if (!placement.tunable) {
            continue;
        }
        const double pitch = kPitches.of(placement.pitch);
        for (const double audio : {150.0, 1234.4, 2990.6}) {
            const AxisMapping before = *MappingFor(mode, 14100000, kPitches);
            const double signal = before.rfAt(audio);
            const Frequency shift = TuneShift(placement.sense, audio, pitch);
            const AxisMapping after = *MappingFor(mode, 14100000 + shift, kPitches);
            EXPECT_NEAR(after.audioAt(signal), pitch, 0.5) << "mode " << mode << " audio " << audio;
        }
    }
    EXPECT_EQ(TuneShift(+1, 1000, 700), 300);
    EXPECT_EQ(TuneShift(-1, 1000, 700), -300);
    EXPECT_EQ(TuneShift(+1, 700.6, 700), 1);
}

TEST(ScopeAxisTest, ZoomKeepsTheAnchorInPlaceWithinTheBand) {
    const struct {
        AudioSpan span;
        double anchor;
        double factor;
        AudioSpan zoomed;
    } cases[] = {
        {{0, 24000}, 6000, 2, {3000, 15000}},          // the anchor stays a quarter in
        {{3000, 15000}, 6000, 0.5, {0, 24000}},        // and back out
        {{0, 24000}, 23000, 2, {11500, 23500}},        //
        {{20000, 24000}, 22000, 0.5, {16000, 24000}},  // stopped at the top
        {{0, 4000}, 1000, 0.25, {0, 16000}},           // stopped at 0
        {{0, 24000}, 12000, 0.5, {0, 24000}},          // never wider than the band
        {{1000, 2000}, 1500, 100, {1450, 1550}},       // never narrower than 100 Hz
    };
    for (const auto& c : cases) {
        const AudioSpan zoomed = ZoomedSpan(c.span, c.anchor, c.factor, 24000, 100);
        EXPECT_DOUBLE_EQ(zoomed.low, c.zoomed.low) << c.span.low << ".." << c.span.high << " x " << c.factor;
        EXPECT_DOUBLE_EQ(zoomed.high, c.zoomed.high) << c.span.low << ".." << c.span.high << " x " << c.factor;
    }
    EXPECT_EQ(PannedSpan({3000, 15000}, 2000, 24000), (AudioSpan{5000, 17000}));
    EXPECT_EQ(PannedSpan({3000, 15000}, -5000, 24000), (AudioSpan{0, 12000}));
    EXPECT_EQ(PannedSpan({3000, 15000}, 20000, 24000), (AudioSpan{12000, 24000}));
}

// Frequency rises to the right in both senses.
TEST(ScopeAxisTest, PixelsAndAudioMapBothWays) {
    const AudioSpan span{1000, 3000};
    EXPECT_DOUBLE_EQ(AudioAtX(span, +1, 50, 200), 1500);
    EXPECT_DOUBLE_EQ(AudioAtX(span, -1, 50, 200), 2500);
    EXPECT_DOUBLE_EQ(AudioAtX(span, -1, 0, 200), 3000);
    EXPECT_DOUBLE_EQ(XOfAudio(span, +1, 1500, 200), 50);
    EXPECT_DOUBLE_EQ(XOfAudio(span, -1, 2500, 200), 50);
    const AxisMapping lsb = *MappingFor(1, 7100000, kPitches);
    EXPECT_LT(lsb.rfAt(AudioAtX(span, lsb.sense, 10, 200)), lsb.rfAt(AudioAtX(span, lsb.sense, 190, 200)));
}

TEST(ScopeAxisTest, LabelsInKilohertzWithTheDecimalsTheZoomNeeds) {
    const struct {
        double span;
        double step;
        int decimals;
    } cases[] = {{24000, 2000, 0}, {12000, 1000, 0}, {4800, 500, 1}, {2400, 200, 1},
                 {600, 50, 2},     {240, 20, 2},     {24, 2, 3},     {3, 1, 3}};
    for (const auto& c : cases) {
        const AxisTicks ticks = TicksFor(c.span, 1200, 100);
        EXPECT_DOUBLE_EQ(ticks.step, c.step) << c.span;
        EXPECT_EQ(ticks.decimals, c.decimals) << c.span;
    }
    EXPECT_EQ(TickFrequencies(14073950, 14074650, 200), (std::vector<double>{14074000, 14074200, 14074400, 14074600}));
    EXPECT_EQ(TickFrequencies(7000000, 7000000, 50), (std::vector<double>{7000000}));
    EXPECT_EQ(KiloHertz(14074250, 2), "14,074.25");
    EXPECT_EQ(KiloHertz(7074000, 0), "7,074");
    EXPECT_EQ(KiloHertz(3573001, 3), "3,573.001");
    EXPECT_EQ(KiloHertz(475500, 1), "475.5");
}

TEST(ScopePassbandTest, TheFiltersWidthWhereTheModePutsIt) {
    const struct {
        int mode;
        ScopeFilters filters;
        AudioSpan passband;
    } cases[] = {
        {2, {7, 2, 0, 20}, {150, 2850}},    // USB, 2.7 kHz: around 1500 Hz
        {1, {7, 2, 0, 20}, {150, 2850}},    // LSB the same in audio
        {2, {5, 5, 0, 20}, {0, 4500}},      // 6 kHz in SSB stops at 0 Hz
        {3, {9, 7, 0, 20}, {350, 850}},     // CW, 500 Hz around the CW pitch
        {7, {10, 9, 0, 20}, {465, 735}},    // CW-R, 270 Hz: the narrower filter counts
        {6, {9, 7, 0, 20}, {1960, 2460}},   // FSK: between mark and space, the space heard higher
        {9, {9, 7, 0, 20}, {1790, 2290}},   // FSK-R: the space heard lower
        {5, {2, 5, 0, 20}, {0, 3000}},      // AM, 8.83 MHz None and 6 kHz: both sidebands folded
        {4, {2, 2, 0, 20}, {0, 6000}},      // FM, 12 kHz
        {2, {7, 2, 2, 18}, {420, 2580}},    // slope tune: 135 Hz a step
        {2, {7, 2, -3, 25}, {150, 2850}},   // beyond 0..20 counts as the ends
        {2, {7, 2, 15, 5}, {2175, 2175}},   // a slope that closes the passband
    };
    for (const auto& c : cases) {
        const std::optional<AudioSpan> passband = Passband(c.mode, c.filters, kPitches);
        ASSERT_TRUE(passband) << c.mode;
        EXPECT_DOUBLE_EQ(passband->low, c.passband.low) << "mode " << c.mode << " FL" << c.filters.code883 << "/"
                                                         << c.filters.code455 << " SL" << c.filters.slopeLow;
        EXPECT_DOUBLE_EQ(passband->high, c.passband.high) << "mode " << c.mode << " FL" << c.filters.code883 << "/"
                                                           << c.filters.code455 << " SH" << c.filters.slopeHigh;
    }
    EXPECT_FALSE(Passband(2, {3, 2, 0, 20}, kPitches)) << "a code the radio has no filter for";
    EXPECT_FALSE(Passband(2, {7, 10, 0, 20}, kPitches)) << "270 Hz is not a 455 kHz filter";
    EXPECT_FALSE(Passband(0, {7, 2, 0, 20}, kPitches)) << "no mode yet";
    EXPECT_FALSE(Passband(2, {0, 0, 0, 20}, kPitches)) << "no filter reading yet";
}

}  // namespace
