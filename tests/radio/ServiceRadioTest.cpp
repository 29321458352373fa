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
    rig.state.ModeRequest = 9;
    ServiceRadio(rig.link);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.state.ModeRequest, 9);

    // The first pass after the connection performs the waiting request and polls the status at once.
    rig.connect();
    rig.clearLog();
    ServiceRadio(rig.link);
    EXPECT_EQ(rig.sent(), (Strings{"MD9;", "IF;"}));
    EXPECT_EQ(rig.state.ModeRequest, 0);
    EXPECT_EQ(rig.state.ModeCode, 9);  // as the status that followed confirms
}

TEST(ServiceRadioTest, PerformsEveryRequestInTheFixedOrder) {
    ServiceRig rig;
    RadioState& s = rig.state;
    s.MeterOpen = true;
    s.MeterReadRequest = 1;
    s.FilterSendRequest = 1;
    s.FilterCode883 = 5;
    s.FilterCode455 = 2;
    s.SlopeHighSetting = 20;
    s.SetFreqA = 14195000;
    s.SetFreqARequest = 1;
    s.RefreshARequest = 1;
    s.VfoAShown = true;
    s.SetFreqB = 7074000;
    s.SetFreqBRequest = 1;
    s.ModeRequest = 9;
    s.RitRequest = 2;
    s.XitRequest = 1;
    s.RitOffsetDelta = 45;
    s.RxVfoRequest = 2;
    s.TxVfoRequest = 3;
    s.ChannelRequest = -1;
    s.RequestedChannel = 7;
    rig.pass();

    EXPECT_EQ(rig.sent(),
              (Strings{"RM;", "SM;", "FL005002;", "SL00;", "SH20;", "FL;", "MX;", "SL;", "SH;", "FA00014195000;",
                       "FA;", "FB00007074000;", "MD9;", "RT1;", "XT0;", "RD;", "RD;", "FR1;", "FT2;", "MC-07;",
                       "IF;", "FA;"}));
    for (std::int16_t request :
         {s.MeterReadRequest, s.FilterSendRequest, s.FilterReadRequest, s.SetFreqARequest, s.RefreshARequest,
          s.SetFreqBRequest, s.RefreshBRequest, s.ModeRequest, s.RitRequest, s.XitRequest, s.RitOffsetDelta,
          s.RxVfoRequest, s.TxVfoRequest, s.ChannelRequest}) {
        EXPECT_EQ(request, 0);
    }
    EXPECT_EQ(rig.count("channelSelected 7"), 1);
    EXPECT_EQ(s.LinkBusy, 0);
}

TEST(ServiceRadioTest, APassWithNothingPendingAndNoPollDueSendsNothing) {
    ServiceRig rig;
    rig.pollNotDue();
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
}

