// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/CatFormat.h"
#include "radio/CommParams.h"

#include <gtest/gtest.h>

namespace {

using namespace cat;

TEST(CatCommandTest, SetCommandTexts) {
    EXPECT_EQ(FrequencyCommand(Vfo::A, 30000000), "FA00030000000;");
    EXPECT_EQ(FrequencyCommand(Vfo::A, 100000), "FA00000100000;");
    EXPECT_EQ(FrequencyCommand(Vfo::B, 7074000), "FB00007074000;");
    EXPECT_EQ(ModeCommand(1), "MD1;");
    EXPECT_EQ(ModeCommand(9), "MD9;");
    EXPECT_EQ(FilterCommand(5, 2), "FL005002;");
    EXPECT_EQ(FilterCommand(0, 0), "FL000000;");
    EXPECT_EQ(FilterCommand(10, 9), "FL010009;");
    EXPECT_EQ(ApiCommand(1), "MX1;");
    EXPECT_EQ(SlopeLowCommand(5), "SL05;");
    EXPECT_EQ(SlopeHighCommand(20), "SH20;");
    EXPECT_EQ(MeterSelectCommand(3), "RM3;");
    EXPECT_EQ(MemoryChannelCommand(7), "MC-07;");
    EXPECT_EQ(MemoryChannelCommand(0), "MC-00;");
    EXPECT_EQ(FrequencyQuery(Vfo::B), "FB;");
}

TEST(CatCommandTest, SourceDigitIsTheRequestCodeMinusOne) {
    EXPECT_EQ(ReceiveVfoCommand(1), "FR0;");
    EXPECT_EQ(ReceiveVfoCommand(3), "FR2;");
    EXPECT_EQ(TransmitVfoCommand(2), "FT1;");
}

TEST(CatCommandTest, MemoryCommands) {
    // Receive half of channel 5 at 30 MHz, USB, unlocked, tone off, tone number 1.
    const MemoryData data{5, 30000000, 2, 0, 0, 1};
    const std::string write = MemoryWriteCommand(MemoryHalf::Receive, data);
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
    EXPECT_EQ(MemoryWriteCommand(MemoryHalf::Transmit, data).substr(0, 4), "MW1 ");
    EXPECT_EQ(MemoryReadCommand(MemoryHalf::Receive, 5), "MR0 05;");
    EXPECT_EQ(MemoryReadCommand(MemoryHalf::Transmit, 42), "MR1 42;");
}

TEST(CatReplyTest, FieldsCountFromOne) {
    EXPECT_EQ(Field("ID009;", 3, 5), "009");
    EXPECT_EQ(Field("SL05;", 3, 4), "05");
    EXPECT_EQ(Field("SL", 3, 4), "");
    EXPECT_EQ(Field("S", 1, 4), "S");
}

TEST(ModeTableTest, NamesByCode) {
    EXPECT_EQ(ModeName(1), "LSB");
    EXPECT_EQ(ModeName(7), "CW-R");
    EXPECT_EQ(ModeName(9), "FSK-R");
    EXPECT_EQ(ModeName(0), "");
    EXPECT_EQ(ModeName(10), "");
}

struct SettingsCase {
    CommParams params;
    const char* expected;
};

class BuildSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(BuildSettingsTest, SettingsText) {
    EXPECT_EQ(BuildSettings(GetParam().params), GetParam().expected);
}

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
    EXPECT_EQ(PortDevice({0, 5, 4, 0, 2}, "/dev/ttyUSB0"), "/dev/ttyS0");
    EXPECT_EQ(PortDevice({3, 5, 4, 0, 2}, "/dev/ttyUSB0"), "/dev/ttyS3");
    EXPECT_EQ(PortDevice({kNamedDevicePort, 5, 4, 0, 2}, "/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevice({kNamedDevicePort, 5, 4, 0, 2}, ""), "");
    EXPECT_EQ(PortDevice({7, 5, 4, 0, 2}, "/dev/ttyUSB0"), "");
}

}  // namespace
