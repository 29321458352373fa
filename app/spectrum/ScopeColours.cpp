// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeColours.h"

#include "WaterfallPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The D65 white point of sRGB, in XYZ.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;

// Short of 100, so the table ends in a very light grey, not full white.
constexpr double kTopLightness = 97;
constexpr double kMostChroma = 80;
constexpr double kFirstHue = 300;  // degrees of CIELAB hue: violet-blue, through red (360 + 40)
// Written as 450 rather than 90 so that a straight interpolation passes through red: halfway it is
// 375, which is 15 degrees.
constexpr double kLastHue = 450;   // to yellow (90)

// Undoes the sRGB encoding for a channel from 0 to 1: a straight line near black, a power curve
// above it. Encoded() is the inverse, and the two thresholds match, as 12.92 times 0.0031308 is
// 0.04045.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Encoded(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The cube gives way to a straight line below 6/29, which for the Y axis is a lightness of 8.
// Black has t = 4/29 and comes out as exactly 0 on that line.
double LabInverse(double t) {
    constexpr double kDelta = 6.0 / 29;
    return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29);
}

double LabForward(double t) {
    constexpr double kDelta = 6.0 / 29;
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29;
}

struct LinearRgb {
    double r, g, b;
    bool inGamut() const {
        // Rounding in the matrix can push a colour on the edge of the gamut, such as black, a hair
        // outside it.
        constexpr double kSlack = 1e-9;
        return r >= -kSlack && r <= 1 + kSlack && g >= -kSlack && g <= 1 + kSlack && b >= -kSlack && b <= 1 + kSlack;
    }
};

// With a and b both 0 the three axes keep the white point's proportions, which gives a grey.
LinearRgb FromLab(double lightness, double a, double b) {
    const double fy = (lightness + 16) / 116;
    const double x = kWhiteX * LabInverse(fy + a / 500);
    const double y = kWhiteY * LabInverse(fy);
    const double z = kWhiteZ * LabInverse(fy - b / 200);
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

QRgb Encode(const LinearRgb& colour) {
    const auto channel = [](double linear) {
        // The clamp takes off what the gamut test's slack lets through, so a channel stays within
        // 0 to 255.
        return static_cast<int>(std::lround(255 * Encoded(std::clamp(linear, 0.0, 1.0))));
    };
    return qRgb(channel(colour.r), channel(colour.g), channel(colour.b));
}

// Lightness rises evenly from black; the hue turns from violet to yellow, and the chroma swells in the
// middle, cut back to what sRGB can show at that lightness, so the lightness stays as planned.
ColourTable PerceptualTable() {
    ColourTable table{};
    for (int step = 0; step < kColourSteps; ++step) {
        const double t = static_cast<double>(step) / (kColourSteps - 1);
        const double lightness = kTopLightness * t;
        const double hue = (kFirstHue + (kLastHue - kFirstHue) * t) * std::numbers::pi / 180;
        // The factor is 0 at both ends and 1 in the middle: a tenth of the way up it is 0.6, a
        // chroma of 48.
        double chroma = kMostChroma * std::sqrt(4 * t * (1 - t));
        // Bisection for the largest chroma that fits: fitting is the low end, starting from grey,
        // and chroma the high end. Thirty halvings bring them within a millionth of each other,
        // and if the planned chroma fits, fitting climbs to it.
        double fitting = 0;
        for (int halving = 0; halving < 30; ++halving) {
            const double trial = (fitting + chroma) / 2;
            (FromLab(lightness, trial * std::cos(hue), trial * std::sin(hue)).inGamut() ? fitting : chroma) = trial;
        }
        table[static_cast<std::size_t>(step)] = Encode(FromLab(lightness, fitting * std::cos(hue), fitting * std::sin(hue)));
    }
    return table;
}

ColourTable SixteenTable() {
    ColourTable table{};
    for (int step = 0; step < kColourSteps; ++step) {
        // Multiplying before the integer division splits the steps into sixteen bands, 0 to 15;
        // dividing first would give 0 throughout.
        table[static_cast<std::size_t>(step)] = PaletteColor(step * 16 / kColourSteps).rgb();
    }
    return table;
}

}  // namespace

const ColourTable& ColoursOf(ColourScale scale) {
    // Both tables are built once, on the first call, and live until the program ends, so the
    // returned reference stays valid.
    static const ColourTable perceptual = PerceptualTable();
    static const ColourTable sixteen = SixteenTable();
    return scale == ColourScale::Sixteen ? sixteen : perceptual;
}

// The weights apply to linear light, so each channel is decoded first. They add up to 1, which
// makes white 1.
double Luminance(QRgb colour) {
    return 0.2126 * Linear(qRed(colour) / 255.0) + 0.7152 * Linear(qGreen(colour) / 255.0) +
           0.0722 * Linear(qBlue(colour) / 255.0);
}

double Lightness(QRgb colour) {
    // White gives 116 - 16 = 100, and black 116 * 4/29 - 16 = 0.
    return 116 * LabForward(Luminance(colour) / kWhiteY) - 16;
}
