// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/CatReplies.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace cat;

// One answer a reader must refuse, named for the failure message.
struct BadRow {
    const char* name;
    std::string text;
};

// The faults every reader must refuse, built from a good answer, followed by the reader's own rows.
std::vector<BadRow> BadRows(const std::string& good, std::initializer_list<BadRow> own) {
    std::vector<BadRow> rows = {
        {"short by one", good.substr(0, good.size() - 1)},
        {"long by one", good + ";"},
        {"noise shifted in", "#" + good.substr(0, good.size() - 1)},
        {"error answer", "?;"},
        {"empty", ""},
    };
    rows.insert(rows.end(), own);
    return rows;
}

// The answer with the character at `position` (from 1) replaced.
std::string With(std::string text, int position, char c) {
    text[position - 1] = c;
    return text;
}

template <typename Reader>
void ExpectRefused(Reader read, const std::vector<BadRow>& rows) {
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(read(row.text).has_value()) << '"' << row.text << '"';
    }
}

TEST(ModelNumberTest, ReadsTheIdAnswerWhateverItsLetters) {
    EXPECT_EQ(ReadModelNumber("ID009;"), 9);
    EXPECT_EQ(ReadModelNumber("ID008;"), 8);
    EXPECT_EQ(ReadModelNumber("XY009;"), 9);
    EXPECT_EQ(ReadModelNumber("ID123;"), 123);
}

TEST(ModelNumberTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadModelNumber, BadRows("ID009;", {
                                                         {"letter in the number", "ID0x9;"},
                                                         {"space in the number", "ID 09;"},
                                                     }));
}

// Receiving on VFO A 120 Hz above, RIT on, memory channel 7, USB.
const std::string kStatus =
    "IF"
    "00014195000"
    "     "
    "+0120"
    "1"
    "0"
    "0"
    "07"
    "0"
    "2"
    "0"
    "000000"
    ";";

TEST(StatusReplyTest, ReadsTheFields) {
    ASSERT_EQ(static_cast<int>(kStatus.size()), kStatusReplyLength);
    const std::optional<StatusFields> status = ReadStatus(kStatus);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->offsetText, "+0120");
    EXPECT_EQ(status->offset, 120);
    EXPECT_EQ(status->rit, 1);
    EXPECT_EQ(status->xit, 0);
    EXPECT_EQ(status->channelText, "07");
    EXPECT_EQ(status->channel, 7);
    EXPECT_EQ(status->transmitting, '0');
    EXPECT_EQ(status->mode, 2);
    EXPECT_EQ(status->source, '0');
}

TEST(StatusReplyTest, ReadsANegativeOffsetWhileTransmittingFromMemory) {
    // Transmitting from memory channel 42 in FSK-R, 950 Hz below, XIT on.
    const std::string good =
        "IF"
        "00007074000"
        "     "
        "-0950"
        "0"
        "1"
        "1"
        "42"
        "1"
        "9"
        "2"
        "000000"
        ";";
    ASSERT_EQ(static_cast<int>(good.size()), kStatusReplyLength);
    const std::optional<StatusFields> status = ReadStatus(good);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->offsetText, "-0950");
    EXPECT_EQ(status->offset, -950);
    EXPECT_EQ(status->rit, 0);
    EXPECT_EQ(status->xit, 1);
    EXPECT_EQ(status->channel, 42);
    EXPECT_EQ(status->transmitting, '1');
    EXPECT_EQ(status->mode, 9);
    EXPECT_EQ(status->source, '2');
}

// The frequency in use and the split flag are extras: read when well formed, never a reason to refuse.
TEST(StatusReplyTest, ReadsTheFrequencyAndSplitOnlyWhenWellFormed) {
    const std::optional<StatusFields> plain = ReadStatus(kStatus);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->frequency, 14195000);
    EXPECT_EQ(plain->split, false);
    const std::optional<StatusFields> split = ReadStatus(With(kStatus, 33, '1'));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->split, true);
    const std::optional<StatusFields> garbled = ReadStatus(With(With(kStatus, 8, ' '), 33, 'x'));
    ASSERT_TRUE(garbled);
    EXPECT_FALSE(garbled->frequency);
    EXPECT_FALSE(garbled->split);
    EXPECT_EQ(garbled->mode, 2);
}

