// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopePassband.h"

#include <algorithm>
#include <limits>

namespace {

// Works out the audio the radio passes, by table lookup and arithmetic without any state.
// Passband() looks up the mode's placement and the narrower filter's width, has FilterPassband()
// centre that width, then trims the result by the slope tune.
constexpr double kSideBandCentre = 1500;
constexpr double kFskShift = 170;  // the space lies this far below the mark
constexpr int kSlopeSteps = 20;

struct FilterEntry {
    int code;
    double width;
};

// Infinity loses every std::min in FilterWidth(), so the other filter alone sets the width.
constexpr double kNotInLine = std::numeric_limits<double>::infinity();
constexpr FilterEntry k883Filters[] = {{2, kNotInLine}, {5, 6000}, {7, 2700}, {9, 500}, {10, 270}};
constexpr FilterEntry k455Filters[] = {{2, 12000}, {5, 6000}, {7, 2700}, {9, 500}};

template <std::size_t Count>
std::optional<double> WidthOf(const FilterEntry (&filters)[Count], int code) {
    for (const FilterEntry& filter : filters) {
        if (filter.code == code) {
            return filter.width;
        }
    }
    return std::nullopt;
}

// The audio the filters pass before the slope tune.
AudioSpan FilterPassband(const ModePlacement& placement, double width, const ScopePitches& pitches) {
    if (!placement.tunable) {
        return {0, width / 2};
    }
    double centre = kSideBandCentre;
    if (placement.pitch == PitchKind::Cw) {
        centre = pitches.cw;
    } else if (placement.pitch == PitchKind::Fsk) {
        // With sense 1 and a pitch of 2125 Hz the centre is 2125 - 85 = 2040 Hz.
        centre = pitches.fsk - placement.sense * kFskShift / 2;
    }
    // A wide filter on a low pitch is cut at zero: 2700 Hz around 600 gives 0 .. 1950, and the
    // slope steps then divide that shorter span.
    return {std::max(0.0, centre - width / 2), std::max(0.0, centre + width / 2)};
}

}  // namespace

std::optional<double> FilterWidth(int code883, int code455) {
    const std::optional<double> first = WidthOf(k883Filters, code883);
    const std::optional<double> second = WidthOf(k455Filters, code455);
    if (!first || !second) {
        return std::nullopt;
    }
    return std::min(*first, *second);
}

std::optional<AudioSpan> Passband(int mode, const ScopeFilters& filters, const ScopePitches& pitches) {
    const std::optional<ModePlacement> placement = PlacementOf(mode);
    const std::optional<double> width = FilterWidth(filters.code883, filters.code455);
    if (!placement || !width) {
        return std::nullopt;
    }
    const AudioSpan whole = FilterPassband(*placement, *width, pitches);
    const auto at = [&whole](int steps) {
        // In SSB with 2700 Hz the span is 150 .. 2850 and a step 135 Hz, so slopeLow 4 puts the
        // low edge at 690.
        return whole.low + std::clamp(steps, 0, kSlopeSteps) * whole.width() / kSlopeSteps;
    };
    const double low = at(filters.slopeLow);
    // Keeps the edges in order when slopeHigh falls below slopeLow.
    return AudioSpan{low, std::max(low, at(filters.slopeHigh))};
}
