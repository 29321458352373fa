#include "LinkRig.h"
#include "radio/CatFormat.h"

#include <gtest/gtest.h>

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

// A connected link whose panel routines send what the real panels send, so that the radio's log shows
// the whole pass in order.
struct ServiceRig : LinkRig {
    ServiceRig() {
        panels.onMeterRead = [](RadioLink& link) { link.SendCommand(cat::kMeterQuery); };
        panels.onSMeterRead = [](RadioLink& link) { link.SendCommand(cat::kSMeterQuery); };
        panels.onFilterSend = [](RadioLink& link) { link.SendCommand(cat::FilterCommand(5, 2)); };
        panels.onFilterRead = [](RadioLink& link) { link.SendCommand(cat::kFilterQuery); };
        panels.onRefreshVfo = [](RadioLink& link, cat::Vfo vfo) {
            link.SendCommand(cat::FrequencyQuery(vfo));
        };
        panels.onSendMode = [](RadioLink& link) { link.SendCommand(cat::ModeCommand(9)); };
        connectQuietly();
    }

    // One pass, with every answer the pass waited for already taken in.
    void pass() { ServiceRadio(link); }

    // Freezes the clock where the status poll is not due on the next pass. A frozen clock never lets a
    // reply time out, so only passes that wait for nothing may follow.
    void pollNotDue() {
        clock.freeze();
        clock.advance(state.LastStatusTime + 0.5 - clock.seconds());
    }
};

TEST(ServiceRadioTest, NothingHappensWhileTheLinkIsDown) {
    LinkRig rig;
    rig.state.ModeRequest = 1;
    rig.panels.onSendMode = [](RadioLink& link) { link.SendCommand(cat::ModeCommand(9)); };
    ServiceRadio(rig.link);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.state.ModeRequest, 1);

    // The first pass after the connection performs the waiting request and polls the status at once.
    rig.link.ConnectRadio();
    rig.clearLog();
    ServiceRadio(rig.link);
    EXPECT_EQ(rig.sent(), (Strings{"MD9;", "IF;"}));
    EXPECT_EQ(rig.state.ModeRequest, 0);
}

TEST(ServiceRadioTest, PerformsEveryRequestInTheFixedOrder) {
    ServiceRig rig;
    RadioState& s = rig.state;
    s.MeterReadRequest = 1;
    s.FilterSendRequest = 1;
    s.SetFreqA = 14195000;
    s.SetFreqARequest = 1;
    s.RefreshARequest = 1;
    s.SetFreqB = 7074000;
    s.SetFreqBRequest = 1;
    s.RefreshBRequest = 1;
    s.ModeRequest = 1;
    s.RitRequest = 2;
    s.XitRequest = 1;
    s.RitOffsetDelta = 45;
    s.RxVfoRequest = 2;
    s.TxVfoRequest = 3;
    s.ChannelRequest = -1;
    rig.panels.channel = 7;
    rig.pass();

    EXPECT_EQ(rig.sent(),
              (Strings{"RM;", "SM;", "FL005002;", "FL;", "FA00014195000;", "FA;", "FB00007074000;", "FB;",
                       "MD9;", "RT1;", "XT0;", "RD;", "RD;", "FR1;", "FT2;", "MC-07;", "IF;"}));
    for (std::int16_t request :
         {s.MeterReadRequest, s.FilterSendRequest, s.FilterReadRequest, s.SetFreqARequest, s.RefreshARequest,
          s.SetFreqBRequest, s.RefreshBRequest, s.ModeRequest, s.RitRequest, s.XitRequest, s.RitOffsetDelta,
          s.RxVfoRequest, s.TxVfoRequest, s.ChannelRequest}) {
        EXPECT_EQ(request, 0);
    }
    EXPECT_EQ(rig.panels.memoryCaption.substr(0, 1), "0");  // rewritten by the status poll as two digits
    EXPECT_EQ(s.LinkBusy, 0);
}

TEST(ServiceRadioTest, APassWithNothingPendingAndNoPollDueSendsNothing) {
    ServiceRig rig;
    rig.pollNotDue();
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
}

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
        rig.state.RitOffsetDelta = c.delta;
        rig.state.RitRequest = c.rit;
        rig.state.XitRequest = c.xit;
        rig.pass();
        EXPECT_EQ(rig.sent(), c.expected) << "delta " << c.delta << " rit " << c.rit << " xit " << c.xit;
        EXPECT_EQ(rig.state.RitOffsetDelta, 0);
        EXPECT_EQ(rig.state.RitRequest, 0);
        EXPECT_EQ(rig.state.XitRequest, 0);
    }
}

TEST(ServiceRadioTest, ChannelRequestShowsTheBarAndSelectsIt) {
    ServiceRig rig;
    rig.pollNotDue();
    rig.panels.channel = 5;
    rig.state.ChannelRequest = -1;
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{"MC-05;"});
    EXPECT_EQ(rig.panels.memoryCaption, "5");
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

