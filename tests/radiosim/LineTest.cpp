#include "LineSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace radiosim::test {
namespace {

// The simulator and the program's end of its line.
class Line : public ::testing::Test {
protected:
    RadioSim sim;
    SlaveLine line{sim.devicePath()};
};

struct ReadCase {
    const char* command;
    const char* answer;
    std::size_t length;  // the answer length the radio's format fixes
};

TEST_F(Line, ReadCommandsAnswerInTheRadiosLayout) {
    sim.update([](RadioModel& r) { r = DistinctRadio(); });
    const ReadCase cases[] = {
        {"ID;", "ID009;", 6},
        {"FA;", "FA00014195000;", 14},
        {"FB;", "FB00007050000;", 14},
        {"FL;", "FL010007;", 9},
        {"MX;", "MX1;", 4},
        {"SL;", "SL03;", 5},
        {"SH;", "SH17;", 5},
        {"RM;", "RM20025;", 8},
        {"SM;", "SM1234;", 7},
        {"MR0 42;", "MR0 420002130000041109 ;", 24},  // channel, frequency, FM, locked, tone on, tone 09
        {"MR1 42;", "MR1 4200021400000400   ;", 24},  // no tone number: two spaces
        // frequency, five spaces, offset -50, RIT on, XIT off, 0, channel 42, receiving, CW, receive source
        // A, 0, split, tone on, tone 12, 0
        {"IF;", "IF00014195000     -005010042030011120;", 38},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(std::string(c.answer).size(), c.length) << c.command;
        EXPECT_EQ(line.ask(c.command), c.answer);
    }
}

TEST_F(Line, SetCommandsInOneWriteAnswerNothingAndChangeTheRadio) {
    line.write("FA00030000000;MD5;RT1;MC-07;ID;");

    EXPECT_EQ(line.readAnswer(), "ID009;");
    const RadioModel radio = sim.state();
    EXPECT_EQ(radio.freqA, 30000000);
    EXPECT_EQ(radio.mode, 5);
    EXPECT_EQ(radio.rit, 1);
    EXPECT_EQ(radio.channel, 7);
}

TEST_F(Line, RefusedCommandsAnswerQuestionMarkInTurn) {
    const RadioModel before = sim.state();
    line.write("XX;FA123;MD0;ID;");

    EXPECT_EQ(line.read(12), "?;?;?;ID009;");
    EXPECT_EQ(sim.state(), before);
}

TEST_F(Line, ReceiveSourceSetsBothTransmitSourceOnlyItself) {
    // Position 31 is the receive source while receiving, position 33 the split flag.
    const std::string onB = line.ask("FR1;IF;");
    EXPECT_EQ(onB.substr(30, 3), "100");
    EXPECT_EQ(sim.state().txSource, 1);

    const std::string split = line.ask("FT2;IF;");
    EXPECT_EQ(split.substr(30, 3), "101");
    EXPECT_EQ(sim.state().txSource, 2);

    const std::string back = line.ask("FR0;IF;");
    EXPECT_EQ(back.substr(30, 3), "000");
    EXPECT_EQ(sim.state().txSource, 0);
}

TEST_F(Line, MemoryWriteThenReadGivesTheHalvesBack) {
    line.write("MW0 050003000000020001 ;MW1 050003000500030100 ;");

    EXPECT_EQ(line.ask("MR0 05;"), "MR0 050003000000020001 ;");
    EXPECT_EQ(line.ask("MR1 05;"), "MR1 0500030005000301   ;");  // tone number 00: two spaces
}

TEST_F(Line, LogKeepsEveryCommandInArrivalOrder) {
    const double before = RadioSim::now();
    line.write("FA;MW0 050003000000020001 ;X");
    line.write("X;F");
    line.write("B;");
    ASSERT_TRUE(sim.waitForCommands(4, kPatience));
    const double after = RadioSim::now();

    EXPECT_EQ(sim.commands(), (std::vector<std::string>{"FA;", "MW0 050003000000020001 ;", "XX;", "FB;"}));
    const std::vector<LoggedCommand> log = sim.log();
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_GE(log[i].time, i == 0 ? before : log[i - 1].time);
        EXPECT_LE(log[i].time, after);
    }
    sim.clearLog();
    EXPECT_TRUE(sim.commands().empty());
    EXPECT_FALSE(sim.waitForCommands(1, 0.05));
}

// The program's port is the only one open: closing it must not hang up the simulator's side.
TEST(Reconnect, ClosingAndReopeningThePortFindsTheRadioStillAnswering) {
    RadioSim sim;
    for (int round = 0; round < 3; ++round) {
        SlaveLine program(sim.devicePath());
        const std::string frequency = "0000700000" + std::to_string(round);
        EXPECT_EQ(program.ask("FA" + frequency + ";FA;"), "FA" + frequency + ";");
    }
    EXPECT_EQ(sim.commands().size(), 6U);
}

TEST_F(Line, HangUpMakesTheLineFail) {
    EXPECT_EQ(line.ask("ID;"), "ID009;");
    sim.hangUp();

    EXPECT_TRUE(line.failsWithin(kPatience));
    EXPECT_THROW(line.write("ID;"), std::system_error);
}

TEST_F(Line, UnsolicitedTextArrivesUnasked) {
    sim.sendUnsolicited("IF;");
    sim.frontPanel("send \"MR0 ;\"");

    EXPECT_EQ(line.read(8), "IF;MR0 ;");
}

TEST(LinkPath, LinksThePtyWhileTheSimulatorRuns) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("radiosim-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path link = folder / "radio";
    std::filesystem::create_symlink("/nonexistent", link);  // a stale link from an earlier run
    {
        RadioSim sim(Options{.linkPath = link.string()});
        EXPECT_EQ(sim.devicePath(), link.string());
        SlaveLine line(link.string());
        EXPECT_EQ(line.ask("ID;"), "ID009;");
    }
    EXPECT_FALSE(std::filesystem::is_symlink(link));

    std::ofstream(link) << "not a link";
    EXPECT_THROW(RadioSim(Options{.linkPath = link.string()}), std::system_error);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace radiosim::test
