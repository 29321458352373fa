// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace radiosim::test {
namespace {

// Sends operator lines to a RadioSim through frontPanel() and checks the reply together with the
// radio state, fault list or log that it leaves. Two parameterized suites hold the tables:
// PanelLine pairs an accepted line with the change it must make, and PanelError lists lines that
// must be refused without effect. The plain tests after them cover faults, the displays, the log
// and replugging; the last two also open the device as a SlaveLine, because they need commands
// that come over the line. Each test builds its own RadioSim, so no state passes between them.
struct PanelCase {
    const char* line;
    std::function<void(RadioModel&)> change;  // what the line must do to the radio
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PanelCase's namespace.
// Without it a failing case would be shown as raw bytes instead of its line.
void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.line;
}

class PanelLine : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelLine, ChangesTheRadio) {
    RadioSim sim;
    // The change is applied to a copy of the starting state, and whole models are compared. So
    // "rit on" must set rit to 1 and also leave the rest as it was.
    RadioModel expected = sim.state();
    GetParam().change(expected);

    EXPECT_EQ(sim.frontPanel(GetParam().line), "ok");
    EXPECT_EQ(sim.state(), expected);
}

// The table mixes spellings on purpose: commas inside a number, capitals, a mode by name or by
// number. "rx mem" sets both sources to 2, while "tx b" changes the transmit source alone.
INSTANTIATE_TEST_SUITE_P(
    FrontPanel, PanelLine,
    ::testing::Values(PanelCase{"vfoa 14,250,000", [](RadioModel& r) { r.freqA = 14250000; }},
                      PanelCase{"vfob 7074000", [](RadioModel& r) { r.freqB = 7074000; }},
                      PanelCase{"mode cw-r", [](RadioModel& r) { r.mode = 7; }},
                      PanelCase{"MODE 8", [](RadioModel& r) { r.mode = 8; }},
                      PanelCase{"rit on", [](RadioModel& r) { r.rit = 1; }},
                      PanelCase{"xit 1", [](RadioModel& r) { r.xit = 1; }},
                      PanelCase{"offset -120", [](RadioModel& r) { r.ritOffset = -120; }},
                      PanelCase{"rx mem", [](RadioModel& r) { r.rxSource = r.txSource = 2; }},
                      PanelCase{"tx b", [](RadioModel& r) { r.txSource = 1; }},
                      PanelCase{"channel 42", [](RadioModel& r) { r.channel = 42; }},
                      PanelCase{"transmit on", [](RadioModel& r) { r.transmitting = 1; }},
                      PanelCase{"tone on", [](RadioModel& r) { r.tone = 1; }},
                      PanelCase{"tonenumber 12", [](RadioModel& r) { r.toneNumber = 12; }},
                      PanelCase{"smeter 1234", [](RadioModel& r) { r.sMeter = 1234; }},
                      PanelCase{"meter 30", [](RadioModel& r) { r.meterLevel = 30; }},
                      PanelCase{"meterselect alc", [](RadioModel& r) { r.meterSelection = 3; }},
                      PanelCase{"filter 10 7",
                                [](RadioModel& r) {
                                    // The first number goes to filter883 and the second to
                                    // filter455; 10 and 7 differ so that a swap would show.
                                    r.filter883 = 10;
                                    r.filter455 = 7;
                                }},
                      PanelCase{"api on", [](RadioModel& r) { r.api = 1; }},
                      PanelCase{"slope 3 17",
                                [](RadioModel& r) {
                                    r.slopeLow = 3;
                                    r.slopeHigh = 17;
                                }},
                      PanelCase{"model 8", [](RadioModel& r) { r.modelNumber = 8; }},
                      PanelCase{"memory 5 tx 30,000,000 usb off on 8",
                                [](RadioModel& r) {
                                    // Channel 5, half 1 for transmit. The values follow
                                    // MemoryHalf's order: frequency, mode (usb is 2), lockout off,
                                    // tone on, tone number 8.
                                    r.memory[5][1] = {30000000, 2, 0, 1, 8};
                                }},
                      PanelCase{"memory 0 rx 0 0 0 0 0", [](RadioModel& r) { r.memory[0][0] = {}; }}));

class PanelError : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelError, GivesOneLineAndChangesNothing) {
    RadioSim sim;
    const RadioModel before = sim.state();

    const std::string reply = sim.frontPanel(GetParam());
    // Replies such as the fault list span several lines, but an error must fit on one.
    EXPECT_TRUE(reply.starts_with("error: ")) << reply;
    EXPECT_EQ(reply.find('\n'), std::string::npos) << reply;
    EXPECT_EQ(sim.state(), before);
    // Faults are read apart from the radio state, so they need their own check: "fault drop
    // count=x" goes wrong only at its last word and must not leave a fault behind.
    EXPECT_TRUE(sim.faults().empty());
}

