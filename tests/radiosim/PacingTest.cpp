// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSupport.h"

#include <gtest/gtest.h>

namespace radiosim::test {
namespace {

// Checks that a RadioSim with a baud rate or an answer latency takes at least the time a real line
// would. The tests compare clock readings around reads and writes with the arrival times in the
// simulator's log. They set lower bounds only, since a busy machine may add delay.
constexpr int kBaud = 1200;
// 10 / 1200 is about 8.33 ms.
constexpr double kCharacter = 10.0 / kBaud;  // seconds per character at 10 bits
constexpr double kRounding = 1e-6;

TEST(Pacing, CommandArrivesAndAnswerLeavesAtTheWireRate) {
    RadioSim sim(Options{.baud = kBaud});
    SlaveLine line(sim.devicePath());

    const double sent = RadioSim::now();
    line.write("IF;");
    EXPECT_EQ(line.read(38).size(), 38U);
    const double received = RadioSim::now();

    const double arrived = sim.log().at(0).time;
    // Three characters take 25 ms; the 38 of the answer take about 317 ms.
    EXPECT_GE(arrived - sent, 3 * kCharacter - kRounding);
    EXPECT_GE(received - arrived, 38 * kCharacter - kRounding);
}

TEST(Pacing, CommandsInOneWriteArriveOneAfterAnother) {
    RadioSim sim(Options{.baud = kBaud});
    SlaveLine line(sim.devicePath());
    line.write("FA;FB;MW0 050003000000020001 ;");
    ASSERT_TRUE(sim.waitForCommands(3, kPatience));

    const std::vector<LoggedCommand> log = sim.log();
    EXPECT_GE(log[1].time - log[0].time, 3 * kCharacter - kRounding);
    // A command is logged once its last character is in, so the 24 characters of MW0 put 200 ms
    // between the entries.
    EXPECT_GE(log[2].time - log[1].time, 24 * kCharacter - kRounding);
}

TEST(Pacing, AnAnswerWaitsForTheOneBeforeIt) {
    RadioSim sim(Options{.baud = kBaud});
    SlaveLine line(sim.devicePath());
    line.write("IF;IF;");
    EXPECT_EQ(line.read(76).size(), 76U);
    const double received = RadioSim::now();

    // Two answers of 38 characters cannot overlap.
    EXPECT_GE(received - sim.log().at(0).time, 76 * kCharacter - kRounding);
}

TEST(Pacing, AnswerStartsAfterTheLatency) {
    RadioSim sim(Options{.answerLatencyMs = 200});
    SlaveLine line(sim.devicePath());
    EXPECT_EQ(line.ask("ID;"), "ID009;");

    EXPECT_GE(RadioSim::now() - sim.log().at(0).time, 0.2);
}

}  // namespace
}  // namespace radiosim::test
