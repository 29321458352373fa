// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"
#include "panels/VfoWindow.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Screens = std::vector<QRect>;

// A QRect's far edge is its origin plus its size, less one: this screen covers x 0 to 1919 and y 0
// to 1079, so a 300x200 frame lies whole on it up to 1620,880.
const Screens kOneScreen = {QRect(0, 0, 1920, 1080)};
// A desktop panel takes the top 32 pixels.
const Screens kScreenUnderAPanel = {QRect(0, 32, 1920, 1048)};
// The primary screen, and a smaller one at its right, their tops level.
const Screens kTwoScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
// The main window's frame at its first place: a 30-pixel title bar and a 1-pixel border around the menu
// bar and the status line, 75 pixels high; its last row is 122.
const QRect kMainFrame(33, 48, 287, 75);

struct KeepCase {
    const char* name;
    Screens screens;
    QRect frame;
    // The frame's top left corner after the move; the size is not part of the answer, even for a
    // frame larger than the screen.
    QPoint expected;
};

// GoogleTest finds this by the argument's type and prints the case's name when a test fails, where
// it would otherwise dump the struct's bytes.
std::ostream& operator<<(std::ostream& out, const KeepCase& c) {
    return out << c.name;
}

class KeepOnScreenTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepOnScreenTest, PutsTheWholeFrameOnAScreen) {
    const KeepCase& c = GetParam();
    EXPECT_EQ(KeepOnScreen(c.screens, c.frame), c.expected);
}

// A frame is moved no further than needed: x 1621 becomes 1920 - 300 = 1620 and y stays. With two
// screens, a frame across the seam stays because together they cover it. In the last case the
// frame has 120x80 pixels on the first screen and 180x24 on the second, so the first takes it. The
// tests are numbered by index because the names hold spaces, which test names may not; a case
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Places, KeepOnScreenTest,
    ::testing::Values(
        KeepCase{"on one screen it stays", kOneScreen, {100, 100, 300, 200}, {100, 100}},
        KeepCase{"at the screen's edges it stays", kOneScreen, {1620, 880, 300, 200}, {1620, 880}},
        KeepCase{"one pixel past the right edge comes back", kOneScreen, {1621, 100, 300, 200}, {1620, 100}},
        KeepCase{"under a desktop panel it comes below it", kScreenUnderAPanel, {33, 10, 216, 108}, {33, 32}},
        KeepCase{"saved on a screen that is gone it moves onto the nearest",
                 kOneScreen,
                 {2500, 300, 300, 200},
                 {1620, 300}},
        KeepCase{"far above and left of every screen it goes to the corner",
                 kOneScreen,
                 {-3000, -2000, 300, 200},
                 {0, 0}},
        KeepCase{"larger than the screen it shows its top left", kOneScreen, {500, 500, 2500, 1500}, {0, 0}},
        KeepCase{"two screens: on the second it stays", kTwoScreens, {2500, 300, 300, 200}, {2500, 300}},
        KeepCase{"two screens: across the seam it stays", kTwoScreens, {1800, 100, 300, 200}, {1800, 100}},
        KeepCase{"two screens: below the shorter one it moves up onto it",
                 kTwoScreens,
                 {2000, 950, 300, 100},
                 {2000, 924}},
        KeepCase{"two screens: below both it goes onto the one holding most of it",
                 kTwoScreens,
                 {1800, 1000, 300, 200},
                 {1620, 880}}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::to_string(info.index); });

// What the built layout leaves the main window from the top of its frame to the first row under it.
constexpr int kRoom = 28;

struct FirstCase {
    const char* name;
    Screens screens;
    // A null rectangle stands for having no main window: the wanted place is then neither moved
    // down nor kept clear of anything.
    QRect mainFrame;
    // The place in the built layout, before it is moved down for a main window taller than the
    // room.
    QRect wanted;
    QPoint expected;
};

std::ostream& operator<<(std::ostream& out, const FirstCase& c) {
    return out << c.name;
}

class FirstPlaceTest : public ::testing::TestWithParam<FirstCase> {};

// The expected places follow from three steps: move down by the main frame's height beyond kRoom,
// bring the result onto a screen, and, if it still covers the main window, look for a free place
// beside it, below being preferred.
TEST_P(FirstPlaceTest, KeepsTheLayoutOffTheMainWindow) {
    const FirstCase& c = GetParam();
    EXPECT_EQ(FirstPlace(c.screens, c.mainFrame, kRoom, c.wanted), c.expected);
}

