// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/RadioState.h"

#include <optional>
#include <string>
#include <vector>

// The band scope's frequency scale, as pure arithmetic: where the radio puts a signal in its audio for
// each mode, the part of the audio the window shows (zoom and pan), and the labels of the axis.

// The receiver offsets the operator keeps, one for each kind of mode: the audio frequency a clicked
// signal is tuned to. In CW the radio's dial shows the frequency of a signal heard at the CW pitch, and
// in FSK that of a mark heard at the mark tone, so there the offset is also where the dial is heard.
enum class PitchKind { Sideband, Cw, Fsk };
struct ScopePitches {
    double sideband = 700;
    double cw = 700;
    double fsk = 2125;

    double& of(PitchKind kind);
    double of(PitchKind kind) const;
    bool operator==(const ScopePitches&) const = default;
};

// How the radio's demodulator places the receive frequency in its audio, for one mode.
struct ModePlacement {
    int sense;          // +1: audio above the reference is above the dial; -1: below it
    PitchKind pitch;    // the offset a click tunes to
    bool dialAtPitch;   // CW and FSK: the dial frequency is heard at the pitch; otherwise at 0 Hz
    bool tunable;       // AM and FM: the audio is the station's modulation, a retune does not move it
};
// Nothing for a mode code outside 1..9.
std::optional<ModePlacement> PlacementOf(int mode);

// The scale at one moment: a signal at `receive` Hz is heard at `reference` Hz of audio, and audio
// rising above it is a signal rising (sense +1) or falling (-1) in frequency.
struct AxisMapping {
    Frequency receive = 0;  // the dial, with the RIT offset when RIT is on
    int sense = 1;
    double reference = 0;

    double rfAt(double audio) const { return static_cast<double>(receive) + sense * (audio - reference); }
    double audioAt(double rf) const { return reference + sense * (rf - static_cast<double>(receive)); }
    bool operator==(const AxisMapping&) const = default;
};
std::optional<AxisMapping> MappingFor(int mode, Frequency receive, const ScopePitches& pitches);

// How far the VFO moves so that a signal heard at `audio` is heard at `pitch`: the dial moves with the
// signal for sense +1 and against it for -1. Rounded to whole hertz, as the radio tunes.
Frequency TuneShift(int sense, double audio, double pitch);

// A part of the audio band, in Hz.
struct AudioSpan {
    double low = 0;
    double high = 0;

    double width() const { return high - low; }
    bool operator==(const AudioSpan&) const = default;
};

// The span zoomed by `factor` (above 1 narrows it) around `anchor`, which stays where it was on the
// screen; kept within 0 .. `top` and at least `narrowest` wide.
AudioSpan ZoomedSpan(const AudioSpan& span, double anchor, double factor, double top, double narrowest);
// The span moved by `by` Hz, stopped at 0 and `top` without changing its width.
AudioSpan PannedSpan(const AudioSpan& span, double by, double top);

// Pixels across a view `width` wide, from its left edge. Frequency rises to the right in every mode,
// so with sense -1 the audio runs from right to left.
double AudioAtX(const AudioSpan& span, int sense, double x, double width);
double XOfAudio(const AudioSpan& span, int sense, double audio, double width);

// The step between labels of an axis showing `spanHz` across `width` pixels: 1, 2 or 5 times a power
// of ten hertz, the smallest that keeps labels `spacing` pixels apart; and how many decimals of kHz
// tell one label from the next.
struct AxisTicks {
    double step = 1000;
    int decimals = 0;
};
AxisTicks TicksFor(double spanHz, double width, double spacing);
// The multiples of `step` from `low` to `high`, both included.
std::vector<double> TickFrequencies(double low, double high, double step);
// A frequency in kHz with `decimals` decimals and digit groups: 14,074.25.
std::string KiloHertz(double hz, int decimals);
