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
    // The good answer must not be empty, since its last character is cut off. The noise row drops
    // that character as it adds one in front, so its length is right and a reader that checks
    // length alone would let it through.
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
    // The text is taken by value, so the caller's answer stays whole and calls can be nested to
    // change several characters. The position must lie between 1 and the text's length.
    text[position - 1] = c;
    return text;
}

// Takes a plain function or a lambda, as long as it accepts the text alone and returns an
// optional. The check is an EXPECT, so one accepted row does not hide the rows after it.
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
    // The two letters are not compared, which is why the refusals below have no row for wrong
    // letters.
    EXPECT_EQ(ReadModelNumber("XY009;"), 9);
    EXPECT_EQ(ReadModelNumber("ID123;"), 123);
}

TEST(ModelNumberTest, RefusesMalformedAnswers) {
    // With letters ignored, the noise row is caught by its digits: "#ID009" has "D00" at positions
    // 3 to 5, where the number belongs.
    ExpectRefused(ReadModelNumber, BadRows("ID009;", {
                                                         {"letter in the number", "ID0x9;"},
                                                         {"space in the number", "ID 09;"},
                                                     }));
}

// A query asks its text, and its reader takes an answer of the query's length and refuses one a character
// longer, so a query and its answer cannot drift apart.
template <typename Answer>
void ExpectQuery(const Query<Answer>& query, const std::string& text, const std::string& answer,
                 const Answer& read) {
    SCOPED_TRACE(text);
    EXPECT_EQ(query.text, text);
    EXPECT_EQ(static_cast<int>(answer.size()), query.replyLength);
    // The reader returns an optional, and an empty one never equals a value, so this also fails
    // when the answer is refused.
    EXPECT_EQ(query.read(answer), read);
    EXPECT_EQ(query.read(answer + ";"), std::nullopt);
}

TEST(QueryTest, EachQueryAsksItsTextAndReadsAnAnswerOfItsLength) {
    ExpectQuery(kIdQuery, "ID;", "ID009;", 9);
    // The expected value is spelled as a Frequency because Answer is deduced from both the query
    // and this argument. A plain integer literal would deduce another type and not compile.
    ExpectQuery(FrequencyQuery(Vfo::A), "FA;", "FA00014195000;", Frequency{14195000});
    ExpectQuery(FrequencyQuery(Vfo::B), "FB;", "FB00007074000;", Frequency{7074000});
    ExpectQuery(SlopeQuery(Slope::Low), "SL;", "SL05;", 5);
    ExpectQuery(SlopeQuery(Slope::High), "SH;", "SH20;", 20);
    ExpectQuery(kFilterQuery, "FL;", "FL005002;", FilterCodes{5, 2});
    ExpectQuery(kApiQuery, "MX;", "MX1;", true);
    ExpectQuery(kMeterQuery, "RM;", "RM30004;", MeterReading{Meter::Alc, 4});
    ExpectQuery(kSMeterQuery, "SM;", "SM0015;", 15);
    // Each VFO's and slope's reader takes only its own letters.
    EXPECT_EQ(FrequencyQuery(Vfo::B).read("FA00007074000;"), std::nullopt);
    // "SL20;" has the right length and a value in range, so the letters are the one thing left to
    // refuse it for.
    EXPECT_EQ(SlopeQuery(Slope::High).read("SL20;"), std::nullopt);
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
    // The tests below change characters by position, which holds only while the sample has the
    // length the query expects. Counted from 1, the frequency is at 3 to 13, the offset at 19 to
    // 23, RIT and XIT at 24 and 25, the channel at 27 and 28, and transmit, mode and source at 29
    // to 31.
    ASSERT_EQ(static_cast<int>(kStatus.size()), kStatusQuery.replyLength);
    const std::optional<StatusFields> status = kStatusQuery.read(kStatus);
    // Fatal, because the lines below reach into the optional, which is undefined when it is empty.
    ASSERT_TRUE(status);
    EXPECT_EQ(status->offsetText, "+0120");
    EXPECT_EQ(status->offset, 120);
    EXPECT_TRUE(status->rit);
    EXPECT_FALSE(status->xit);
    EXPECT_EQ(status->channelText, "07");
    EXPECT_EQ(status->channel, 7);
    // An optional flag, unlike rit and xit: compared with false, it must have been read as false,
    // where an empty one would fail.
    EXPECT_EQ(status->transmitting, false);
    EXPECT_EQ(status->mode, Mode::Usb);
    EXPECT_EQ(status->source, Source::VfoA);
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
    ASSERT_EQ(static_cast<int>(good.size()), kStatusQuery.replyLength);
    const std::optional<StatusFields> status = ReadStatus(good);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->offsetText, "-0950");
    // The sign belongs to the number: "-0950" becomes -950, while offsetText keeps the sign and
    // the leading zero.
    EXPECT_EQ(status->offset, -950);
    EXPECT_FALSE(status->rit);
    EXPECT_TRUE(status->xit);
    EXPECT_EQ(status->channel, 42);
    EXPECT_EQ(status->transmitting, true);
    EXPECT_EQ(status->mode, Mode::FskR);
    EXPECT_EQ(status->source, Source::Memory);
    // Digits that are no state, mode or source are read as none, and the answer is kept.
    const std::optional<StatusFields> none = ReadStatus(With(With(With(good, 29, '7'), 30, '0'), 31, '5'));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->transmitting, std::nullopt);
    EXPECT_EQ(none->mode, std::nullopt);
    EXPECT_EQ(none->source, std::nullopt);
}