// Covers unknown words, missing and surplus arguments, text where a number belongs, values just
// past a limit such as channel 100 and -1, and a quote that is never closed.
INSTANTIATE_TEST_SUITE_P(FrontPanel, PanelError,
                         ::testing::Values("bogus", "vfoa", "vfoa abc", "vfoa 1 2", "vfoa ,5", "vfoa 1e6",
                                           "vfoa 999999999999", "mode 0", "mode none", "mode xyz",
                                           "rit maybe", "offset 9991", "channel 100", "channel -1", "rx c",
                                           "slope 21 0", "smeter -1", "tonenumber 39", "tone on 12",
                                           "memory 100", "memory 5 rx 1", "memory 5 both 1 2 0 0 1",
                                           "fault nonsense", "fault drop when=FA", "fault drop count=x",
                                           "fault silence match=\"MR0 30", "log purge", "plug in"));

TEST(FrontPanel, FaultLinesAddAndClearFaults) {
    RadioSim sim;
    // The quotes keep "MR0 30" together as one value despite its space.
    EXPECT_EQ(sim.frontPanel("fault silence match=\"MR0 30\" skip=2"), "ok");
    EXPECT_EQ(sim.frontPanel("fault replace match=ID text=IDx9; count=1"), "ok");
    EXPECT_EQ(sim.frontPanel("fault hangup"), "ok");

    // The fields stand in the order kind, match, skip, count, amount, text. Those left out take
    // their defaults, which the listing below spells out, such as count=-1.
    EXPECT_EQ(sim.faults(), (std::vector<Fault>{{FaultKind::Silence, "MR0 30", 2},
                                                {FaultKind::Replace, "ID", 0, 1, 0, "IDx9;"},
                                                {FaultKind::HangUp}}));
    // Entries are numbered from 1 in the order they were added, and no newline follows the last.
    EXPECT_EQ(sim.frontPanel("faults"),
              "1: silence match=\"MR0 30\" skip=2 count=-1 amount=0 text=\"\"\n"
              "2: replace match=\"ID\" skip=0 count=1 amount=0 text=\"IDx9;\"\n"
              "3: hangup match=\"\" skip=0 count=-1 amount=0 text=\"\"");
    EXPECT_EQ(sim.frontPanel("fault clear"), "ok");
    EXPECT_TRUE(sim.faults().empty());
}

TEST(FrontPanel, ShowsTheRadio) {
    RadioSim sim;
    sim.update([](RadioModel& r) { r = DistinctRadio(); });
    RadioModel radio = sim.state();

    // Channel 42's receive half comes first, then its transmit half, in the same text that
    // Answer() gives for the MR commands.
    EXPECT_EQ(sim.frontPanel("memory 42"), Answer(radio, "MR0 42;") + "\n" + Answer(radio, "MR1 42;"));
    const std::string state = sim.frontPanel("state");
    EXPECT_NE(state.find("VFO A 14,195,000 Hz, VFO B 7,050,000 Hz, mode cw"), std::string::npos) << state;
    EXPECT_TRUE(state.ends_with("status " + Answer(radio, "IF;"))) << state;
    // The panel lines sent just before this are not logged.
    EXPECT_EQ(sim.frontPanel("log"), "log is empty");
    EXPECT_EQ(sim.frontPanel("  "), "");
}

TEST(FrontPanel, LogShowsCommandsWithTheirTimes) {
    RadioSim sim;
    SlaveLine line(sim.devicePath());
    line.write("FA;ID;");
    // write() can return before the simulator has read the text. Waiting for both commands makes
    // the log[0] and log[1] accesses below valid.
    ASSERT_TRUE(sim.waitForCommands(2, kPatience));

    const std::vector<LoggedCommand> log = sim.log();
    // The panel must print times exactly as std::to_string does, with six decimals.
    EXPECT_EQ(sim.frontPanel("log"),
              std::to_string(log[0].time) + " FA;\n" + std::to_string(log[1].time) + " ID;");
    EXPECT_EQ(sim.frontPanel("log clear"), "ok");
    EXPECT_TRUE(sim.log().empty());
}

// `plug` is replug(): after a hang-up and while the line is up alike, the old port fails and the device
// it names answers.
TEST(FrontPanel, PlugGivesAFreshLineAndNamesItsDevice) {
    RadioSim sim;
    SlaveLine first(sim.devicePath());
    EXPECT_EQ(first.ask("ID;"), "ID009;");
    EXPECT_EQ(sim.frontPanel("hangup"), "ok");
    EXPECT_TRUE(first.failsWithin(kPatience));

    const std::string device = sim.frontPanel("plug");
    // "plug" replies with the device path instead of "ok", so the reply can be opened directly.
    EXPECT_EQ(device, sim.devicePath());
    SlaveLine second(device);
    EXPECT_EQ(second.ask("ID;"), "ID009;");

    // No hang-up comes first this time, so the second port is still up when the line is plugged in
    // again.
    const std::string again = sim.frontPanel("PLUG");
    EXPECT_EQ(again, sim.devicePath());
    EXPECT_TRUE(second.failsWithin(kPatience));
    SlaveLine third(again);
    EXPECT_EQ(third.ask("ID;"), "ID009;");
    // One "ID;" went through each of the three ports, so the log has to survive both replugs.
    EXPECT_EQ(sim.commands().size(), 3U);
}

}  // namespace
}  // namespace radiosim::test
