// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "LinkRig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>

namespace {

using radiosim::Fault;
using radiosim::FaultKind;
using Strings = std::vector<std::string>;

// Waits until the radio's unsolicited text has reached the port's buffer.
void waitForBuffered(SerialPort& port, int count) {
    // Giving up after 200 rounds turns text that does not arrive into a failed expectation in the
    // caller instead of a hang.
    for (int i = 0; i < 200 && port.bufferedCount() < count; ++i) {
        port.waitForInput(10);
    }
}

TEST(ConnectRadioTest, IdentifiesTheRadioAndReadsTheSlopeTune) {
    LinkRig rig;
    // The slopes are set before connecting because the connection itself reads them.
    rig.sim.update([](radiosim::RadioModel& radio) {
        radio.slopeLow = 7;
        radio.slopeHigh = 20;
    });
    rig.connect();

    EXPECT_EQ(rig.sent(), (Strings{"ID;", "SL;", "SH;"}));
    EXPECT_EQ(rig.dialogs.messages(), QStringList{"Radio Model Tavik Located!"});
    EXPECT_EQ(rig.dialogs.titles(), QStringList{"RADIO"});
    EXPECT_EQ(rig.state.LinkUp, 1);
    // The two slope ends are read and reported one at a time, with a dash for the end that the
    // report does not carry: 7 first, then 20.
    EXPECT_EQ(rig.events.calls, (Strings{"Link Linked", "Filters slope 7 -", "Filters slope - 20"}));
    EXPECT_EQ(rig.link.report().device, rig.sim.devicePath());
    EXPECT_EQ(rig.link.report().settings, "4800,N,8,1");
    EXPECT_EQ(rig.state.SlopeLow, 7);
    EXPECT_EQ(rig.state.SlopeHigh, 20);
    EXPECT_EQ(rig.state.LastConnectFailed, 0);
    EXPECT_EQ(rig.state.LinkBusy, 0);
    EXPECT_EQ(rig.state.ErrorCount, 0);
}

TEST(ConnectRadioTest, LowersDtrBeforeAnythingIsSentAndRaisesRts) {
    LinkRig rig;
    rig.connect();
    const std::vector<ModemLineRecorder::LineChange> changes = rig.port.changes();
    ASSERT_FALSE(changes.empty());
    // DTR keys the transmitter, so the first line change must be DTR going off; a command sent
    // with it raised would go out while transmitting.
    EXPECT_EQ(changes.front().line, ModemLineRecorder::LineChange::Line::Dtr);
    EXPECT_FALSE(changes.front().on);
    EXPECT_EQ(rig.port.writtenWhileKeyed, 0u);
    EXPECT_FALSE(rig.port.dtr());
    // RTS may be raised at any point in the connection; its place among the changes is not
    // checked.
    const bool rtsOn = std::any_of(changes.begin(), changes.end(), [](const auto& change) {
        return change.line == ModemLineRecorder::LineChange::Line::Rts && change.on;
    });
    EXPECT_TRUE(rtsOn);
}

TEST(ConnectRadioTest, AnotherModelIsNotLinkedAndShowsNothing) {
    LinkRig rig;
    rig.sim.update([](radiosim::RadioModel& radio) { radio.modelNumber = 8; });
    rig.connect();
    // A well-formed answer from another model ends the exchange at once: the slopes are not asked
    // for, and the busy flag must still be released.
    EXPECT_EQ(rig.sent(), Strings{"ID;"});
    EXPECT_TRUE(rig.dialogs.messages().isEmpty());
    EXPECT_EQ(rig.state.LinkUp, 0);
    EXPECT_FALSE(rig.events.radioMenu);
    EXPECT_EQ(rig.link.report().state, LinkState::NotFound);
    EXPECT_EQ(rig.state.LinkBusy, 0);
}

TEST(ConnectRadioTest, AnAnswerOfTheWrongLengthIsNoRadio) {
    // Shortens the wait for a reply, which the silent case has to sit out in full.
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    struct Case {
        const char* name;
        Fault fault;
    };
    // The length is checked before the content: one character too many or an answer cut short
    // counts as no radio, exactly like silence.
    for (const Case& c : {Case{"silent", EveryAnswer(FaultKind::Drop, "ID;")},
                          Case{"one character too many", NextAnswer(FaultKind::Lengthen, "ID;", 0, "X")},
                          Case{"cut short", NextAnswer(FaultKind::Cut, "ID;", 5)}}) {
        LinkRig rig;
        rig.sim.addFault(c.fault);
        rig.connect();
        EXPECT_EQ(rig.dialogs.messages(), QStringList{"Radio not found!"}) << c.name;
        EXPECT_EQ(rig.dialogs.titles(), QStringList{"Radio"}) << c.name;
        EXPECT_EQ(rig.state.LinkUp, 0) << c.name;
        EXPECT_FALSE(rig.events.radioMenu) << c.name;
        EXPECT_EQ(rig.link.report().state, LinkState::NotFound) << c.name;
    }
}

TEST(ConnectRadioTest, AModelNumberThatIsNotANumberIsAnInitialisationError) {
    LinkRig rig;
    // ID0A9; has the six characters of a proper answer, so it passes the length check and fails
    // only when 0A9 is read as a number. That is why the outcome is error 8 and not "Radio not
    // found!".
    rig.sim.addFault(NextAnswer(FaultKind::Replace, "ID;", 0, "ID0A9;"));
    rig.connect();
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    const QString text = rig.dialogs.messages().front();
    EXPECT_TRUE(text.startsWith("Comm Initialization Error 8\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(rig.sim.devicePath()))) << text.toStdString();
    EXPECT_TRUE(text.contains("0A9")) << text.toStdString();
    EXPECT_EQ(rig.dialogs.titles(), QStringList{"Tavik"});
    EXPECT_EQ(rig.state.LastConnectFailed, -1);
    EXPECT_EQ(rig.state.LinkUp, 0);
    EXPECT_EQ(rig.state.LinkBusy, 0);
}

TEST(ConnectRadioTest, PortFailuresNameTheDeviceAndTheReason) {
    struct Case {
        const char* name;
        std::string device;
        CommParams params;
        const char* first;
        const char* reason;
    };
    LinkRig rig;
    QtSerialPort other;  // another program holding the port
    // An empty result from open means success. The port stays open through the loop below, so the
    // busy case finds its device taken.
    ASSERT_FALSE(other.open(rig.sim.devicePath(), "4800,N,8,1").has_value());
    // A device nobody else holds, which leaves the settings as the one reason for its case to
    // fail.
    LinkRig free;
    // The third value is the data bits index: 0 stands for four bits, where the 4 in the other
    // cases stands for eight.
    const CommParams fourDataBits{kNamedDevicePort, 5, 0, 0, 2};
    for (Case c : {Case{"missing", "/dev/tavik-no-such-port", CommParams{kNamedDevicePort, 5, 4, 0, 2},
                        "Comm Initialization Error 1\n", "no such device"},
                   Case{"busy", rig.sim.devicePath(), CommParams{kNamedDevicePort, 5, 4, 0, 2},
                        "Comm Initialization Error 2\n", "another program"},
                   Case{"settings refused", free.sim.devicePath(), fourDataBits, "Comm Initialization Error ",
                        "settings"},
                   Case{"no device configured", "", CommParams{kNamedDevicePort, 5, 4, 0, 2},
                        "Comm Initialization Error 1\n", "no serial device"}}) {
        // A fresh rig for each case keeps boxes and state from carrying over. ConnectRadio is
        // called directly because the rig's own connect() would use its simulator's device.
        LinkRig target;
        target.link.ConnectRadio(c.params, c.device);
        ASSERT_EQ(target.dialogs.messages().size(), 1) << c.name;
        const std::string text = target.dialogs.messages().front().toStdString();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // text begins with the expected words.
        EXPECT_EQ(text.rfind(c.first, 0), 0u) << c.name << ": " << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find(c.device.empty() ? "(no device)" : c.device), std::string::npos) << c.name;
        EXPECT_EQ(target.state.LastConnectFailed, -1) << c.name;
        EXPECT_EQ(target.state.LinkBusy, 0) << c.name;
        // NoPort means the device could not be opened, unlike NotFound, where the port worked but
        // no suitable radio answered.
        EXPECT_EQ(target.link.report().state, LinkState::NoPort) << c.name;
        EXPECT_EQ(target.link.report().reason.find(c.reason) != std::string::npos, true) << c.name;
    }
}

// A slope answer that does not come, or is not one, counts an error; the radio stays linked.
TEST(ConnectRadioTest, NoSlopeAnswerCountsAnErrorAndKeepsTheLink) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    // No answer, a garbled one, and SL25;, which has the form of an answer but is not accepted,
    // must all end the same way.
    for (const Fault& fault : {EveryAnswer(FaultKind::Drop, "SL;"), NextAnswer(FaultKind::Noise, "SL;", 1),
                               NextAnswer(FaultKind::Replace, "SL;", 0, "SL25;")}) {
        LinkRig rig;
        rig.sim.addFault(fault);
        rig.connect();
        // The first slope failure ends the reading, so SH; is not sent and one error is counted
        // instead of two.
        EXPECT_EQ(rig.sent(), (Strings{"ID;", "SL;"}));
        EXPECT_EQ(rig.dialogs.messages(), (QStringList{"Radio Model Tavik Located!", "Communication error!"}));
        EXPECT_EQ(rig.dialogs.titles().back(), "Comms");
        EXPECT_EQ(rig.state.ErrorCount, 1);
        EXPECT_EQ(rig.state.LinkUp, 1);
        EXPECT_EQ(rig.state.LinkBusy, 0);
        // A failed reading must not reach the interface as a slope of 0.
        EXPECT_EQ(std::count(rig.events.calls.begin(), rig.events.calls.end(), "Filters slope 0 -"), 0);
    }
}

TEST(ConnectRadioTest, ReconnectsAndRecoversAfterFailures) {
    LinkRig rig;
    // Six characters with abc for the number: the length passes, the number does not, and the
    // connection fails with -1.
    rig.sim.addFault(NextAnswer(FaultKind::Replace, "ID;", 0, "IDabc;"));
    rig.connect();
    ASSERT_EQ(rig.state.LastConnectFailed, -1);
    // A radio of another model after a failed connection: the link must come free again ...
    rig.sim.update([](radiosim::RadioModel& radio) { radio.modelNumber = 8; });
    rig.connect();
    EXPECT_EQ(rig.state.LinkBusy, 0);
    // ... so that the next connection does not wait for ever.
    rig.sim.update([](radiosim::RadioModel& radio) { radio.modelNumber = 9; });
    rig.connect();
    EXPECT_EQ(rig.state.LinkUp, 1);
    EXPECT_EQ(rig.state.LastConnectFailed, 0);
    EXPECT_EQ(rig.state.LinkBusy, 0);
    // The log runs over all three connections: one ID; for each, and the slopes only for the last,
    // which found the right model.
    EXPECT_EQ(rig.sent(), (Strings{"ID;", "ID;", "ID;", "SL;", "SH;"}));
}

TEST(ConnectRadioTest, SetsTheLastStatusTimeTenSecondsBack) {
    LinkRig rig;
    // With the clock stopped, the time the connection stores and the time computed below come from
    // the same instant.
    rig.clock.freeze();
    rig.connect();
    // The stored time is in rounded whole seconds: at 100.6 it would be 91. Lying ten seconds
    // back, it makes a status poll due on the next pass.
    EXPECT_EQ(rig.state.LastStatusTime, std::lround(rig.clock.seconds() - 10));
}

TEST(WaitReplyTest, ReturnsEverythingBufferedOnceEnoughArrived) {
    LinkRig rig;
    rig.connectQuietly();
    rig.sim.sendUnsolicited("ABCDEFG");
    // All seven characters must be in before the call; WaitReply asks for five and could otherwise
    // return with five or six.
    waitForBuffered(rig.port, 7);
    std::string reply = "old";
    EXPECT_EQ(rig.link.WaitReply(5, reply), 7);
    EXPECT_EQ(reply, "ABCDEFG");
    EXPECT_EQ(rig.link.ReadInput(), "");
}

TEST(WaitReplyTest, ATimeOutLeavesWhatArrivedForTheNextRead) {
    LinkRig rig;
    rig.connectQuietly();
    rig.sim.sendUnsolicited("ABC");
    waitForBuffered(rig.port, 3);
    // The time-out falls on the call's whole second plus one: at x.49 that is 0.51 s away.
    const double now = rig.clock.seconds();
    // At 12.80 this advances by 0.69 to 13.49, and the time-out falls at 14, 0.51 s later. The
    // added second keeps the step forward whatever the fraction was.
    rig.clock.advance(std::floor(now) + 0.49 - now + 1.0);
    std::string reply = "old";
    // Real elapsed time is measured on a separate clock, as the rig's own has just been moved. The
    // 500 ms limit leaves 10 ms of slack below the expected 0.51 s.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.link.WaitReply(5, reply), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // A time-out returns 0 and leaves the caller's string untouched, so the return value must be
    // checked before the reply is used.
    EXPECT_EQ(reply, "old");
    EXPECT_EQ(rig.link.ReadInput(), "ABC");
}

TEST(WaitReplyTest, AClosedLineIsAFailure) {
    LinkRig rig;
    rig.connectQuietly();
    rig.sim.hangUp();
    std::string reply;
    // Both calls are inside the block because the dead line may be noticed on the write or on the
    // wait; either way the caller gets a LinkFailure.
    EXPECT_THROW(
        {
            rig.link.SendCommand("IF;");
            rig.link.WaitReply(38, reply);
        },
        LinkFailure);
}

TEST(CommErrorTest, TheTenthErrorStopsTheLink) {
    LinkRig rig;
    rig.connectQuietly();
    // Nine errors are the most the link survives: it is still up after them, and the next call
    // takes it down.
    for (int i = 1; i <= 9; ++i) {
        rig.link.CommError();
    }
    EXPECT_EQ(rig.state.LinkUp, 1);
    EXPECT_TRUE(rig.events.radioMenu);
    rig.link.CommError();
    EXPECT_EQ(rig.state.LinkUp, 0);
    EXPECT_FALSE(rig.events.radioMenu);
    EXPECT_EQ(rig.link.report().state, LinkState::Stopped);
    // Every error shows its box, including the tenth, which also stops the link.
    EXPECT_EQ(rig.dialogs.messages().size(), 10);
    EXPECT_EQ(rig.dialogs.messages().back(), "Communication error!");
    // Connecting again starts the count afresh.
    rig.connect();
    EXPECT_EQ(rig.state.ErrorCount, 0);
    EXPECT_EQ(rig.state.LinkUp, 1);
}

TEST(DelayTest, CalibrationThatMeasuresNoTimeGivesOneHundred) {
    LinkRig rig;
    // With the clock frozen the calibration sees no time pass and settles on the fixed 100; with
    // it running the factor must come out higher.
    rig.clock.freeze();
    rig.link.CalibrateDelay();
    EXPECT_EQ(rig.state.DelayFactor, 100);
    rig.clock.thaw();
    rig.link.CalibrateDelay();
    EXPECT_GT(rig.state.DelayFactor, 100);
}

// An unplugged adapter: the pass that meets the dead line closes the port and reports it once; the
// requests it had not reached stay pending; no pass touches the line until it is back.
TEST(LostLineTest, AHangUpClosesThePortAndKeepsThePendingRequests) {
    LinkRig rig;
    rig.connectQuietly();
    rig.state.pending.SetFreqARequest = 14000000;
    rig.state.pending.RxVfoRequest = cat::Source::VfoB;
    rig.sim.hangUp();
    ServiceRadio(rig.link);
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.state.LinkUp, 0);
    EXPECT_EQ(rig.state.LinkBusy, 0);
    // A request may be dropped only after it was sent, so both survive the pass that found the
    // line dead.
    EXPECT_EQ(rig.state.pending.SetFreqARequest, 14000000);
    EXPECT_EQ(rig.state.pending.RxVfoRequest, cat::Source::VfoB);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    ASSERT_EQ(rig.events.reports.size(), 1u);
    EXPECT_EQ(rig.events.reports.back().state, LinkState::LineLost);
    EXPECT_EQ(rig.events.reports.back().device, rig.sim.devicePath());
    EXPECT_NE(rig.events.reports.back().reason.find("hung up"), std::string::npos);

