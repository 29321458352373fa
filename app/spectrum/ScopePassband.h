// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeAxis.h"

#include <optional>

// The audio the radio lets through, worked out from its filter and slope-tune readings.

// What the radio reported of its IF filters and slope tune.
struct ScopeFilters {
    int code883 = 0;
    int code455 = 0;
    int slopeLow = 0;    // 0..20
    int slopeHigh = 20;  // 0..20
    bool operator==(const ScopeFilters&) const = default;
};

// The width in Hz of the filters in line: the narrower of the 8.83 MHz filter (None, code 2, puts none
// in line) and the 455 kHz one. Nothing when either code is not one of the radio's filters.
std::optional<double> FilterWidth(int code883, int code455);

// The passband in audio for `mode`: the filters' width placed where the mode puts the IF's centre
// (1500 Hz in SSB, the CW pitch, midway between mark and space in FSK; AM and FM fold both sidebands
// onto 0 .. width / 2), never below 0 Hz, then narrowed by the slope tune: the low edge rises by
// slopeLow twentieths of that width and the high edge stands at slopeHigh twentieths, so 0 and 20
// leave it whole. A slope that closes it gives a span of no width. Nothing when the mode or a filter
// code is unknown.
std::optional<AudioSpan> Passband(int mode, const ScopeFilters& filters, const ScopePitches& pitches);
