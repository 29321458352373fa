// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeAxis.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

struct ModeEntry {
    int mode;
    ModePlacement placement;
};

// USB and LSB: the carrier point is heard at 0 Hz. CW (and TUNE, which receives as CW) and FSK: the dial
// shows the signal heard at the pitch or the mark tone; FSK demodulates on the lower sideband, so its
// space, 170 Hz below the mark, is heard higher. AM and FM: the carrier at 0 Hz and the upper sideband
// above it; their audio is the modulation, which no retune moves.
constexpr ModeEntry kPlacements[] = {
    {1, {-1, PitchKind::Sideband, false, true}},  // LSB
    {2, {+1, PitchKind::Sideband, false, true}},  // USB
    {3, {+1, PitchKind::Cw, true, true}},         // CW
    {4, {+1, PitchKind::Sideband, false, false}}, // FM
    {5, {+1, PitchKind::Sideband, false, false}}, // AM
    {6, {-1, PitchKind::Fsk, true, true}},        // FSK
    {7, {-1, PitchKind::Cw, true, true}},         // CW-R
    {8, {+1, PitchKind::Cw, true, true}},         // TUNE
    {9, {+1, PitchKind::Fsk, true, true}},        // FSK-R
};

// Moves a span of the right width into 0 .. top.
AudioSpan Within(AudioSpan span, double top) {
    if (span.width() >= top) {
        return {0, top};
    }
    if (span.low < 0) {
        return {0, span.width()};
    }
    if (span.high > top) {
        return {top - span.width(), top};
    }
    return span;
}

}  // namespace

double& ScopePitches::of(PitchKind kind) {
    return kind == PitchKind::Cw ? cw : kind == PitchKind::Fsk ? fsk : sideband;
}

double ScopePitches::of(PitchKind kind) const {
    return const_cast<ScopePitches&>(*this).of(kind);
}

std::optional<ModePlacement> PlacementOf(int mode) {
    for (const ModeEntry& entry : kPlacements) {
        if (entry.mode == mode) {
            return entry.placement;
        }
    }
    return std::nullopt;
}

std::optional<AxisMapping> MappingFor(int mode, Frequency receive, const ScopePitches& pitches) {
    const std::optional<ModePlacement> placement = PlacementOf(mode);
    if (!placement) {
        return std::nullopt;
    }
    return AxisMapping{receive, placement->sense, placement->dialAtPitch ? pitches.of(placement->pitch) : 0.0};
}

Frequency TuneShift(int sense, double audio, double pitch) {
    return static_cast<Frequency>(std::llround(sense * (audio - pitch)));
}

AudioSpan ZoomedSpan(const AudioSpan& span, double anchor, double factor, double top, double narrowest) {
    const double width = std::clamp(span.width() / factor, std::min(narrowest, top), top);
    // The anchor keeps its share of the span on either side.
    const double share = span.width() > 0 ? std::clamp((anchor - span.low) / span.width(), 0.0, 1.0) : 0.5;
    const double low = anchor - share * width;
    return Within({low, low + width}, top);
}

AudioSpan PannedSpan(const AudioSpan& span, double by, double top) {
    return Within({span.low + by, span.high + by}, top);
}

double AudioAtX(const AudioSpan& span, int sense, double x, double width) {
    const double share = width > 0 ? x / width : 0;
    return sense >= 0 ? span.low + share * span.width() : span.high - share * span.width();
}

double XOfAudio(const AudioSpan& span, int sense, double audio, double width) {
    if (span.width() <= 0) {
        return 0;
    }
    const double share = (audio - span.low) / span.width();
    return (sense >= 0 ? share : 1 - share) * width;
}

AxisTicks TicksFor(double spanHz, double width, double spacing) {
    const double wanted = width > 0 ? spanHz * spacing / width : spanHz;
    double decade = std::pow(10.0, std::floor(std::log10(std::max(wanted, 1.0))));
    for (;; decade *= 10) {
        for (const double multiple : {1.0, 2.0, 5.0}) {
            if (multiple * decade >= wanted) {
                const double step = multiple * decade;
                const int decimals = std::max(0, 3 - static_cast<int>(std::floor(std::log10(step) + 1e-9)));
                return {step, decimals};
            }
        }
    }
}

std::vector<double> TickFrequencies(double low, double high, double step) {
    std::vector<double> ticks;
    if (step <= 0 || high < low) {
        return ticks;
    }
    const double first = std::ceil(low / step - 1e-9);
    for (double count = first; count * step <= high + step * 1e-9; ++count) {
        ticks.push_back(count * step);
    }
    return ticks;
}

std::string KiloHertz(double hz, int decimals) {
    std::string format = "###,###,##0";
    if (decimals > 0) {
        format += '.' + std::string(static_cast<std::size_t>(decimals), '0');
    }
    return FormatNumber(hz / 1000, format);
}