    // The second pass finds the link down and must add no report to the one already made.
    ServiceRadio(rig.link);
    EXPECT_EQ(rig.events.reports.size(), 1u);
}

// The reconnection after a lost line shows no boxes: while the device is away it stays lost; once it is
// back the radio is identified again and the pending requests go out with the next pass.
TEST(LostLineTest, ReconnectsSilentlyOnceTheDeviceIsBack) {
    // Declared before the rig, so the folder is removed after the rig that uses a path inside it.
    QTemporaryDir folder;
    radiosim::Options options;
    // A path of the test's own choosing lets the same name lead to the device again after the
    // replug.
    options.linkPath = folder.filePath("radio").toStdString();
    LinkRig rig(options);
    rig.connectQuietly();
    rig.state.pending.ModeRequest = cat::Mode::FskR;
    rig.sim.hangUp();
    ServiceRadio(rig.link);
    ASSERT_TRUE(rig.link.lineLost());

    // The device is still away: the attempt must fail quietly, leaving the line lost so that a
    // later one can succeed.
    rig.link.Reconnect();
    EXPECT_TRUE(rig.link.lineLost());
    EXPECT_FALSE(rig.port.isOpen());

    rig.sim.replug();
    rig.clearLog();
    rig.link.Reconnect();
    EXPECT_EQ(rig.link.report().state, LinkState::Linked);
    EXPECT_EQ(rig.state.LinkUp, 1);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    ServiceRadio(rig.link);
    // One pass sends the kept mode request (MD9; for FskR) and then the status poll IF;, which is
    // due because connecting sets the last status time back.
    EXPECT_EQ(rig.sent(), (Strings{"ID;", "SL;", "SH;", "MD9;", "IF;"}));
}