TEST(ServiceRadioTest, TheStatusGoesIntoThePanels) {
    ServiceRig rig;
    rig.sim.update([](radiosim::RadioModel& radio) {
        radio.rxSource = 1;
        radio.txSource = 1;
        radio.channel = 7;
        radio.rit = 1;
        radio.xit = 0;
        radio.ritOffset = 120;
        radio.mode = 3;
    });
    rig.panels.shown = {RadioPanels::Panel::Filter, RadioPanels::Panel::VfoB};
    rig.pass();
    EXPECT_EQ(rig.panels.calls,
              (Strings{"selectReceiveSource 1", "showMemoryChannel 07", "setChannelBar 7", "setXit 0",
                       "setRit 1", "showRitXitOffset +0120", "setRitXitBar 120", "isShown Modes",
                       "isShown Filter", "FilterRead", "isShown VfoA", "isShown VfoB", "RefreshVfo B"}));
    EXPECT_EQ(rig.state.ModeCode, 3);
    EXPECT_EQ(rig.sent(), (Strings{"IF;", "FL;", "FB;"}));
    EXPECT_EQ(rig.state.StatusReply.size(), 38u);
}

TEST(ServiceRadioTest, WhileTransmittingOnlyTheTransmitSourceIsShown) {
    ServiceRig rig;
    rig.sim.update([](radiosim::RadioModel& radio) {
        radio.rxSource = 0;
        radio.txSource = 1;
        radio.transmitting = 1;
    });
    rig.pass();
    EXPECT_EQ(rig.panels.transmitSource, 1);
    EXPECT_EQ(rig.panels.receiveSource, -1);
}

TEST(ServiceRadioTest, BadStatusAnswersAreDroppedSilently) {
    const std::string good = statusAnswer("+0000", '0', '0', "00", '0', '2', '0');
    for (const Fault& fault :
         {NextAnswer(FaultKind::Replace, "IF;", 0, "XY" + good.substr(2)),
          NextAnswer(FaultKind::Cut, "IF;", 37), NextAnswer(FaultKind::Lengthen, "IF;", 0, ";"),
          NextAnswer(FaultKind::Replace, "IF;", 0, "?;"), EveryAnswer(FaultKind::Drop, "IF;")}) {
        ServiceRig rig;
        rig.sim.addFault(fault);
        rig.state.ModeCode = 5;
        rig.pass();
        EXPECT_TRUE(rig.panels.calls.empty()) << fault.text << " " << fault.amount;
        EXPECT_EQ(rig.state.ModeCode, 5);
        EXPECT_EQ(rig.state.LinkBusy, 0);
        EXPECT_TRUE(rig.dialogs.shown.empty());
        EXPECT_EQ(rig.state.ErrorCount, 0);
    }
}

TEST(ServiceRadioTest, AFieldThatIsNotANumberEndsThePassSilently) {
    ServiceRig rig;
    rig.sim.addFault(
        NextAnswer(FaultKind::Replace, "IF;", 0, statusAnswer("+0120", 'x', '1', "07", '0', '3', '2')));
    rig.state.ModeCode = 5;
    rig.pass();
    // The sources, the channel and XIT are set; RIT, the offset, the mode and the refreshes are not.
    EXPECT_EQ(rig.panels.calls,
              (Strings{"selectReceiveSource 2", "showMemoryChannel 07", "setChannelBar 7", "setXit 1"}));
    EXPECT_EQ(rig.state.ModeCode, 5);
    EXPECT_EQ(rig.state.LinkBusy, 0);
    EXPECT_TRUE(rig.dialogs.shown.empty());

    // The next poll works again.
    rig.clock.advance(1.5);
    rig.pass();
    EXPECT_EQ(rig.state.ModeCode, 2);
}

TEST(ServiceRadioTest, AnOffsetBeyondTheBarIsShownAndThePassGoesOn) {
    ServiceRig rig;
    rig.sim.update([](radiosim::RadioModel& radio) {
        radio.ritOffset = 3000;
        radio.mode = 4;
    });
    rig.panels.offsetBar = 100;
    rig.pass();
    EXPECT_EQ(rig.panels.offsetCaption, "+3000");
    EXPECT_EQ(rig.panels.offsetBar, 100);
    EXPECT_EQ(rig.state.ModeCode, 4);
    EXPECT_NE(std::find(rig.panels.calls.begin(), rig.panels.calls.end(), "isShown VfoB"),
              rig.panels.calls.end());
}

TEST(ServiceRadioTest, AnotherHolderKeepsThePassOut) {
    ServiceRig rig;
    rig.state.ModeRequest = 1;
    rig.link.AcquireLink();
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.state.ModeRequest, 1);
    EXPECT_EQ(rig.state.LinkBusy, -1);
    rig.link.ReleaseLink();
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"MD9;", "IF;"}));
}

TEST(ServiceRadioTest, ALineThatFailsEndsThePassAndKeepsLaterRequests) {
    ServiceRig rig;
    rig.state.SetFreqA = 14000000;
    rig.state.SetFreqARequest = 1;
    rig.state.RxVfoRequest = 2;
    rig.sim.hangUp();
    rig.pass();
    EXPECT_EQ(rig.state.LinkBusy, 0);
    EXPECT_EQ(rig.state.SetFreqARequest, 1);
    EXPECT_EQ(rig.state.RxVfoRequest, 2);
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

}  // namespace
