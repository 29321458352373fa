#include "PanelRig.h"
#include "panels/FilterWindow.h"

#include <QCheckBox>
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
        pass();  // the first send, with the codes not yet read
        sim().update([](RadioModel& radio) {
            radio.filter883 = 5;
            radio.filter455 = 2;
        });
        settle();
    }

    bool checked(const char* name) { return control<QRadioButton>(*window, name).isChecked(); }
    QScrollBar& bar(const char* name) { return control<QScrollBar>(*window, name); }

    FilterWindow* window = nullptr;
};

// The connection sets the slope bars, which asks for a FilterSend before any filter code was read.
TEST(FilterWindowTest, TheFirstSendBeforeAnyReadBackCarriesZeroCodes) {
    PanelRig rig;
    rig.pass();
    const Strings sent = rig.sent();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(Strings(sent.begin(), sent.begin() + 5),
              (Strings{"FL000000;", "SL00;", "SH20;", "FL;", "MX;"}));
}

TEST(FilterWindowTest, ThreeChangesInOneIntervalMakeOneSend) {
    FilterRig rig;
    rig.clearLog();
    control<QRadioButton>(*rig.window, "Filter2700Hz").click();
    rig.bar("SL").setValue(5);
    rig.bar("SH").setValue(rig.bar("SH").minimum());  // the thumb at the far left
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FL007002;", "SL05;", "SH20;", "FL;", "MX;"}));
    EXPECT_EQ(rig.sim().state().slopeLow, 5);
    EXPECT_EQ(rig.sim().state().filter883, 7);
    EXPECT_EQ(rig.radio().SlopeHigh, 20);
}

TEST(FilterWindowTest, SlopeHighFallsAsItsThumbMovesRight) {
    FilterRig rig;
    rig.bar("SH").setValue(rig.bar("SH").maximum());
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "SH00;"), 1);
    EXPECT_EQ(rig.window->Slope(RadioPanels::Slope::High), 0);
}

TEST(FilterWindowTest, AFilterChangedOnTheRadioIsShownAndSentBackOnce) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) { radio.filter883 = 9; });
    rig.poll();
    EXPECT_TRUE(rig.checked("Filter500Hz"));
    rig.pass();
    EXPECT_EQ(Count(rig.changes(), "FL009002;"), 1);

    rig.clearLog();
    rig.poll();
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
}

TEST(FilterWindowTest, AnUnlistedCodeIsKeptAndSentBackUnchanged) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.filter883 = 3;
        radio.filter455 = 9;
    });
    rig.poll();
    EXPECT_EQ(rig.radio().FilterCode883, 3);
    EXPECT_TRUE(rig.checked("Filter6000Hz"));  // no button has code 3: the frame keeps its selection
    EXPECT_TRUE(rig.checked("Filter500Hz455"));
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

TEST(FilterWindowTest, NoAnswerToTheFilterReadLeavesEverythingAsItWas) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) { radio.filter883 = 9; });
    rig.sim().addFault(NextAnswer(FaultKind::Drop, "FL;"));
    rig.poll();
    EXPECT_TRUE(rig.checked("Filter6000Hz"));
    EXPECT_EQ(rig.radio().FilterCode883, 5);
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(FilterWindowTest, NoAnswerToTheApiReadIsACommunicationErrorThatHidesTheWindow) {
    FilterRig rig;
    rig.sim().update([](RadioModel& radio) { radio.filter883 = 10; });
    rig.sim().addFault(NextAnswer(FaultKind::Drop, "MX;"));
    rig.poll();
    EXPECT_EQ(rig.messages(), QStringList{"Communication error!"});
    EXPECT_EQ(rig.radio().ErrorCount, 1);
    EXPECT_FALSE(rig.window->isVisible());
    EXPECT_TRUE(rig.checked("Filter270Hz"));

    // Hidden, the window is no longer read by the status poll (once the echo of 270 is through).
    rig.pass();
    rig.clearLog();
    rig.poll();
    EXPECT_EQ(Count(rig.sent(), "FL;"), 0);
}

}  // namespace
