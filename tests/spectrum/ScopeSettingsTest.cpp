// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope's [scope] group: what is written comes back, and what cannot be used is its default.
#include "spectrum/ScopeSettings.h"

#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The order of the members matters: folder must exist before settings takes its path from it, and
// settings goes first on destruction, writing what is still pending while the directory is there.
struct IniFile {
    QSettings& values() { return settings; }
    QTemporaryDir folder;
    QSettings settings{folder.filePath("tavik.ini"), QSettings::IniFormat};
};

TEST(ScopeSettingsTest, WhatIsWrittenComesBack) {
    IniFile ini;
    ScopeSettings written;
    written.dsp = {16384, WindowShape::FlatTop, 50, 1, true};
    written.colours = ColourScale::Sixteen;
    written.topDb = -35;
    written.rangeDb = 80;
    written.autoLevels = false;
    written.pitches = {650, 800, 1275};
    written.rate = 44100;
    written.span = {300, 3300};
    // The explicit length of 7 keeps the leading zero byte; taken as a plain C string the array
    // would end before its first byte.
    written.split = QByteArray("\x00\x01split", 7);
    WriteScopeSettings(ini.values(), written);
    ini.values().sync();
    QSettings again(ini.settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(ReadScopeSettings(again), written);
    // A round trip alone would pass with any spelling, so the stored word is checked too.
    EXPECT_EQ(again.value("scope/window").toString(), "flatTop");
}

TEST(ScopeSettingsTest, AValueThatCannotBeUsedIsItsDefault) {
    const ScopeSettings defaults;
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"size", "3000"},         {"size", "32768"},       {"size", "512"},      {"size", "lots"},
        {"window", "kaiser"},     {"overlap", "25"},       {"averageSeconds", "-1"},
        {"peakHold", "1"},        {"colours", "rainbow"},  {"rangeDb", "0"},     {"topDb", "40"},
        {"pitchCw", "-5"},        {"pitchFsk", "20000"},   {"rate", "4000"},     {"autoLevels", "yes"},
    };
    // A new file for each case keeps one bad value from hiding another, and comparing the whole
    // struct shows that the other settings stay at their defaults as well.
    for (const auto& c : cases) {
        IniFile ini;
        ini.values().setValue(QStringLiteral("scope/") + c.key, c.value);
        EXPECT_EQ(ReadScopeSettings(ini.values()), defaults) << c.key << "=" << c.value;
    }
    IniFile ini;
    // Only the pair is wrong here, so both ends are replaced together.
    ini.values().setValue("scope/spanLow", 3000);
    ini.values().setValue("scope/spanHigh", 1000);
    EXPECT_EQ(ReadScopeSettings(ini.values()).span, AudioSpan{}) << "a span the wrong way round: the first span";
}

}  // namespace
