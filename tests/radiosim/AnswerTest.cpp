// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace radiosim::test {
namespace {

// Checks how the simulated radio interprets commands, with no serial line in between: a test hands
// Answer a RadioModel and a command, then looks at the returned text, the model or both. The
// parameterized suites start from DistinctRadio and compare whole models, so a command that also
// disturbs another field fails. The status tests pick positions out of the IF answer, and the
// closing test inspects the memory of InitialRadio without calling Answer.
struct SetCase {
    std::string command;
    std::function<void(RadioModel&)> change;  // what the command must do to the radio
};

void PrintTo(const SetCase& c, std::ostream* out) {
    *out << c.command;
}

class SetCommand : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetCommand, ChangesTheRadioAndAnswersNothing) {
    RadioModel radio = DistinctRadio();
    RadioModel expected = radio;
    // The expected radio is a copy changed by the case itself, so any field the case leaves alone
    // must keep its starting value.
    GetParam().change(expected);

    EXPECT_EQ(Answer(radio, GetParam().command), "");
    EXPECT_EQ(radio, expected);
}

// The cases depend on the values in DistinctRadio. Its offset is -50, so one step of 20 gives -70
// for RD and -30 for RU. A case that sets a value the radio already has would pass even if the
// command were ignored.
INSTANTIATE_TEST_SUITE_P(
    Answer, SetCommand,
    ::testing::Values(SetCase{"FA00030000000;", [](RadioModel& r) { r.freqA = 30000000; }},
                      SetCase{"FB00000100000;", [](RadioModel& r) { r.freqB = 100000; }},
                      SetCase{"MD1;", [](RadioModel& r) { r.mode = 1; }},
                      SetCase{"MD9;", [](RadioModel& r) { r.mode = 9; }},
                      SetCase{"FL009002;",
                              [](RadioModel& r) {
                                  r.filter883 = 9;
                                  r.filter455 = 2;
                              }},
                      SetCase{"FL123999;",
                              [](RadioModel& r) {
                                  r.filter883 = 123;
                                  r.filter455 = 999;
                              }},
                      SetCase{"MX0;", [](RadioModel& r) { r.api = 0; }},
                      SetCase{"SL20;", [](RadioModel& r) { r.slopeLow = 20; }},
                      SetCase{"SH00;", [](RadioModel& r) { r.slopeHigh = 0; }},
                      SetCase{"RM3;", [](RadioModel& r) { r.meterSelection = 3; }},
                      SetCase{"RT0;", [](RadioModel& r) { r.rit = 0; }},
                      SetCase{"XT1;", [](RadioModel& r) { r.xit = 1; }},
                      SetCase{"RD;", [](RadioModel& r) { r.ritOffset = -70; }},
                      SetCase{"RU;", [](RadioModel& r) { r.ritOffset = -30; }},
                      SetCase{"FR2;",
                              [](RadioModel& r) {
                                  // FR moves both sources together, while FT moves the transmit
                                  // source alone. Split operation therefore needs FR first and FT
                                  // after it.
                                  r.rxSource = 2;
                                  r.txSource = 2;
                              }},
                      SetCase{"FR0;",
                              [](RadioModel& r) {
                                  r.rxSource = 0;
                                  r.txSource = 0;
                              }},
                      SetCase{"FT2;", [](RadioModel& r) { r.txSource = 2; }},
                      SetCase{"MC-07;", [](RadioModel& r) { r.channel = 7; }},
                      SetCase{"MC-00;", [](RadioModel& r) { r.channel = 0; }},
                      SetCase{"MW0 050003000000020001 ;",
                              [](RadioModel& r) {
                                  // After the half and a blank come 18 digits: channel 05,
                                  // frequency 00030000000, mode 2, two one-digit switches and tone
                                  // number 01. The blank before the semicolon belongs to the
                                  // format.
                                  r.memory[5][0] = {30000000, 2, 0, 0, 1};
                              }},
                      SetCase{"MW1 990002960000041138 ;",
                              [](RadioModel& r) {
                                  // The 1 after MW selects the transmit half of the channel. Tone
                                  // number 38 is the highest accepted; 39 is refused in the
                                  // OutOfRange suite.
                                  r.memory[99][1] = {29600000, 4, 1, 1, 38};
                              }},
                      SetCase{"MW0 000000000000000000 ;", [](RadioModel& r) { r.memory[0][0] = {}; }}));

class RefusedCommand : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedCommand, AnswersQuestionMarkAndChangesNothing) {
    RadioModel radio = DistinctRadio();
    const RadioModel before = radio;

    EXPECT_EQ(Answer(radio, GetParam()), "?;");
    // A partly valid command must leave no trace either: FL005000; has a good first code, which
    // must not be stored before the second is refused.
    EXPECT_EQ(radio, before);
}

// Letters must be upper case, and a known command without its semicolon is refused like an unknown
// one.
INSTANTIATE_TEST_SUITE_P(Unknown, RefusedCommand, ::testing::Values("ZZ;", "fa;", "A;", ";", "", "FA", "ID"));
// Fixed characters count as width too: MC07; lacks the hyphen, MR005; the blank after the half,
// and one MW case the blank before the semicolon.
INSTANTIATE_TEST_SUITE_P(WrongWidth, RefusedCommand,
                         ::testing::Values("FA1234;", "FA000300000000;", "MD12;", "SL5;", "SL005;",
                                           "FL00500;", "FL0050020;", "MC-7;", "MC07;", "MR0 5;", "MR005;",
                                           "MR0 005;", "MW0 05000300000002001 ;", "MW0 050003000000020001;",
                                           "MW0050003000000020001 ;"));
