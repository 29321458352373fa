// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "LinkRig.h"
#include "radio/CatFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using radiosim::Fault;
using radiosim::FaultKind;
using Strings = std::vector<std::string>;

// The status answer of a radio in the given state, built field by field.
std::string statusAnswer(const std::string& offset, char rit, char xit, const std::string& channel,
                         char transmitting, char mode, char source) {
    return "IF00014195000     " + offset + rit + xit + "0" + channel + transmitting + mode + source +
           "000000;";
}

// A connected link.
struct ServiceRig : LinkRig {
    ServiceRig() { connectQuietly(); }

    void pass() { ServiceRadio(link); }

    // Puts the next status poll an hour away, for passes that may wait for answers.
    void noPoll() { state.LastStatusTime = link.WholeSecondNow() + 3600; }

    // Freezes the clock where the status poll is not due on the next pass. A frozen clock never lets a
    // reply time out, so only passes that wait for nothing may follow.
    void pollNotDue() {
        clock.freeze();
        clock.advance(state.LastStatusTime + 0.5 - clock.seconds());
    }

    long count(const std::string& call) const { return std::count(events.calls.begin(), events.calls.end(), call); }
};

TEST(ServiceRadioTest, NothingHappensWhileTheLinkIsDown) {
    LinkRig rig;
    rig.state.pending.ModeRequest = cat::Mode::FskR;
    ServiceRadio(rig.link);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.state.pending.ModeRequest, cat::Mode::FskR);

    // The first pass after the connection performs the waiting request and polls the status at once.
    rig.connect();
    rig.clearLog();
    ServiceRadio(rig.link);
    EXPECT_EQ(rig.sent(), (Strings{"MD9;", "IF;"}));
    EXPECT_EQ(rig.state.pending, PendingRequests{});
    EXPECT_EQ(rig.state.ModeCode, cat::Mode::FskR);  // as the status that followed confirms
}

TEST(ServiceRadioTest, PerformsEveryRequestInTheFixedOrder) {
    ServiceRig rig;
    RadioState& s = rig.state;
    PendingRequests& p = s.pending;
    s.MeterOpen = true;
    p.MeterReadRequest = true;
    p.FilterSendRequest = FilterSetting{5, 2, false, 0, 20};
    p.SetFreqARequest = 14195000;
    p.RefreshARequest = true;
    s.VfoAShown = true;
    p.SetFreqBRequest = 7074000;
    p.ModeRequest = cat::Mode::FskR;
    p.RitRequest = true;
    p.XitRequest = false;
    p.RitOffsetDelta = 45;
    p.RxVfoRequest = cat::Source::VfoB;
    p.TxVfoRequest = cat::Source::Memory;
    p.ChannelRequest = 7;
    rig.pass();

    EXPECT_EQ(rig.sent(),
              (Strings{"RM;", "SM;", "FL005002;", "SL00;", "SH20;", "FL;", "MX;", "SL;", "SH;", "FA00014195000;",
                       "FA;", "FB00007074000;", "MD9;", "RT1;", "XT0;", "RD;", "RD;", "FR1;", "FT2;", "MC-07;",
                       "IF;", "FA;"}));
    EXPECT_EQ(p, PendingRequests{});
    EXPECT_EQ(rig.count("Channel 7"), 1);
    EXPECT_EQ(s.LinkBusy, 0);
}

TEST(ServiceRadioTest, APassWithNothingPendingAndNoPollDueSendsNothing) {
    ServiceRig rig;
    rig.pollNotDue();
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
}

// The steps sent move the offset that later wishes are stepped from.
TEST(ServiceRadioTest, OffsetStepsAndRitXitSwitches) {
    struct Case {
        int delta;
        std::optional<bool> rit;
        std::optional<bool> xit;
        Strings expected;
    };
    for (const Case& c : {Case{45, {}, {}, {"RD;", "RD;"}}, Case{-45, {}, {}, {"RU;", "RU;"}}, Case{19, {}, {}, {}},
                          Case{-19, {}, {}, {}}, Case{20, {}, {}, {"RD;"}}, Case{0, false, true, {"RT0;", "XT1;"}},
                          Case{0, true, {}, {"RT1;"}}, Case{0, {}, false, {"XT0;"}}}) {
        SCOPED_TRACE(c.delta);
        ServiceRig rig;
        rig.pollNotDue();
        rig.state.SentOffset = 100;
        rig.state.pending.RitOffsetDelta = c.delta;
        rig.state.pending.RitRequest = c.rit;
        rig.state.pending.XitRequest = c.xit;
        rig.pass();
        EXPECT_EQ(rig.sent(), c.expected);
        EXPECT_EQ(rig.state.pending, PendingRequests{});
        EXPECT_EQ(rig.state.SentOffset, 100 - c.delta / 20 * 20);
    }
}

