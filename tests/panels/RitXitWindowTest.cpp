// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"
#include "panels/RitXitWindow.h"
#include "panels/VfoWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using radiosim::RadioModel;

struct RitXitRig : PanelRig {
    explicit RitXitRig(int radioOffset = 0) {
        sim().update([radioOffset](RadioModel& radio) { radio.ritOffset = radioOffset; });
        open<RitXitWindow>();
        settle();
    }

    RitXitWindow& window() { return open<RitXitWindow>(); }
    QScrollBar& bar() { return control<QScrollBar>(window(), "HScroll1"); }
    QString caption() { return control<QLabel>(window(), "RITXITFREQ").text(); }
};

TEST(RitXitWindowTest, ACheckBoxClickIsSentOnceAndConfirmedByTheRadio) {
    RitXitRig rig;
    control<QCheckBox>(rig.window(), "RIT").click();
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{"RT1;"});

    rig.clearLog();
    rig.poll();
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
    EXPECT_TRUE(control<QCheckBox>(rig.window(), "RIT").isChecked());
}

TEST(RitXitWindowTest, XitSwitchedOnTheRadioIsShownWithoutSendingIt) {
    RitXitRig rig;
    rig.sim().update([](RadioModel& radio) { radio.xit = 1; });
    rig.poll();
    EXPECT_TRUE(control<QCheckBox>(rig.window(), "XIT").isChecked());
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
}

TEST(RitXitWindowTest, TheBarFollowsTheRadiosOffsetWithoutSendingIt) {
    RitXitRig rig;
    rig.sim().update([](RadioModel& radio) { radio.ritOffset = -500; });
    rig.poll();
    EXPECT_EQ(rig.caption(), "-0500");
    EXPECT_EQ(rig.bar().value(), -500);
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
}

// The bar is the offset wanted; the difference from the reported offset goes out in 20 Hz steps, a
// remainder below 20 Hz dropped.
TEST(RitXitWindowTest, BarMovesAndClearStepTheDifference) {
    struct Case {
        int radioOffset;
        int bar;  // the bar's new value; Clear when it is 0
        std::string step;
        long steps;
    };
    for (const Case& c : {Case{1000, 0, "RD;", 50}, Case{-500, 0, "RU;", 25}, Case{0, 30, "RU;", 1},
                          Case{0, -30, "RD;", 1}, Case{0, 10, "RU;", 0}, Case{2540, -2540, "RD;", 254}}) {
        RitXitRig rig(c.radioOffset);
        if (c.bar == 0) {
            control<QPushButton>(rig.window(), "ClearButton").click();
        } else {
            rig.bar().setValue(c.bar);
        }
        rig.pass();
        const Strings changes = rig.changes();
        EXPECT_EQ(Count(changes, c.step), c.steps) << c.radioOffset << " to " << c.bar;
        EXPECT_EQ(static_cast<long>(changes.size()), c.steps) << c.radioOffset << " to " << c.bar;
        EXPECT_EQ(rig.radio().pending.RitOffsetDelta, 0);
    }
}

// Steps are counted from what was already sent, not from the last status: clicks add up to what was
// clicked whether or not passes come between them, and a drag steps once, to where it is let go.
TEST(RitXitWindowTest, ClicksAndDragsStepExactlyWhatTheOperatorDid) {
    struct Case {
        const char* name;
        bool passBetweenClicks;
    };
    for (const Case& c : {Case{"clicks within one interval", false}, Case{"a pass after each click", true}}) {
        SCOPED_TRACE(c.name);
        RitXitRig rig;
        for (int click = 0; click < 5; ++click) {
            rig.bar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
            if (c.passBetweenClicks) {
                rig.pass();
            }
        }
        rig.pass();
        EXPECT_EQ(Count(rig.sent(), "RU;"), 5);
        EXPECT_EQ(rig.sim().state().ritOffset, 100);
    }

    RitXitRig rig;
    rig.bar().setSliderDown(true);
    for (const int hz : {200, 600, 1000, 400}) {
        rig.bar().setSliderPosition(hz);
        rig.poll();
        EXPECT_EQ(rig.bar().sliderPosition(), hz) << "the status leaves a held thumb alone";
    }
    EXPECT_TRUE(rig.changes().empty());
    rig.clearLog();
    rig.bar().setSliderDown(false);
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "RU;"), 20);
    EXPECT_EQ(rig.sim().state().ritOffset, 400);
}

TEST(RitXitWindowTest, AMoveBelowOneStepIsUndoneByTheNextStatus) {
    RitXitRig rig(100);
    rig.bar().setValue(110);
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
    rig.poll();
    EXPECT_EQ(rig.bar().value(), 100);
}

TEST(RitXitWindowTest, BeforeTheFirstStatusTheEmptyCaptionCountsAsZero) {
    PanelRig rig;
    RitXitWindow& window = rig.open<RitXitWindow>();
    ASSERT_TRUE(control<QLabel>(window, "RITXITFREQ").text().isEmpty());
    control<QScrollBar>(window, "HScroll1").setValue(200);
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "RU;"), 10);
    EXPECT_EQ(rig.sim().state().ritOffset, 200);
}

// The radio's offset can reach 9,999 Hz, beyond the bar: the label shows it, the bar stays, and the
// status pass goes on with the mode and the panels' refresh. Clear still brings the offset to zero.
TEST(RitXitWindowTest, AnOffsetBeyondTheBarIsShownAndClearedWithoutStoppingThePass) {
    RitXitRig rig(100);
    rig.open<VfoWindow>(VfoWindow::kVfoAName);
    rig.settle();
    rig.sim().update([](RadioModel& radio) {
        radio.ritOffset = 3000;
        radio.mode = 3;
    });
    rig.poll();
    EXPECT_EQ(rig.caption(), "+3000");
    EXPECT_EQ(rig.bar().value(), 100);
    EXPECT_EQ(rig.radio().ModeCode, cat::Mode::Cw);
    EXPECT_EQ(Count(rig.sent(), "FA;"), 1);
    EXPECT_EQ(rig.radio().pending.RitOffsetDelta, 0);

    rig.settle();
    control<QPushButton>(rig.window(), "ClearButton").click();
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "RD;"), 150);
    EXPECT_EQ(rig.sim().state().ritOffset, 0);
}

}  // namespace