TEST(StatusReplyTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadStatus, BadRows(kStatus, {
                                                   {"wrong letters", "ID" + kStatus.substr(2)},
                                                   {"sign a space", With(kStatus, 19, ' ')},
                                                   {"sign a digit", With(kStatus, 19, '0')},
                                                   {"letter in the offset", With(kStatus, 21, 'x')},
                                                   {"space in the offset", With(kStatus, 23, ' ')},
                                                   {"RIT 2", With(kStatus, 24, '2')},
                                                   {"XIT 2", With(kStatus, 25, '2')},
                                                   {"letter in the channel", With(kStatus, 27, 'x')},
                                                   {"space in the channel", With(kStatus, 28, ' ')},
                                                   {"transmit flag a letter", With(kStatus, 29, 'x')},
                                                   {"mode a space", With(kStatus, 30, ' ')},
                                                   {"source a letter", With(kStatus, 31, 'x')},
                                               }));
}

TEST(FrequencyReplyTest, ReadsEitherVfo) {
    EXPECT_EQ(ReadFrequencyReply("FA00014195000;", Vfo::A), 14195000);
    EXPECT_EQ(ReadFrequencyReply("FB00000100000;", Vfo::B), 100000);
    // All eleven digits, beyond the range of a 32-bit number.
    EXPECT_EQ(ReadFrequencyReply("FA99999999999;", Vfo::A), Frequency{99999999999});
}

TEST(FrequencyReplyTest, RefusesMalformedAnswers) {
    const auto readA = [](std::string_view reply) { return ReadFrequencyReply(reply, Vfo::A); };
    const auto readB = [](std::string_view reply) { return ReadFrequencyReply(reply, Vfo::B); };
    ExpectRefused(readA, BadRows("FA00014195000;", {
                                                       {"the other VFO", "FB00014195000;"},
                                                       {"wrong letters", "FX00014195000;"},
                                                       {"letter in the number", "FA0001419x000;"},
                                                       {"space in the number", "FA 0014195000;"},
                                                       {"sign in the number", "FA-0014195000;"},
                                                   }));
    ExpectRefused(readB, {{"the other VFO", "FA00014195000;"}});
}

TEST(SlopeReplyTest, ReadsTheValueUpToTwenty) {
    EXPECT_EQ(ReadSlopeReply("SL00;", Slope::Low), 0);
    EXPECT_EQ(ReadSlopeReply("SL05;", Slope::Low), 5);
    EXPECT_EQ(ReadSlopeReply("SH20;", Slope::High), 20);
}

TEST(SlopeReplyTest, RefusesMalformedAnswers) {
    const auto readLow = [](std::string_view reply) { return ReadSlopeReply(reply, Slope::Low); };
    const auto readHigh = [](std::string_view reply) { return ReadSlopeReply(reply, Slope::High); };
    ExpectRefused(readLow, BadRows("SL05;", {
                                                {"the other slope", "SH05;"},
                                                {"wrong letters", "SX05;"},
                                                {"21, beyond the slope tune", "SL21;"},
                                                {"99", "SL99;"},
                                                {"letter in the value", "SL0x;"},
                                                {"space in the value", "SL 5;"},
                                            }));
    ExpectRefused(readHigh, {{"the other slope", "SL05;"}, {"21, beyond the slope tune", "SH21;"}});
}

TEST(FilterReplyTest, ReadsBothCodesListedOrNot) {
    EXPECT_EQ(ReadFilterReply("FL005002;"), (FilterCodes{5, 2}));
    EXPECT_EQ(ReadFilterReply("FL000000;"), (FilterCodes{0, 0}));
    EXPECT_EQ(ReadFilterReply("FL123456;"), (FilterCodes{123, 456}));
}

TEST(FilterReplyTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadFilterReply, BadRows("FL005002;", {
                                                            {"wrong letters", "FA005002;"},
                                                            {"letter in the 8.83 MHz code", "FL0x5002;"},
                                                            {"space in the 455 kHz code", "FL005 02;"},
                                                            {"letter in the 455 kHz code", "FL00500x;"},
                                                        }));
}