TEST(ServiceRadioTest, TheStatusPollFollowsTheClockRule) {
    ServiceRig rig;
    rig.clock.freeze();
    // Frozen at a whole second plus 0.3, the first poll stores that second, the next comes once the clock
    // passes the following second, and from then on they are one second apart.
    rig.clock.advance(std::floor(rig.clock.seconds()) + 1.3 - rig.clock.seconds());
    const double start = rig.clock.seconds();
    std::vector<double> polls;
    for (int tick = 0; tick < 24; ++tick) {  // six seconds of 250 ms ticks
        const std::size_t before = rig.sent().size();
        rig.pass();
        if (rig.sent().size() > before) {
            polls.push_back(rig.clock.seconds() - start);
        }
        rig.clock.advance(0.25);
    }
    EXPECT_EQ(polls, (std::vector<double>{0.0, 0.75, 1.75, 2.75, 3.75, 4.75, 5.75}));
    EXPECT_EQ(rig.sent(), Strings(7, "IF;"));

    // Starting at x.6 the stored second is rounded up, so the polls are 1.5 s apart at first.
    ServiceRig late;
    late.clock.freeze();
    late.clock.advance(std::floor(late.clock.seconds()) + 1.6 - late.clock.seconds());
    late.pass();
    late.clock.advance(1.25);
    late.pass();
    EXPECT_EQ(late.sent().size(), 1u);
    late.clock.advance(0.25);
    late.pass();
    EXPECT_EQ(late.sent(), (Strings{"IF;", "IF;"}));
}

// The status goes out as values; the shown filter and VFO windows are read after it.
TEST(ServiceRadioTest, TheStatusIsReportedAndTheShownPanelsAreRead) {
    ServiceRig rig;
    rig.sim.update([](radiosim::RadioModel& radio) {
        radio.rxSource = 1;
        radio.txSource = 1;
        radio.channel = 7;
        radio.rit = 1;
        radio.ritOffset = 120;
        radio.mode = 3;
        radio.freqB = 7074000;
    });
    rig.state.FilterShown = true;
    rig.state.VfoBShown = true;
    rig.pass();
    ASSERT_TRUE(rig.events.status.has_value());
    const cat::StatusFields& status = *rig.events.status;
    EXPECT_EQ(status.offsetText, "+0120");
    EXPECT_EQ(status.rit, 1);
    EXPECT_EQ(status.channelText, "07");
    EXPECT_EQ(status.source, cat::Source::VfoB);
    EXPECT_EQ(rig.state.ModeCode, cat::Mode::Cw);
    EXPECT_EQ(rig.state.SentOffset, 120);
    EXPECT_EQ(rig.sent(), (Strings{"IF;", "FL;", "MX;", "SL;", "SH;", "FB;"}));
    EXPECT_EQ(rig.events.calls, (Strings{"Status +0120", "Filters 5 2 slope 0 20", "Vfo B 7074000"}));
}

// An answer that fails its check (length, letters, any field the program reads) is dropped whole and
// silently: nothing of it is reported or stored, and for the status line it is no answer.
TEST(ServiceRadioTest, BadStatusAnswersAreDroppedSilently) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    const std::string good = statusAnswer("+0000", '0', '0', "00", '0', '2', '0');
    for (const Fault& fault :
         {NextAnswer(FaultKind::Replace, "IF;", 0, "XY" + good.substr(2)), NextAnswer(FaultKind::Cut, "IF;", 37),
          NextAnswer(FaultKind::Lengthen, "IF;", 0, ";"), NextAnswer(FaultKind::Replace, "IF;", 0, "?;"),
          NextAnswer(FaultKind::Replace, "IF;", 0, "#" + good.substr(0, 37)),
          NextAnswer(FaultKind::Replace, "IF;", 0, statusAnswer("+0120", 'x', '1', "07", '0', '3', '2')),
          NextAnswer(FaultKind::Replace, "IF;", 0, statusAnswer("*0120", '1', '1', "07", '0', '3', '2')),
          NextAnswer(FaultKind::Replace, "IF;", 0, statusAnswer("+0120", '1', '1', "0x", '0', '3', '2')),
          EveryAnswer(FaultKind::Drop, "IF;")}) {
        ServiceRig rig;
        rig.sim.addFault(fault);
        rig.state.ModeCode = cat::Mode::Am;
        rig.state.VfoAShown = true;
        rig.pass();
        EXPECT_EQ(rig.events.calls, Strings{"Link NotAnswering"}) << fault.text << " " << fault.amount;
        EXPECT_EQ(rig.state.ModeCode, cat::Mode::Am);
        EXPECT_EQ(rig.state.LinkBusy, 0);
        EXPECT_TRUE(rig.dialogs.shown.empty());
        EXPECT_EQ(rig.state.ErrorCount, 0);
        EXPECT_EQ(rig.sent(), Strings{"IF;"}) << "no panel is read after a bad status";
    }
}