// These have the right length, so only the digit check can refuse them. Signs and blanks, which a
// lenient number conversion would accept, are refused, as in the tone numbers "0 " and " 1" of the
// MW cases.
INSTANTIATE_TEST_SUITE_P(NotDigits, RefusedCommand,
                         ::testing::Values("FA0003000000x;", "FA-0030000000;", "SLab;", "FL00a002;", "MC-0a;",
                                           "MW0 05000300000002000  ;", "MW0 0500030000000200 1 ;",
                                           "MR0 -5;"));
// Most values lie one step past a limit, such as 21 for a slope that ends at 20. Mode 0 is refused
// by MD, yet the all-zero MW above is accepted and empties its channel half.
INSTANTIATE_TEST_SUITE_P(OutOfRange, RefusedCommand,
                         ::testing::Values("MD0;", "FL000002;", "FL005000;", "MX2;", "SL21;", "SH21;", "RM4;",
                                           "RT2;", "XT2;", "FR3;", "FT3;", "MR2 05;",
                                           "MW2 050003000000020001 ;", "MW0 050003000000022001 ;",
                                           "MW0 050003000000020201 ;", "MW0 050003000000020039 ;"));
INSTANTIATE_TEST_SUITE_P(NoReadForm, RefusedCommand,
                         ::testing::Values("MD;", "RT;", "XT;", "FR;", "FT;", "MC;", "MW;", "MR;", "MC-;"));
INSTANTIATE_TEST_SUITE_P(ReadWithParameters, RefusedCommand,
                         ::testing::Values("ID0;", "IF1;", "SM1;", "RD1;", "RU5;"));

TEST(Answer, OffsetStepsStopAtTheLimits) {
    struct Case {
        int offset;
        const char* command;
        int expected;
    };
    // A step past the limit is clamped, not refused: 9980 + 20 would be 10000 and becomes 9990.
    // Stepping back from there gives 9970, not 9980.
    for (const Case c : {Case{9980, "RU;", 9990}, Case{9990, "RU;", 9990}, Case{-9980, "RD;", -9990},
                         Case{-9990, "RD;", -9990}, Case{9990, "RD;", 9970}}) {
        RadioModel radio;
        radio.ritOffset = c.offset;
        Answer(radio, c.command);
        EXPECT_EQ(radio.ritOffset, c.expected) << c.offset << " " << c.command;
    }
}

// Characters `first` to `last` of an answer, counted from 1.
std::string Positions(const std::string& answer, std::size_t first, std::size_t last) {
    // With first 19 and last 23 this is substr(18, 5). An answer too short to reach the first
    // position, such as "?;", makes substr throw, which also fails the test.
    return answer.substr(first - 1, last - first + 1);
}

TEST(Answer, StatusShowsTheOffsetWithItsSign) {
    for (const auto& [offset, text] :
         {std::pair{120, "+0120"}, std::pair{-50, "-0050"}, std::pair{0, "+0000"}, std::pair{9990, "+9990"},
          std::pair{-9990, "-9990"}}) {
        RadioModel radio;
        radio.ritOffset = offset;
        EXPECT_EQ(Positions(Answer(radio, "IF;"), 19, 23), text);
    }
}

TEST(Answer, StatusShowsTheSourceInUseAndSplit) {
    struct Case {
        int rx;
        int tx;
        int transmitting;
        const char* frequency;  // positions 3-13
        char source;            // position 31
        char split;             // position 33
    };
    // The frequencies identify the source because DistinctRadio holds a different one in VFO A,
    // VFO B and the receive half of its memory channel.
    const Case cases[] = {
        {0, 0, 0, "00014195000", '0', '0'},  // receiving on A
        {1, 1, 0, "00007050000", '1', '0'},  // receiving on B
        {0, 1, 0, "00014195000", '0', '1'},  // split, receiving: the receive source
        {0, 1, 1, "00007050000", '1', '1'},  // split, transmitting: the transmit source
        {2, 2, 0, "00021300000", '2', '0'},  // memory: the channel's receive half
        {1, 2, 1, "00021300000", '2', '1'},  // transmitting on memory still shows the receive half
        {2, 0, 1, "00014195000", '0', '1'},
    };
    for (const Case& c : cases) {
        RadioModel radio = DistinctRadio();
        radio.rxSource = c.rx;
        radio.txSource = c.tx;
        radio.transmitting = c.transmitting;
        const std::string status = Answer(radio, "IF;");
        SCOPED_TRACE(status);
        EXPECT_EQ(Positions(status, 3, 13), c.frequency);
        // Indexes count from 0, so 28, 30 and 32 are positions 29, 31 and 33 of the answer.
        EXPECT_EQ(status[28], c.transmitting == 1 ? '1' : '0');
        EXPECT_EQ(status[30], c.source);
        EXPECT_EQ(status[32], c.split);
    }
}

TEST(InitialRadio, ChannelsHoldVariedHfData) {
    const RadioModel radio = InitialRadio();
    std::set<int> modes;
    int locked = 0;
    int toned = 0;
    int withoutToneNumber = 0;
    int split = 0;
    for (const auto& [receive, transmit] : radio.memory) {
        EXPECT_GE(receive.frequency, 1800000);
        EXPECT_LE(receive.frequency, 30000000);
        modes.insert(receive.mode);
        locked += receive.lockout;
        toned += receive.tone;
        withoutToneNumber += receive.toneNumber == 0 ? 1 : 0;
        // A channel counts as split when its two halves hold different frequencies.
        split += receive.frequency != transmit.frequency ? 1 : 0;
    }
    EXPECT_GE(modes.size(), 5U);
    EXPECT_GT(locked, 0);
    EXPECT_GT(toned, 0);
    EXPECT_GT(withoutToneNumber, 0);
    EXPECT_LT(withoutToneNumber, 20);
    EXPECT_GT(split, 0);
}

}  // namespace
}  // namespace radiosim::test