// The frequency in use and the split flag are extras: read when well formed, never a reason to refuse.
TEST(StatusReplyTest, ReadsTheFrequencyAndSplitOnlyWhenWellFormed) {
    const std::optional<StatusFields> plain = ReadStatus(kStatus);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->frequency, 14195000);
    EXPECT_EQ(plain->split, false);
    // The split flag is the second of the six zeros that follow the source.
    const std::optional<StatusFields> split = ReadStatus(With(kStatus, 33, '1'));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->split, true);
    // Position 8 lies inside the frequency. The space there and the letter in the split flag empty
    // those two fields, while the mode is still read.
    const std::optional<StatusFields> garbled = ReadStatus(With(With(kStatus, 8, ' '), 33, 'x'));
    ASSERT_TRUE(garbled);
    EXPECT_FALSE(garbled->frequency);
    EXPECT_FALSE(garbled->split);
    EXPECT_EQ(garbled->mode, Mode::Usb);
}

TEST(StatusReplyTest, RefusesMalformedAnswers) {
    // The fields differ in strictness. The sign must be plus or minus, and RIT and XIT must be 0
    // or 1, so a 2 is refused. Transmit, mode and source need only be digits, so their rows use
    // letters and spaces.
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
    // The caller names the VFO it asked about, and the letters must match it. The eleven digits
    // after them are the frequency, leading zeros included.
    EXPECT_EQ(ReadFrequencyReply("FA00014195000;", Vfo::A), 14195000);
    EXPECT_EQ(ReadFrequencyReply("FB00000100000;", Vfo::B), 100000);
    // All eleven digits, beyond the range of a 32-bit number.
    EXPECT_EQ(ReadFrequencyReply("FA99999999999;", Vfo::A), Frequency{99999999999});
}

TEST(FrequencyReplyTest, RefusesMalformedAnswers) {
    // ExpectRefused passes nothing but the text, so the lambdas fix the VFO.
    const auto readA = [](std::string_view reply) { return ReadFrequencyReply(reply, Vfo::A); };
    const auto readB = [](std::string_view reply) { return ReadFrequencyReply(reply, Vfo::B); };
    ExpectRefused(readA, BadRows("FA00014195000;", {
                                                       {"the other VFO", "FB00014195000;"},
                                                       {"wrong letters", "FX00014195000;"},
                                                       {"letter in the number", "FA0001419x000;"},
                                                       {"space in the number", "FA 0014195000;"},
                                                       {"sign in the number", "FA-0014195000;"},
                                                   }));
    // The shared faults have been tried through readA, so this list holds just the row that
    // depends on the VFO.
    ExpectRefused(readB, {{"the other VFO", "FA00014195000;"}});
}

TEST(SlopeReplyTest, ReadsTheValueUpToTwenty) {
    EXPECT_EQ(ReadSlopeReply("SL00;", Slope::Low), 0);
    EXPECT_EQ(ReadSlopeReply("SL05;", Slope::Low), 5);
    // 20 is the highest value taken. 21 is refused below although it is two good digits, so the
    // reader checks the range as well as the form.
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
    // The limit of 20 is tried for the high slope too, so it cannot come to hold for the low one
    // alone.
    ExpectRefused(readHigh, {{"the other slope", "SL05;"}, {"21, beyond the slope tune", "SH21;"}});
}

TEST(FilterReplyTest, ReadsBothCodesListedOrNot) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ReadFilterReply("FL005002;"), (FilterCodes{5, 2}));
    EXPECT_EQ(ReadFilterReply("FL000000;"), (FilterCodes{0, 0}));
    // Any two groups of three digits are read as they stand. The reader does not ask whether such
    // a filter exists, so its callers can receive codes that stand for none.
    EXPECT_EQ(ReadFilterReply("FL123456;"), (FilterCodes{123, 456}));
}