TEST(ApiReplyTest, ReadsTheState) {
    EXPECT_EQ(ReadApiReply("MX0;"), 0);
    EXPECT_EQ(ReadApiReply("MX1;"), 1);
}

TEST(ApiReplyTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadApiReply, BadRows("MX1;", {
                                                    {"wrong letters", "MD1;"},
                                                    {"state 2", "MX2;"},
                                                    {"state a letter", "MXx;"},
                                                    {"state a space", "MX ;"},
                                                }));
}

TEST(MeterReplyTest, ReadsTheSelectionAndLevel) {
    EXPECT_EQ(ReadMeterReply("RM20123;"), (MeterReading{2, 123}));
    EXPECT_EQ(ReadMeterReply("RM00000;"), (MeterReading{0, 0}));
    EXPECT_EQ(ReadMeterReply("RM99999;"), (MeterReading{9, 9999}));
}

TEST(MeterReplyTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadMeterReply, BadRows("RM20123;", {
                                                          {"wrong letters", "RN20123;"},
                                                          {"selection a letter", "RMx0123;"},
                                                          {"selection a space", "RM 0123;"},
                                                          {"letter in the level", "RM2012x;"},
                                                          {"space in the level", "RM20 23;"},
                                                      }));
}

TEST(SMeterReplyTest, ReadsTheLevel) {
    EXPECT_EQ(ReadSMeterReply("SM0015;"), 15);
    EXPECT_EQ(ReadSMeterReply("SM9999;"), 9999);
}

TEST(SMeterReplyTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadSMeterReply, BadRows("SM0015;", {
                                                          {"wrong letters", "SL0015;"},
                                                          {"letter in the level", "SM00x5;"},
                                                          {"space in the level", "SM 015;"},
                                                      }));
}

// Receive half of channel 5: 30 MHz, USB, locked, tone off, tone number 12.
const std::string kMemory =
    "MR0 "
    "05"
    "00030000000"
    "2"
    "1"
    "0"
    "12"
    " ;";

TEST(MemoryReplyTest, ReadsBothHalves) {
    ASSERT_EQ(static_cast<int>(kMemory.size()), kMemoryReplyLength);
    EXPECT_EQ(ReadMemoryReply(kMemory), (MemoryReply{.half = 0,
                                                     .channel = 5,
                                                     .frequency = 30000000,
                                                     .mode = 2,
                                                     .lockout = '1',
                                                     .tone = '0',
                                                     .toneNumber = 12}));
    // Two spaces for the tone number: the radio has none.
    EXPECT_EQ(ReadMemoryReply("MR1 9900007074000300   ;"), (MemoryReply{.half = 1,
                                                                        .channel = 99,
                                                                        .frequency = 7074000,
                                                                        .mode = 3,
                                                                        .lockout = '0',
                                                                        .tone = '0',
                                                                        .toneNumber = std::nullopt}));
}

TEST(MemoryReplyTest, RefusesMalformedAnswers) {
    ExpectRefused(ReadMemoryReply,
                  BadRows(kMemory, {
                                       {"wrong letters", "MW" + kMemory.substr(2)},
                                       {"half 2", With(kMemory, 3, '2')},
                                       {"half a space", With(kMemory, 3, ' ')},
                                       {"letter in the channel", With(kMemory, 5, 'x')},
                                       {"space in the channel", With(kMemory, 6, ' ')},
                                       {"letter in the frequency", With(kMemory, 12, 'x')},
                                       {"space in the frequency", With(kMemory, 7, ' ')},
                                       {"mode a letter", With(kMemory, 18, 'x')},
                                       {"lockout a space", With(kMemory, 19, ' ')},
                                       {"tone a letter", With(kMemory, 20, 'x')},
                                       {"tone number space then digit", With(kMemory, 21, ' ')},
                                       {"tone number digit then space", With(kMemory, 22, ' ')},
                                       {"letter in the tone number", With(kMemory, 22, 'x')},
                                   }));
}

}  // namespace