// What the panels read is taken only from well-formed answers. A filter, VFO or meter answer that fails
// its check is dropped silently; a failed API answer is a communication error that hides the window.
TEST(ServiceRadioTest, PanelReadsTakeOnlyWellFormedAnswers) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    struct Case {
        const char* name;
        Fault fault;
        Strings expected;  // the events of the reads, in order
        QStringList messages;
        int code883;  // the filter code stored after the read
    };
    const auto shifted = [](const std::string& answer) { return "#" + answer.substr(0, answer.size() - 1); };
    for (const Case& c : {
             Case{"good", {}, {"Meters 3 4", "Meters S 9", "Filters 5 2 slope 0 20", "Vfo A 14195000"}, {}, 5},
             Case{"filter shifted", NextAnswer(FaultKind::Replace, "FL;", 0, shifted("FL005002;")),
                  {"Meters 3 4", "Meters S 9", "Vfo A 14195000"}, {}, 9},
             Case{"api garbled", NextAnswer(FaultKind::Replace, "MX;", 0, "MX7;"),
                  {"Meters 3 4", "Meters S 9", "Filters 5 2 failed", "Vfo A 14195000"},
                  {"Communication error!"}, 5},
             Case{"slope dropped", NextAnswer(FaultKind::Drop, "SL;"),
                  {"Meters 3 4", "Meters S 9", "Filters 5 2 slope - 20", "Vfo A 14195000"}, {}, 5},
             Case{"meter garbled", NextAnswer(FaultKind::Replace, "RM;", 0, "RM3x004;"),
                  {"Meters S 9", "Filters 5 2 slope 0 20", "Vfo A 14195000"}, {}, 5},
             Case{"s-meter noise", NextAnswer(FaultKind::Noise, "SM;", 1),
                  {"Meters 3 4", "Filters 5 2 slope 0 20", "Vfo A 14195000"}, {}, 5},
             Case{"vfo wrong letters", NextAnswer(FaultKind::Replace, "FA;", 0, "FB00014195000;"),
                  {"Meters 3 4", "Meters S 9", "Filters 5 2 slope 0 20"}, {}, 5},
         }) {
        SCOPED_TRACE(c.name);
        ServiceRig rig;
        rig.sim.update([](radiosim::RadioModel& radio) {
            radio.meterSelection = 3;
            radio.meterLevel = 4;
            radio.sMeter = 9;
        });
        if (!c.fault.match.empty()) {
            rig.sim.addFault(c.fault);
        }
        rig.noPoll();
        rig.state.MeterOpen = true;
        rig.state.pending.MeterReadRequest = true;
        rig.state.pending.FilterReadRequest = true;
        rig.state.VfoAShown = true;
        rig.state.pending.RefreshARequest = true;
        rig.state.FilterCode883 = 9;
        rig.pass();
        EXPECT_EQ(rig.events.calls, c.expected);
        EXPECT_EQ(rig.dialogs.messages(), c.messages);
        EXPECT_EQ(rig.state.FilterCode883, c.code883);
    }
}

// The read-back of the filters reads the slope tune too, so the next send carries the radio's values;
// the API command goes out only when the switch differs from the radio's.
TEST(ServiceRadioTest, FilterSendCarriesTheWindowsSettingAndTheReadBackTheRadios) {
    ServiceRig rig;
    rig.sim.update([](radiosim::RadioModel& radio) { radio.api = 1; });
    rig.noPoll();
    rig.state.MxState = true;
    FilterSetting setting{7, 9, true, 4, 16};
    rig.state.pending.FilterSendRequest = setting;
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL007009;", "SL04;", "SH16;", "FL;", "MX;", "SL;", "SH;"}));
    ASSERT_TRUE(rig.events.filters.has_value());
    EXPECT_EQ(rig.events.filters->codes, (cat::FilterCodes{7, 9}));
    EXPECT_EQ(rig.events.filters->api, true);
    EXPECT_EQ(rig.events.filters->slopeLow, 4);
    EXPECT_EQ(rig.events.filters->slopeHigh, 16);

    rig.clearLog();
    setting.api = false;
    rig.state.pending.FilterSendRequest = setting;
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL007009;", "MX0;", "SL04;", "SH16;", "FL;", "MX;", "SL;", "SH;"}));
    EXPECT_FALSE(rig.state.MxState);

    // The slope tune turned on the radio is read back with the filters.
    rig.sim.update([](radiosim::RadioModel& radio) { radio.slopeLow = 11; });
    rig.state.pending.FilterReadRequest = true;
    rig.pass();
    EXPECT_EQ(rig.events.filters->slopeLow, 11);
    EXPECT_EQ(rig.state.SlopeLow, 11);
}

TEST(ServiceRadioTest, AnotherHolderKeepsThePassOut) {
    ServiceRig rig;
    rig.state.pending.ModeRequest = cat::Mode::FskR;
    rig.link.AcquireLink();
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.state.pending.ModeRequest, cat::Mode::FskR);
    EXPECT_EQ(rig.state.LinkBusy, -1);
    rig.link.ReleaseLink();
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"MD9;", "IF;"}));
}

}  // namespace