// In the case too tall for the room below, y 76 + 47 = 123 is pulled up to 300 - 250 = 50, which
// covers the main window; below it 123 + 250 passes 300, so x becomes 33 + 287 = 320. At the right
// edge x becomes 500 - 216 = 284, and at the bottom y becomes 500 - 108 = 392. On the screen too
// small for any place, the result stays at 150 - 108 = 42 although it overlaps the main window.
INSTANTIATE_TEST_SUITE_P(
    Places, FirstPlaceTest,
    ::testing::Values(
        // The main window's frame is 47 pixels taller than the room: the layout moves down by 47.
        FirstCase{"under the main window it moves down", kOneScreen, kMainFrame, QRect(33, 76, 216, 108),
                  QPoint(33, 123)},
        FirstCase{"the window under that one moves as much", kOneScreen, kMainFrame, QRect(33, 178, 216, 107),
                  QPoint(33, 225)},
        FirstCase{"away from the main window it moves as much", kOneScreen, kMainFrame,
                  QRect(203, 221, 304, 130), QPoint(203, 268)},
        FirstCase{"a main window as tall as the room moves nothing", kOneScreen, QRect(33, 48, 287, 28),
                  QRect(33, 76, 216, 108), QPoint(33, 76)},
        FirstCase{"moved past the screen's bottom it stays on it", Screens{QRect(0, 0, 1280, 400)},
                  kMainFrame, QRect(80, 300, 640, 100), QPoint(80, 300)},
        FirstCase{"over a main window saved elsewhere it goes below it", kOneScreen, QRect(400, 300, 287, 28),
                  QRect(450, 320, 216, 108), QPoint(450, 328)},
        FirstCase{"too tall for the room below it goes to the right", Screens{QRect(0, 0, 800, 300)},
                  kMainFrame, QRect(33, 76, 216, 250), QPoint(320, 50)},
        FirstCase{"with the main window at the right edge it goes left", Screens{QRect(0, 0, 800, 300)},
                  QRect(500, 48, 300, 75), QRect(500, 76, 216, 250), QPoint(284, 50)},
        FirstCase{"with the main window at the bottom it goes above", Screens{QRect(0, 0, 300, 600)},
                  QRect(0, 500, 300, 75), QRect(20, 520, 216, 108), QPoint(20, 392)},
        FirstCase{"on a screen too small for any place it is only kept on it", Screens{QRect(0, 0, 320, 150)},
                  QRect(0, 0, 320, 75), QRect(0, 50, 216, 108), QPoint(0, 42)},
        FirstCase{"two screens: below the main window on the second", kTwoScreens, QRect(2000, 100, 287, 75),
                  QRect(2000, 120, 216, 108), QPoint(2000, 175)},
        FirstCase{"without a main window it is only kept on a screen", kOneScreen, QRect(),
                  QRect(1800, 100, 300, 200), QPoint(1620, 100)}),
    [](const ::testing::TestParamInfo<FirstCase>& info) { return std::to_string(info.index); });

// The values as QSettings reads them from a file that was edited by hand.
QSettings& HandEditedFile() {
    // Declared before the settings, which read a file in this folder: statics are destroyed in
    // reverse order, so the folder is removed after the settings are gone. Both are built once and
    // shared by the tests below.
    static QTemporaryDir folder;
    static QSettings settings = [] {
        QFile file(folder.filePath("tavik.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as raw text, because QSettings itself would not produce the malformed values. A
        // backslash in a key separates groups, so the first one is read as windows/VFOA/position.
        file.write(
            "[windows]\n"
            "VFOA\\position=@Point(40 300)\n"
            "VFOB\\position=@Point(-1280 20)\n"
            "FILTER\\position=40,300\n"
            "METER\\position=@Size(40 300)\n"
            "RXTX\\position=@Point(2000000 0)\n"
            "SpecDisplay\\size=@Size(640 420)\n"
            "Spec3D\\size=@Size(0 420)\n"
            "Memory\\size=big\n"
            "[VFOA]\n"
            "frequencies=7074000, \"14,195,000\", abc, , 7.0385, 21074000, 28074000, 10136000\n");
        // Closing flushes the text to disk before QSettings opens the file by name.
        file.close();
        return QSettings(file.fileName(), QSettings::IniFormat);
    }();
    return settings;
}

TEST(SavedPlaceTest, OnlyAPointOrASizeThatADesktopCanHaveIsRead) {
    QSettings& file = HandEditedFile();
    // A negative x is accepted, as a screen may lie left of the primary one. Refused are a bare
    // 40,300, which QSettings reads as a list of strings, a size in place of a point, a coordinate
    // of two million, and Modes, which has no entry.
    const std::pair<const char*, std::optional<QPoint>> positions[] = {
        {"VFOA", QPoint(40, 300)}, {"VFOB", QPoint(-1280, 20)}, {"FILTER", std::nullopt},
        {"METER", std::nullopt},   {"RXTX", std::nullopt},      {"Modes", std::nullopt},
    };
    for (const auto& [name, expected] : positions) {
        EXPECT_EQ(ReadSavedPosition(file.value(QStringLiteral("windows/%1/position").arg(name))), expected)
            << name;
    }
    // A zero width refuses the whole size although its height is usable, and a word is no size.
    const std::pair<const char*, std::optional<QSize>> sizes[] = {
        {"SpecDisplay", QSize(640, 420)}, {"Spec3D", std::nullopt}, {"Memory", std::nullopt}};
    for (const auto& [name, expected] : sizes) {
        EXPECT_EQ(ReadSavedSize(file.value(QStringLiteral("windows/%1/size").arg(name))), expected) << name;
    }
}

// Of the eight entries, abc and the empty one are skipped without using up a place, so 28074000 is
// the fifth and 10136000 is left out. The quotes keep 14,195,000 one entry, and its commas survive
// because the text is returned, not a number.
TEST(SavedPlaceTest, TheSavedFrequenciesAreTheFirstFiveThatReadAsFrequenciesAsTyped) {
    EXPECT_EQ(SavedFrequencies(HandEditedFile().value("VFOA/frequencies").toStringList()),
              (QStringList{"7074000", "14,195,000", "7.0385", "21074000", "28074000"}));
    // A key absent from the file gives an empty list, not default frequencies.
    EXPECT_EQ(SavedFrequencies(HandEditedFile().value("VFOB/frequencies").toStringList()), QStringList());
}

}  // namespace
