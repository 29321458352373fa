// SPDX-License-Identifier: GPL-3.0-or-later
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

// A folder of its own for a link, as the adapter's udev name; removed with what is left in it.
class LinkFolder {
public:
    explicit LinkFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~LinkFolder() { std::filesystem::remove_all(path); }

    bool empty() const { return std::filesystem::is_empty(path); }

    const std::filesystem::path path;
};

// Unplugged and plugged in again, round after round: each time the old port fails, the same path leads to
// a line that answers, and the radio, its faults and its log are as they were.
TEST(Replug, HungUpLineComesBackAtTheSamePathWithTheRadioAsItWas) {
    const LinkFolder folder("radiosim-replug");
    const std::string link = (folder.path / "radio").string();
    {
        RadioSim sim(Options{.linkPath = link});
        sim.update([](RadioModel& r) { r.freqA = 7074000; });
        sim.addFault({FaultKind::Replace, "ID", 0, -1, 0, "IDx9;"});
        std::vector<std::string> sent;
        std::string frequency = "00007074000";
        for (int round = 0; round < 3; ++round) {
            SlaveLine line(link);
            EXPECT_EQ(line.ask("FA;"), "FA" + frequency + ";") << "round " << round;
            frequency = "0001400000" + std::to_string(round);
            EXPECT_EQ(line.ask("FA" + frequency + ";ID;"), "IDx9;");
            sent.insert(sent.end(), {"FA;", "FA" + frequency + ";", "ID;"});

            sim.hangUp();
            EXPECT_TRUE(line.failsWithin(kPatience));
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
            sim.replug();
            EXPECT_THROW(line.write("ID;"), std::system_error);  // the old port stays dead
            EXPECT_EQ(sim.devicePath(), link);
        }
        EXPECT_EQ(sim.state().freqA, 14000002);
        EXPECT_EQ(sim.commands(), sent);
        EXPECT_EQ(sim.faults().size(), 1U);
    }
    EXPECT_TRUE(folder.empty());  // the link is gone, and no stand-in was left behind
}

struct ReplugCase {
    const char* name;
    bool linked;
    int answerLatencyMs;
};

// Plugging in a line that is still up pulls it out first; the device path then leads to the new line,
// which keeps the line's options.
TEST(Replug, LineThatIsUpFailsFirst) {
    const LinkFolder folder("radiosim-replug-up");
    const ReplugCase cases[] = {{"linked", true, 0}, {"pty alone, latency", false, 150}};
    for (const ReplugCase& c : cases) {
        SCOPED_TRACE(c.name);
        RadioSim sim(Options{.answerLatencyMs = c.answerLatencyMs,
                             .linkPath = c.linked ? (folder.path / "radio").string() : ""});
        SlaveLine old(sim.devicePath());
        EXPECT_EQ(old.ask("FA00007000000;ID;"), "ID009;");

        sim.replug();
        EXPECT_TRUE(old.failsWithin(kPatience));
        SlaveLine fresh(sim.devicePath());
        const double asked = RadioSim::now();
        EXPECT_EQ(fresh.ask("FA;"), "FA00007000000;");
        EXPECT_GE(RadioSim::now() - asked, c.answerLatencyMs / 1000.0);
        EXPECT_EQ(sim.commands(), (std::vector<std::string>{"FA00007000000;", "ID;", "FA;"}));
    }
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
