// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope's colour scales: brightness rises with the level.
#include "spectrum/ScopeColours.h"
#include "spectrum/WaterfallPicture.h"

#include <gtest/gtest.h>

namespace {

TEST(ScopeColoursTest, ThePerceptualScaleBrightensEvenlyFromBlack) {
    const ColourTable& colours = ColoursOf(ColourScale::Perceptual);
    EXPECT_EQ(colours.front(), qRgb(0, 0, 0));
    EXPECT_GT(Lightness(colours.back()), 95);
    for (int step = 1; step < kColourSteps; ++step) {
        const double rise = Lightness(colours[step]) - Lightness(colours[step - 1]);
        // One step is 0.38 of L*; rounding to 8 bits moves it a little, never backwards.
        EXPECT_GE(rise, 0.0) << "step " << step;
        EXPECT_LT(rise, 0.9) << "step " << step;
    }
    for (int step = 16; step < kColourSteps; step += 16) {
        EXPECT_NEAR(Lightness(colours[step]) - Lightness(colours[step - 16]), 16 * 97.0 / 255, 0.5) << step;
    }
    // A colour scale, not a grey one.
    const QRgb middle = colours[128];
    EXPECT_GT(std::max({qRed(middle), qGreen(middle), qBlue(middle)}) - std::min({qRed(middle), qGreen(middle), qBlue(middle)}),
              60);
}

TEST(ScopeColoursTest, TheSixteenColoursRunThroughThePaletteInItsOrder) {
    const ColourTable& colours = ColoursOf(ColourScale::Sixteen);
    for (int index = 0; index < 16; ++index) {
        EXPECT_EQ(colours[16 * index], PaletteColor(index).rgb()) << index;
        EXPECT_EQ(colours[16 * index + 15], PaletteColor(index).rgb()) << index;
    }
}

}  // namespace
