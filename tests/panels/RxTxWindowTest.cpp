// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"
#include "panels/RxTxWindow.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using radiosim::RadioModel;

struct RxTxRig : PanelRig {
    RxTxRig() : window(open<RxTxWindow>()) { settle(); }

    QRadioButton& button(const char* name) { return control<QRadioButton>(window, name); }
    QScrollBar& bar() { return control<QScrollBar>(window, "HScroll1"); }
    QString memNum() { return control<QLabel>(window, "MEMNUM").text(); }

    RxTxWindow& window;
};

TEST(RxTxWindowTest, AReceiveClickSelectsTheSameTransmitSourceAndSendsBothInOnePass) {
    RxTxRig rig;
    rig.button("TXVFOA").click();
    rig.pass();
    ASSERT_EQ(rig.sent(), Strings{"FT0;"});
    rig.clearLog();

    rig.button("RXVFOB").click();
    EXPECT_TRUE(rig.button("TXVFOB").isChecked());
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"FR1;", "FT1;"}));

    // The radio confirms it; nothing more goes out.
    rig.clearLog();
    rig.poll();
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
    EXPECT_TRUE(rig.button("RXVFOB").isChecked());
}

TEST(RxTxWindowTest, ATransmitClickAloneSendsOnlyTheTransmitSource) {
    RxTxRig rig;
    rig.button("TXMEM").click();
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{"FT2;"});
    EXPECT_TRUE(rig.button("RXVFOA").isChecked());
}

// The status poll mirrors the radio's sources and sends none of them back, so a split set on the radio
// (receive on one VFO, transmit on the other) survives the program's start and every front-panel change.
TEST(RxTxWindowTest, TheRadiosSourcesAreMirroredWithoutCancellingItsSplit) {
    PanelRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.rxSource = 0;
        radio.txSource = 1;
    });
    RxTxWindow& window = rig.open<RxTxWindow>();
    rig.settle();
    EXPECT_TRUE(control<QRadioButton>(window, "RXVFOA").isChecked());
    EXPECT_FALSE(control<QRadioButton>(window, "TXVFOA").isChecked());

    // The operator turns the radio's receive VFO to B, then to memory; its transmit VFO stays B.
    for (const int source : {1, 2}) {
        rig.sim().update([source](RadioModel& radio) { radio.rxSource = source; });
        rig.poll();
        rig.pass();
        EXPECT_TRUE(rig.changes().empty()) << source;
        EXPECT_EQ(rig.sim().state().txSource, 1);
    }
    EXPECT_TRUE(control<QRadioButton>(window, "RXMEM").isChecked());
    EXPECT_EQ(rig.radio().pending.RxVfoRequest, std::nullopt);
    EXPECT_EQ(rig.radio().pending.TxVfoRequest, std::nullopt);
}

TEST(RxTxWindowTest, WhileTheRadioTransmitsOnlyTheTransmitButtonsFollowIt) {
    RxTxRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.txSource = 2;
        radio.transmitting = 1;
    });
    rig.poll();
    rig.pass();
    EXPECT_TRUE(rig.button("TXMEM").isChecked());
    EXPECT_TRUE(rig.button("RXVFOA").isChecked());
    EXPECT_TRUE(rig.changes().empty());
}

// Moves made while the link is busy are served by one pass.
TEST(RxTxWindowTest, TheChannelBarSelectsItsLastValueOnce) {
    RxTxRig rig;
    rig.whileLinkBusy([&rig] {
        for (const int channel : {3, 5, 7}) {
            rig.bar().setValue(channel);
        }
    });
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{"MC-07;"});
    EXPECT_EQ(rig.memNum(), "7");

    rig.clearLog();
    rig.poll();
    EXPECT_EQ(rig.memNum(), "07");
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
}

// The channel the radio shows is mirrored, not selected back.
TEST(RxTxWindowTest, AChannelChangedOnTheRadioIsShownWithoutSendingIt) {
    RxTxRig rig;
    rig.sim().update([](RadioModel& radio) { radio.channel = 12; });
    rig.poll();
    EXPECT_EQ(rig.memNum(), "12");
    EXPECT_EQ(rig.bar().value(), 12);
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
}

// While receiving, the radio does not say which VFO transmits: a click on the transmit button shown as
// selected still sends it.
TEST(RxTxWindowTest, AClickOnTheSelectedTransmitButtonStillSends) {
    RxTxRig rig;
    rig.button("TXVFOA").click();
    rig.pass();
    rig.clearLog();
    rig.sim().update([](RadioModel& radio) { radio.txSource = 1; });
    rig.poll();
    ASSERT_TRUE(rig.button("TXVFOA").isChecked());  // the status shows the receive VFO only
    rig.clearLog();
    rig.button("TXVFOA").click();
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{"FT0;"});
    EXPECT_EQ(rig.sim().state().txSource, 0);
}

// The bar acts once: a drag selects the channel where it is let go, each arrow or page click one channel.
TEST(RxTxWindowTest, TheChannelBarActsWhenLetGoAndOncePerClick) {
    RxTxRig rig;
    rig.bar().setSliderDown(true);
    for (const int channel : {4, 9, 23}) {
        rig.bar().setSliderPosition(channel);
        rig.pass();
    }
    rig.poll();  // the status does not pull the thumb from under the operator's pointer
    EXPECT_EQ(rig.bar().sliderPosition(), 23);
    EXPECT_TRUE(rig.changes().empty());
    rig.clearLog();
    rig.bar().setSliderDown(false);
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{"MC-23;"});

    rig.clearLog();
    rig.bar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    rig.pass();
    rig.bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    rig.pass();
    EXPECT_EQ(rig.sent(), (Strings{"MC-24;", "MC-34;"}));
}

}  // namespace