// The steps sent move the offset that later wishes are stepped from.
TEST(ServiceRadioTest, OffsetStepsAndRequestCodes) {
    struct Case {
        std::int16_t delta;
        std::int16_t rit;
        std::int16_t xit;
        Strings expected;
    };
    for (const Case& c : {Case{45, 0, 0, {"RD;", "RD;"}}, Case{-45, 0, 0, {"RU;", "RU;"}}, Case{19, 0, 0, {}},
                          Case{-19, 0, 0, {}}, Case{20, 0, 0, {"RD;"}}, Case{0, 3, 0, {}},
                          Case{0, 1, 2, {"RT0;", "XT1;"}}, Case{0, 0, -1, {}}}) {
        ServiceRig rig;
        rig.pollNotDue();
        rig.state.SentOffset = 100;
        rig.state.RitOffsetDelta = c.delta;
        rig.state.RitRequest = c.rit;
        rig.state.XitRequest = c.xit;
        rig.pass();
        EXPECT_EQ(rig.sent(), c.expected) << "delta " << c.delta << " rit " << c.rit << " xit " << c.xit;
        EXPECT_EQ(rig.state.RitOffsetDelta, 0);
        EXPECT_EQ(rig.state.RitRequest, 0);
        EXPECT_EQ(rig.state.XitRequest, 0);
        EXPECT_EQ(rig.state.SentOffset, 100 - c.delta / 20 * 20) << c.delta;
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
    EXPECT_EQ(status.source, '1');
    EXPECT_EQ(rig.state.ModeCode, 3);
    EXPECT_EQ(rig.state.SentOffset, 120);
    EXPECT_EQ(rig.sent(), (Strings{"IF;", "FL;", "MX;", "SL;", "SH;", "FB;"}));
    EXPECT_EQ(rig.events.calls, (Strings{"statusRead +0120", "filtersRead 5 2", "vfoRead B 7074000"}));
    EXPECT_EQ(rig.state.StatusReply.size(), 38u);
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
        rig.state.ModeCode = 5;
        rig.state.VfoAShown = true;
        rig.pass();
        EXPECT_EQ(rig.events.calls, Strings{"linkChanged NotAnswering"}) << fault.text << " " << fault.amount;
        EXPECT_EQ(rig.state.ModeCode, 5);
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
             Case{"good", {}, {"meterRead 3 4", "sMeterRead 9", "filtersRead 5 2", "vfoRead A 14195000"}, {}, 5},
             Case{"filter shifted", NextAnswer(FaultKind::Replace, "FL;", 0, shifted("FL005002;")),
                  {"meterRead 3 4", "sMeterRead 9", "vfoRead A 14195000"}, {}, 9},
             Case{"api garbled", NextAnswer(FaultKind::Replace, "MX;", 0, "MX7;"),
                  {"meterRead 3 4", "sMeterRead 9", "filtersRead 5 2", "filterReadFailed", "vfoRead A 14195000"},
                  {"Communication error!"}, 5},
             Case{"slope dropped", NextAnswer(FaultKind::Drop, "SL;"),
                  {"meterRead 3 4", "sMeterRead 9", "filtersRead 5 2", "vfoRead A 14195000"}, {}, 5},
             Case{"meter garbled", NextAnswer(FaultKind::Replace, "RM;", 0, "RM3x004;"),
                  {"sMeterRead 9", "filtersRead 5 2", "vfoRead A 14195000"}, {}, 5},
             Case{"s-meter noise", NextAnswer(FaultKind::Noise, "SM;", 1),
                  {"meterRead 3 4", "filtersRead 5 2", "vfoRead A 14195000"}, {}, 5},
             Case{"vfo wrong letters", NextAnswer(FaultKind::Replace, "FA;", 0, "FB00014195000;"),
                  {"meterRead 3 4", "sMeterRead 9", "filtersRead 5 2"}, {}, 5},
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
        rig.state.MeterReadRequest = 1;
        rig.state.FilterReadRequest = 1;
        rig.state.VfoAShown = true;
        rig.state.RefreshARequest = 1;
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
    rig.state.MxState = 1;
    rig.state.FilterSendRequest = 1;
    rig.state.FilterCode883 = 7;
    rig.state.FilterCode455 = 9;
    rig.state.ApiSetting = 1;
    rig.state.SlopeLowSetting = 4;
    rig.state.SlopeHighSetting = 16;
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL007009;", "SL04;", "SH16;", "FL;", "MX;", "SL;", "SH;"}));
    ASSERT_TRUE(rig.events.filters.has_value());
    EXPECT_EQ(rig.events.filters->codes, (cat::FilterCodes{7, 9}));
    EXPECT_EQ(rig.events.filters->api, 1);
    EXPECT_EQ(rig.events.filters->slopeLow, 4);
    EXPECT_EQ(rig.events.filters->slopeHigh, 16);

    rig.clearLog();
    rig.state.ApiSetting = 0;
    rig.state.FilterSendRequest = 1;
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL007009;", "MX0;", "SL04;", "SH16;", "FL;", "MX;", "SL;", "SH;"}));
    EXPECT_EQ(rig.state.MxState, 0);

    // The slope tune turned on the radio is read back with the filters.
    rig.sim.update([](radiosim::RadioModel& radio) { radio.slopeLow = 11; });
    rig.state.FilterReadRequest = 1;
    rig.pass();
    EXPECT_EQ(rig.events.filters->slopeLow, 11);
    EXPECT_EQ(rig.state.SlopeLow, 11);
}

TEST(ServiceRadioTest, AnotherHolderKeepsThePassOut) {
    ServiceRig rig;
    rig.state.ModeRequest = 9;
    rig.link.AcquireLink();
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.state.ModeRequest, 9);
    EXPECT_EQ(rig.state.LinkBusy, -1);
    rig.link.ReleaseLink();
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"MD9;", "IF;"}));
}

}  // namespace
