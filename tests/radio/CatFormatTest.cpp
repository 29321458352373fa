// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/CatFormat.h"
#include "radio/CommParams.h"

#include <gtest/gtest.h>

namespace {

using namespace cat;

TEST(CatCommandTest, SetCommandTexts) {
    // Frequencies are padded with zeros to eleven digits: 30000000 has eight, so three go in
    // front. Filter codes take three digits each and slopes two, which makes FilterCommand(5, 2)
    // "005" and "002".
    EXPECT_EQ(FrequencyCommand(Vfo::A, 30000000), "FA00030000000;");
    EXPECT_EQ(FrequencyCommand(Vfo::A, 100000), "FA00000100000;");
    EXPECT_EQ(FrequencyCommand(Vfo::B, 7074000), "FB00007074000;");
    EXPECT_EQ(ModeCommand(Mode::Lsb), "MD1;");
    EXPECT_EQ(ModeCommand(Mode::FskR), "MD9;");
    EXPECT_EQ(FilterCommand(5, 2), "FL005002;");
    EXPECT_EQ(FilterCommand(0, 0), "FL000000;");
    EXPECT_EQ(FilterCommand(10, 9), "FL010009;");
    EXPECT_EQ(ApiCommand(true), "MX1;");
    EXPECT_EQ(ApiCommand(false), "MX0;");
    EXPECT_EQ(SlopeLowCommand(5), "SL05;");
    EXPECT_EQ(SlopeHighCommand(20), "SH20;");
    EXPECT_EQ(MeterSelectCommand(Meter::Alc), "RM3;");
    EXPECT_EQ(MeterSelectCommand(Meter::None), "RM0;");
    // The hyphen stands before the two-digit channel, for channel 0 as well.
    EXPECT_EQ(MemoryChannelCommand(7), "MC-07;");
    EXPECT_EQ(MemoryChannelCommand(0), "MC-00;");
}

TEST(CatCommandTest, SourcesGoByTheirDigits) {
    EXPECT_EQ(ReceiveVfoCommand(Source::VfoA), "FR0;");
    EXPECT_EQ(ReceiveVfoCommand(Source::Memory), "FR2;");
    EXPECT_EQ(TransmitVfoCommand(Source::VfoB), "FT1;");
}

TEST(CatCommandTest, MemoryCommands) {
    // Receive half of channel 5 at 30 MHz, USB, unlocked, tone off, tone number 1.
    const MemoryData data{5, 30000000, Mode::Usb, false, false, 1};
    const std::string write = MemoryWriteCommand(MemoryHalf::Receive, data);
    // The literal is split by field: command and half, channel, frequency, mode, lockout, tone,
    // tone number, ending. That is 4 + 2 + 11 + 1 + 1 + 1 + 2 + 2 = 24 characters.
    EXPECT_EQ(write,
              "MW0 "
              "05"
              "00030000000"
              "2"
              "0"
              "0"
              "01"
              " ;");
    EXPECT_EQ(write.size(), 24u);
    // The half changes the digit after "MW". In the case that follows, a missing mode is written
    // as digit 0, so the frequency's eleven digits are followed by "0", "1", "1" and "38".
    EXPECT_EQ(MemoryWriteCommand(MemoryHalf::Transmit, data).substr(0, 4), "MW1 ");
    // Locked, tone on, no mode.
    EXPECT_EQ(MemoryWriteCommand(MemoryHalf::Receive, MemoryData{99, 7074000, std::nullopt, true, true, 38}),
              "MW0 990000707400001138 ;");
}

TEST(CatReplyTest, FieldsCountFromOne) {
    // Both positions are inclusive, so 3 to 5 is three characters. A field that starts beyond the
    // text is empty, and one that runs past its end is cut there, so a short answer can be passed
    // in without a length check.
    EXPECT_EQ(Field("ID009;", 3, 5), "009");
    EXPECT_EQ(Field("SL05;", 3, 4), "05");
    EXPECT_EQ(Field("SL", 3, 4), "");
    EXPECT_EQ(Field("S", 1, 4), "S");
}

// The one mode table: each mode's digit, button, name and network word, and the digits that are no mode.
TEST(ModeTableTest, EveryModeByItsDigitButtonNameAndNetworkWord) {
    struct Row {
        int digit;
        std::optional<Mode> mode;
        const char* button;
        const char* name;
        const char* network;
    };
    // The rows run one step beyond the modes on both sides: 0 and 10 must give no mode, and an
    // empty name.
    for (const Row& row : {Row{0, std::nullopt, "", "", ""}, Row{1, Mode::Lsb, "LSB", "LSB", "LSB"},
                           Row{2, Mode::Usb, "USB", "USB", "USB"}, Row{3, Mode::Cw, "CW", "CW", "CW"},
                           Row{4, Mode::Fm, "FM", "FM", "FM"}, Row{5, Mode::Am, "AM", "AM", "AM"},
                           Row{6, Mode::Fsk, "FSK", "FSK", "RTTY"}, Row{7, Mode::CwR, "CWR", "CW-R", "CWR"},
                           Row{8, Mode::Tune, "TUNE", "TUNE", "CW"},
                           Row{9, Mode::FskR, "FSKR", "FSK-R", "RTTYR"}, Row{10, std::nullopt, "", "", ""}}) {
        SCOPED_TRACE(row.digit);
        EXPECT_EQ(ModeOfDigit(row.digit), row.mode);
        EXPECT_EQ(ModeName(ModeOfDigit(row.digit)), row.name);
        // Digit and EntryOf are asked about a mode itself, so the rows without one stop here.
        if (row.mode) {
            EXPECT_EQ(Digit(*row.mode), row.digit);
            EXPECT_STREQ(EntryOf(*row.mode).button, row.button);
            EXPECT_STREQ(EntryOf(*row.mode).network, row.network);
        }
    }
    // A client's CW is CW, never TUNE, which it is told as CW; a word of no mode is nothing.
    EXPECT_EQ(ModeOfNetworkName("CW"), Mode::Cw);
    EXPECT_EQ(ModeOfNetworkName("RTTYR"), Mode::FskR);
    // "TUNE" is a button and a name but no network word. The next line shows that the lookup minds
    // upper and lower case.
    EXPECT_EQ(ModeOfNetworkName("TUNE"), std::nullopt);
    EXPECT_EQ(ModeOfNetworkName("lsb"), std::nullopt);
}

TEST(VocabularyTest, SourcesAndMetersByTheirDigits) {
    EXPECT_EQ(SourceOfDigit(0), Source::VfoA);
    EXPECT_EQ(SourceOfDigit(2), Source::Memory);
    // One past the last source, as 4 is for the meters below. Numbers outside the range, negative
    // ones too, give nothing rather than a wrong enumerator.
    EXPECT_EQ(SourceOfDigit(3), std::nullopt);
    EXPECT_EQ(SourceOfDigit(-1), std::nullopt);
    EXPECT_EQ(MeterOfDigit(1), Meter::Swr);
    EXPECT_EQ(MeterOfDigit(3), Meter::Alc);
    EXPECT_EQ(MeterOfDigit(4), std::nullopt);
}

struct SettingsCase {
    CommParams params;
    const char* expected;
};

class BuildSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(BuildSettingsTest, SettingsText) {
    EXPECT_EQ(BuildSettings(GetParam().params), GetParam().expected);
}

// The numbers are port, speed, data bits, stop bits and parity, while the text puts parity second.
// So {3, 7, 4, 2, 4} reads as speed 7 "19200", parity 4 "S", data bits 4 "8" and stop bits 2 "2";
// the port leaves no trace. The last four cases put one index at a time out of range, and a single
// bad index empties the whole text.
INSTANTIATE_TEST_SUITE_P(
    Indexes, BuildSettingsTest,
    ::testing::Values(SettingsCase{{0, 0, 0, 0, 0}, "110,E,4,1"},
                      SettingsCase{{3, 7, 4, 2, 4}, "19200,S,8,2"}, SettingsCase{CommParams{}, "4800,N,8,1"},
                      SettingsCase{{0, 5, 4, 1, 2}, "4800,N,8,1.5"},
                      SettingsCase{{1, 6, 3, 0, 1}, "9600,M,7,1"}, SettingsCase{{2, 1, 2, 0, 3}, "300,O,6,1"},
                      // Indexes from a damaged file give a text the port refuses.
                      SettingsCase{{0, 8, 4, 0, 2}, ""}, SettingsCase{{0, 5, 5, 0, 2}, ""},
                      SettingsCase{{0, 5, 4, 3, 2}, ""}, SettingsCase{{0, 5, 4, 0, -1}, ""}));

TEST(PortDeviceTest, ComPortsAndTheNamedDevice) {
    // The port number alone decides: 0 and 3 give a ttyS device and ignore the name passed in,
    // kNamedDevicePort returns that name even when it is empty, and 7, which is neither, gives an
    // empty text.
    EXPECT_EQ(PortDevice({0, 5, 4, 0, 2}, "/dev/ttyUSB0"), "/dev/ttyS0");
    EXPECT_EQ(PortDevice({3, 5, 4, 0, 2}, "/dev/ttyUSB0"), "/dev/ttyS3");
    EXPECT_EQ(PortDevice({kNamedDevicePort, 5, 4, 0, 2}, "/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevice({kNamedDevicePort, 5, 4, 0, 2}, ""), "");
    EXPECT_EQ(PortDevice({7, 5, 4, 0, 2}, "/dev/ttyUSB0"), "");
}

}  // namespace
