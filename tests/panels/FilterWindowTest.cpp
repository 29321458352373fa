// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "PanelRig.h"
#include "panels/FilterWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using radiosim::FaultKind;
using radiosim::RadioModel;

// The filter window shown, panel and radio in step at filters 5 and 2, slope tune 3 and 12.
struct FilterRig : PanelRig {
    FilterRig() : PanelRig(Link::Down) {
        sim().update([](RadioModel& radio) {
            radio.slopeLow = 3;
            radio.slopeHigh = 12;
        });
        connect();
        window = &open<FilterWindow>();
        settle();
    }

    bool checked(const char* name) { return control<QRadioButton>(*window, name).isChecked(); }
    QScrollBar& bar(const char* name) { return control<QScrollBar>(*window, name); }

    FilterWindow* window = nullptr;
};

// The window sends nothing before it has read the radio: no "FL000000;" at the connection, and no
// control takes a change until the read has come.
TEST(FilterWindowTest, NothingIsSentBeforeTheFirstRead) {
    PanelRig rig(PanelRig::Link::Down);
    rig.sim().update([](RadioModel& radio) { radio.slopeLow = 3; });
    rig.connect();
    FilterWindow& window = rig.program().windows.show<FilterWindow>();
    EXPECT_FALSE(control<QRadioButton>(window, "Filter2700Hz").isEnabled());
    EXPECT_EQ(window.Slope(cat::Slope::Low), 3);  // read at the connection, shown without a send
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL;", "MX;", "SL;", "SH;"}));
    EXPECT_TRUE(control<QRadioButton>(window, "Filter6000Hz").isChecked());
    EXPECT_TRUE(control<QRadioButton>(window, "Filter2700Hz").isEnabled());
}

TEST(FilterWindowTest, ThreeChangesWhileTheLinkIsBusyMakeOneSend) {
    FilterRig rig;
    rig.whileLinkBusy([&] {
        control<QRadioButton>(*rig.window, "Filter2700Hz").click();
        rig.bar("SL").setValue(5);
        rig.bar("SH").setValue(rig.bar("SH").minimum());  // the thumb at the far left
    });
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL007002;", "SL05;", "SH20;", "FL;", "MX;", "SL;", "SH;"}));
    EXPECT_EQ(rig.sim().state().slopeLow, 5);
    EXPECT_EQ(rig.sim().state().filter883, 7);
    EXPECT_EQ(rig.radio().SlopeHigh, 20);
}

TEST(FilterWindowTest, SlopeHighFallsAsItsThumbMovesRight) {
    FilterRig rig;
    rig.bar("SH").setValue(rig.bar("SH").maximum());
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "SH00;"), 1);
    EXPECT_EQ(rig.window->Slope(cat::Slope::High), 0);
}

// Filters and slope tune changed on the radio are shown and not sent back; the next change of the
// operator carries the radio's slope tune, not the old bar values.
TEST(FilterWindowTest, TheRadiosSettingIsShownAndCarriedByTheNextSend) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.filter883 = 9;
        radio.slopeLow = 8;
    });
    rig.poll();
    EXPECT_TRUE(rig.checked("Filter500Hz"));
    EXPECT_EQ(rig.window->Slope(cat::Slope::Low), 8);
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());

    rig.clearLog();
    control<QRadioButton>(*rig.window, "Filter2700Hz455").click();
    rig.pass();
    EXPECT_EQ(rig.changes(), (Strings{"FL009007;", "SL08;", "SH12;"}));
}

TEST(FilterWindowTest, AnUnlistedCodeIsKeptAndSentUnchangedWithTheNextChange) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.filter883 = 3;
        radio.filter455 = 9;
    });
    rig.poll();
    EXPECT_TRUE(rig.checked("Filter6000Hz"));  // no button has code 3: the frame keeps its selection
    EXPECT_TRUE(rig.checked("Filter500Hz455"));
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());

    control<QCheckBox>(*rig.window, "API").click();
    rig.pass();
    EXPECT_EQ(Count(rig.changes(), "FL003009;"), 1);
    EXPECT_EQ(rig.sim().state().filter883, 3);
}

TEST(FilterWindowTest, TheApiCommandGoesOutOnlyWhenTheSwitchDiffersFromTheRadio) {
    FilterRig rig;
    control<QCheckBox>(*rig.window, "API").click();
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "MX1;"), 1);
    EXPECT_EQ(rig.radio().MxState, 1);

    rig.clearLog();
    control<QRadioButton>(*rig.window, "Filter2700Hz455").click();
    rig.pass();
    const Strings sent = rig.sent();
    EXPECT_EQ(Count(sent, "FL005007;"), 1);
    EXPECT_EQ(Count(sent, "MX1;") + Count(sent, "MX0;"), 0);
}

// Closed, the window is not made again by the status poll; opened again, it reads the radio and sends
// nothing: an API switched on at the radio stays on.
TEST(FilterWindowTest, AWindowOpenedAgainSendsNothing) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) { radio.api = 1; });
    rig.poll();
    rig.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(rig.program().windows.find<FilterWindow>(), nullptr);
    rig.poll();
    ASSERT_EQ(rig.program().windows.find<FilterWindow>(), nullptr);
    rig.open<FilterWindow>();
    rig.pass();
    rig.poll();
    EXPECT_TRUE(rig.changes().empty());
    EXPECT_EQ(rig.sim().state().api, 1);
}

TEST(FilterWindowTest, NoAnswerToTheFilterReadLeavesEverythingAsItWas) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) { radio.filter883 = 9; });
    rig.sim().addFault(NextAnswer(FaultKind::Drop, "FL;"));
    rig.poll();
    EXPECT_TRUE(rig.checked("Filter6000Hz"));
    EXPECT_EQ(rig.radio().FilterCode883, 5);
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(FilterWindowTest, NoAnswerToTheApiReadIsACommunicationErrorThatHidesTheWindow) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) { radio.filter883 = 10; });
    rig.sim().addFault(NextAnswer(FaultKind::Drop, "MX;"));
    rig.poll();
    EXPECT_EQ(rig.messages(), QStringList{"Communication error!"});
    EXPECT_EQ(rig.radio().ErrorCount, 1);
    EXPECT_FALSE(rig.window->isVisible());
    EXPECT_TRUE(rig.checked("Filter270Hz"));

    // Hidden, the window is no longer read by the status poll.
    rig.clearLog();
    rig.poll();
    EXPECT_EQ(Count(rig.sent(), "FL;"), 0);
}

}  // namespace