TEST(FilterReplyTest, RefusesMalformedAnswers) {
    // The bad characters fall in both codes, so a reader that checked the first code and took the
    // second on trust would fail here.
    ExpectRefused(ReadFilterReply, BadRows("FL005002;", {
                                                            {"wrong letters", "FA005002;"},
                                                            {"letter in the 8.83 MHz code", "FL0x5002;"},
                                                            {"space in the 455 kHz code", "FL005 02;"},
                                                            {"letter in the 455 kHz code", "FL00500x;"},
                                                        }));
}

TEST(ApiReplyTest, ReadsTheState) {
    // Compared with false rather than tested with EXPECT_FALSE, which an empty optional would pass
    // as well. The state must have been read, and read as off.
    EXPECT_EQ(ReadApiReply("MX0;"), false);
    EXPECT_EQ(ReadApiReply("MX1;"), true);
}

TEST(ApiReplyTest, RefusesMalformedAnswers) {
    // A state of 2 is refused here, whereas the status answer keeps a transmit digit it doesn't
    // know and reports that field as none.
    ExpectRefused(ReadApiReply, BadRows("MX1;", {
                                                    {"wrong letters", "MD1;"},
                                                    {"state 2", "MX2;"},
                                                    {"state a letter", "MXx;"},
                                                    {"state a space", "MX ;"},
                                                }));
}

TEST(MeterReplyTest, ReadsTheSelectionAndLevel) {
    // The first digit is the meter and the other four are the level: "20123" is meter 2, Comp, at
    // 123.
    EXPECT_EQ(ReadMeterReply("RM20123;"), (MeterReading{Meter::Comp, 123}));
    EXPECT_EQ(ReadMeterReply("RM00000;"), (MeterReading{Meter::None, 0}));
    // No meter has digit 9, so the selection is none, yet the level is kept and the answer is not
    // refused. A letter or a space in that place is refused below.
    EXPECT_EQ(ReadMeterReply("RM99999;"), (MeterReading{std::nullopt, 9999}));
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
    // The level is four digits with leading zeros. 9999 is taken as well, so the reader sets no
    // limit of its own below what the digits can hold.
    EXPECT_EQ(ReadSMeterReply("SM0015;"), 15);
    EXPECT_EQ(ReadSMeterReply("SM9999;"), 9999);
}

TEST(SMeterReplyTest, RefusesMalformedAnswers) {
    // The first row carries the letters of a slope answer over four good digits, so the letters
    // have to be compared. Spaces do not count as padding for the level.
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
    const Query<MemoryReply> query = MemoryQuery(MemoryHalf::Receive, 5);
    // The channel is padded to two digits, and the half is the digit after "MR".
    EXPECT_EQ(query.text, "MR0 05;");
    EXPECT_EQ(MemoryQuery(MemoryHalf::Transmit, 42).text, "MR1 42;");
    // Fatal, so that a sample of the wrong length stops the test before its fields are compared.
    // It is 24 characters, the same layout as the write command with "MR" in place of "MW".
    ASSERT_EQ(static_cast<int>(kMemory.size()), query.replyLength);
    // Every field is compared at once. In the second answer, "99", "00007074000", "0", "0" and "3"
    // are channel, frequency, mode, lockout and tone, and the two spaces after them stand for the
    // missing tone number.
    EXPECT_EQ(query.read(kMemory), (MemoryReply{.half = MemoryHalf::Receive,
                                                .channel = 5,
                                                .frequency = 30000000,
                                                .mode = Mode::Usb,
                                                .locked = true,
                                                .toneOn = false,
                                                .toneNumber = 12}));
    // Two spaces for the tone number: the radio has none. Any tone digit but 0 is on; mode 0 is none.
    EXPECT_EQ(ReadMemoryReply("MR1 9900007074000003   ;"), (MemoryReply{.half = MemoryHalf::Transmit,
                                                                        .channel = 99,
                                                                        .frequency = 7074000,
                                                                        .mode = std::nullopt,
                                                                        .locked = false,
                                                                        .toneOn = true,
                                                                        .toneNumber = std::nullopt}));
}

TEST(MemoryReplyTest, RefusesMalformedAnswers) {
    // The tone number is two digits or two spaces, so the rows that mix a digit with a space are
    // refused. Other numbers may not be padded with spaces. The half must be 0 or 1, while the
    // mode digit may be 0 for none but not a letter.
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
