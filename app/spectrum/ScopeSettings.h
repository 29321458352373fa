// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeAxis.h"
#include "ScopeColours.h"
#include "ScopeDsp.h"

#include <QByteArray>

class QSettings;

// The band scope's settings, kept in tavik.ini's [scope] group.
struct ScopeSettings {
    ScopeDspSettings dsp;
    ColourScale colours = ColourScale::Perceptual;
    double topDb = -20;    // the level at the top of the spectrum, the brightest colour
    double rangeDb = 100;  // from there down to the bottom, the darkest
    bool autoLevels = true;
    ScopePitches pitches;
    int rate = 48000;      // the capture's sample rate
    AudioSpan span;        // the audio shown; none (0 .. 0) for the whole band
    QByteArray split;      // the spectrum and waterfall's division, as the splitter keeps it

    bool operator==(const ScopeSettings&) const = default;
};

// The stored settings; a missing or unusable value is taken at its default.
ScopeSettings ReadScopeSettings(QSettings& values);
void WriteScopeSettings(QSettings& values, const ScopeSettings& settings);
