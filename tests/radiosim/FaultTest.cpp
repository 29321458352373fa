// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSupport.h"

#include <gtest/gtest.h>

namespace radiosim::test {
namespace {

// Injects faults into a running RadioSim and checks what a client receives at the other end of its
// line. A test connects a SlaveLine, adds a fault tied to a command prefix, writes commands and
// compares what arrives. Faults that show in the characters are table cases; delay, silence,
// hang-up and random noise have tests of their own.
struct FaultCase {
    const char* name;
    Fault fault;
    const char* sent;
    const char* received;  // everything that arrives, in order; the last answer is never affected
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class FaultOnTheLine : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultOnTheLine, ChangesWhatArrives) {
    RadioSim sim;
    SlaveLine line(sim.devicePath());
    sim.update([](RadioModel& r) { r = DistinctRadio(); });
    sim.addFault(GetParam().fault);
    line.write(GetParam().sent);

    const std::string expected = GetParam().received;
    // Only the expected number of characters is read, so a surplus one is noticed because it
    // shifts the answer after it.
    EXPECT_EQ(line.read(expected.size()), expected);
}

// A fault lists its kind, the command prefix, the matches to skip, the matches to affect (-1 for
// no limit), an amount and a text. "FA;" with its semicolon matches reads only, so of four reads
// three are dropped and the set command between them is not counted. "FA" also matches the set
// command, whose empty answer becomes "X" and uses up the single count. An empty prefix affects
// answers only, so there a set command stays silent.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultOnTheLine,
    ::testing::Values(
        FaultCase{"Replace", {FaultKind::Replace, "ID", 0, -1, 0, "IDx9;"}, "ID;FA;", "IDx9;FA00014195000;"},
        FaultCase{"LengthenNextOnly", {FaultKind::Lengthen, "ID", 0, 1}, "ID;ID;", "ID009;XID009;"},
        FaultCase{
            "LengthenWithText", {FaultKind::Lengthen, "SM", 0, 1, 0, "99"}, "SM;ID;", "SM1234;99ID009;"},
        FaultCase{"Cut", {FaultKind::Cut, "IF", 0, 1, 10}, "IF;ID;", "IF00014195ID009;"},
        FaultCase{"NoiseText", {FaultKind::Noise, "ID", 0, 1, 0, "~#"}, "ID;ID;", "~#ID009;ID009;"},
        FaultCase{"DropNextThreeReads",
                  {FaultKind::Drop, "FA;", 0, 3},
                  "FA;FA00007000000;FA;FA;FA;ID;",
                  "FA00007000000;ID009;"},
        // A set command matches a named prefix: it counts, and may be given an answer.
        FaultCase{
            "SetCommandCounts", {FaultKind::Lengthen, "FA", 0, 1}, "FA00007000000;FA;", "XFA00007000000;"},
        FaultCase{
            "SetCommandAnswered", {FaultKind::Replace, "FL0", 0, 1, 0, "?;"}, "FL009002;FL;", "?;FL009002;"},
        FaultCase{"SkipThenOne", {FaultKind::Replace, "ID", 1, 1, 0, "?;"}, "ID;ID;ID;", "ID009;?;ID009;"},
        FaultCase{"EmptyMatchEveryAnswer",
                  {FaultKind::Lengthen, "", 0, -1, 0, "!"},
                  "FA00007000000;ID;FA;",
                  "ID009;!FA00007000000;!"},
        FaultCase{"MatchIsAPrefix",
                  {FaultKind::Drop, "MR0 4"},
                  "MR0 42;MR1 42;ID;",
                  "MR1 4200021400000400   ;ID009;"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(Fault, RandomNoiseIsPrintableAndNeverATerminator) {
    RadioSim sim;
    SlaveLine line(sim.devicePath());
    sim.addFault({FaultKind::Noise, "ID", 0, 1, 12});
    line.write("ID;");

    // 12 characters of noise and the 6 of "ID009;" make 18.
    const std::string received = line.read(18);
    ASSERT_EQ(received.size(), 18U);
    EXPECT_EQ(received.substr(12), "ID009;");
    for (const char c : received.substr(0, 12)) {
        EXPECT_TRUE(c >= ' ' && c <= '~' && c != ';') << static_cast<int>(c);
    }
}

TEST(Fault, LateAnswerComesAtLeastItsDelayLater) {
    RadioSim sim;
    SlaveLine line(sim.devicePath());
    sim.addFault({FaultKind::Late, "ID", 0, 1, 300});

    const double asked = RadioSim::now();
    EXPECT_EQ(line.ask("ID;"), "ID009;");
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(RadioSim::now() - asked, 0.3);
}

TEST(Fault, SilenceFromTheMatchingCommandUntilCleared) {
    RadioSim sim;
    SlaveLine line(sim.devicePath());
    sim.addFault({FaultKind::Silence, "MR0 30"});
    // Channel 29 does not match the prefix, so its full answer of 24 characters shows that the
    // fault has not started yet.
    EXPECT_EQ(line.ask("MR0 29;").size(), 24U);

    line.write("MR0 30;MR0 31;FA00007000000;ID;");
    // The count includes MR0 29, so 5 means all four new commands were handled. Clearing the fault
    // earlier would let the remaining ones be answered.
    ASSERT_TRUE(sim.waitForCommands(5, kPatience));
    sim.clearFaults();

    EXPECT_EQ(line.ask("FA;"), "FA00007000000;");  // nothing came meanwhile; the setting still took
    EXPECT_TRUE(sim.faults().empty());
}

TEST(Fault, HangUpAtTheMatchingCommand) {
    RadioSim sim;
    SlaveLine line(sim.devicePath());
    sim.addFault({FaultKind::HangUp, "MR0 30"});
    EXPECT_EQ(line.ask("MR0 29;").size(), 24U);

    line.write("MR0 30;");
    EXPECT_TRUE(line.failsWithin(kPatience));
    // The command that triggers the hang-up is still recorded.
    EXPECT_EQ(sim.commands().back(), "MR0 30;");
}

}  // namespace
}  // namespace radiosim::test
