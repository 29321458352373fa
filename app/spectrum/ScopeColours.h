// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

#include <array>

// The band scope's colour scales, from the weakest level shown to the strongest.
enum class ColourScale {
    Perceptual,  // black through violet, red and orange to pale yellow, lightness rising evenly
    Sixteen,     // the 3-D spectrum's 16 colours, black to white, in their palette's order
};

inline constexpr int kColourSteps = 256;
using ColourTable = std::array<QRgb, kColourSteps>;

// The scale as a table: entry 0 the weakest level, the last the strongest.
const ColourTable& ColoursOf(ColourScale scale);

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(QRgb colour);
// CIE lightness L* of an sRGB colour, 0 to 100: what the eye judges as brightness, in even steps.
double Lightness(QRgb colour);