// A device back but a radio that does not identify itself yet (still switched off): the port is given
// up again and the next check tries once more.
TEST(LostLineTest, ADeviceWithoutItsRadioIsTriedAgain) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    QTemporaryDir folder;
    radiosim::Options options;
    options.linkPath = folder.filePath("radio").toStdString();
    LinkRig rig(options);
    rig.connectQuietly();
    rig.sim.hangUp();
    ServiceRadio(rig.link);
    // The fault is in place before the device returns, so the port opens but the identification
    // goes unanswered.
    rig.sim.addFault(EveryAnswer(FaultKind::Drop, "ID;"));
    rig.sim.replug();
    rig.link.Reconnect();
    // The state stays lost instead of becoming NotFound, which is what lets the next Reconnect try
    // again.
    EXPECT_TRUE(rig.link.lineLost());
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_TRUE(rig.dialogs.shown.empty());

    rig.sim.clearFaults();
    rig.link.Reconnect();
    EXPECT_EQ(rig.link.report().state, LinkState::Linked);
}

TEST(LinkStateTest, TheStatusPollTellsWhetherTheRadioAnswers) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    LinkRig rig;
    rig.connectQuietly();
    rig.sim.addFault(EveryAnswer(FaultKind::Silence, ""));
    // This pass polls without any wait, since the connection left the last status time ten seconds
    // in the past.
    ServiceRadio(rig.link);
    EXPECT_EQ(rig.link.report().state, LinkState::NotAnswering);
    rig.sim.clearFaults();
    // Moving the time back makes the next poll due at once; without it the pass might not ask, and
    // the state would stay NotAnswering.
    rig.state.LastStatusTime -= 10;
    ServiceRadio(rig.link);
    EXPECT_EQ(rig.link.report().state, LinkState::Linked);
    EXPECT_EQ(rig.events.calls.front(), "Link NotAnswering");
}

}  // namespace
