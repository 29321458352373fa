// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"
#include "panels/ModesWindow.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using radiosim::RadioModel;

const char* const kButtons[] = {"CW", "USB", "CWR", "LSB", "AM", "FM", "FSK", "FSKR", "TUNE"};

// The one selected button's name, or an empty text.
std::string selected(const ModesWindow& window) {
    std::string found;
    for (const char* name : kButtons) {
        if (control<QRadioButton>(window, name).isChecked()) {
            found += name;
        }
    }
    return found;
}

TEST(ModesWindowTest, AClickIsSentOnTheNextPassAndTheStatusConfirmsIt) {
    PanelRig rig;
    ModesWindow& window = rig.open<ModesWindow>();
    rig.settle();
    ASSERT_EQ(selected(window), "USB");

    for (const auto& [name, command] : {std::pair{"LSB", "MD1;"}, std::pair{"CWR", "MD7;"},
                                        std::pair{"FSKR", "MD9;"}, std::pair{"TUNE", "MD8;"}}) {
        rig.clearLog();
        control<QRadioButton>(window, name).click();
        rig.pass();
        EXPECT_EQ(rig.sent(), Strings{command});
        rig.clearLog();
        rig.poll();
        rig.pass();
        EXPECT_TRUE(rig.changes().empty()) << name;
        EXPECT_EQ(selected(window), name);
    }
}

// A mode turned on the radio is shown and not sent back: the echo would undo a knob turned again
// between the poll and the send.
TEST(ModesWindowTest, AModeChangedOnTheRadioIsShownWithoutSendingIt) {
    PanelRig rig;
    ModesWindow& window = rig.open<ModesWindow>();
    rig.settle();
    rig.sim().update([](RadioModel& radio) { radio.mode = 8; });
    rig.poll();
    EXPECT_EQ(selected(window), "TUNE");
    rig.sim().update([](RadioModel& radio) { radio.mode = 3; });
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
    EXPECT_EQ(rig.sim().state().mode, 3);
}

// A status taken before the operator's click reached the radio does not flip the button back.
TEST(ModesWindowTest, AStatusOlderThanTheClickLeavesTheChoice) {
    PanelRig rig;
    ModesWindow& window = rig.open<ModesWindow>();
    rig.settle();
    rig.pollWhile([&] { control<QRadioButton>(window, "CW").click(); });
    EXPECT_EQ(selected(window), "CW");
    rig.pass();
    rig.poll();
    EXPECT_EQ(selected(window), "CW");
    EXPECT_EQ(rig.sim().state().mode, 3);
}

TEST(ModesWindowTest, AModeCharacterOutsideTheTableChangesNothing) {
    PanelRig rig;
    ModesWindow& window = rig.open<ModesWindow>();
    rig.settle();
    rig.sim().addFault(NextAnswer(radiosim::FaultKind::Replace, "IF;", 0, StatusWith(rig.sim(), 30, '0')));
    rig.poll();
    rig.pass();
    EXPECT_EQ(selected(window), "USB");
    EXPECT_TRUE(rig.changes().empty());
}

// While the link is down the buttons take no clicks, so nothing clicked then goes out once it comes up.
TEST(ModesWindowTest, AClickWhileTheLinkIsDownIsRefused) {
    PanelRig rig(PanelRig::Link::Down);
    ModesWindow& window = rig.open<ModesWindow>();
    EXPECT_EQ(selected(window), "");  // no mode is known before the first status poll
    QRadioButton& fskr = control<QRadioButton>(window, "FSKR");
    EXPECT_FALSE(fskr.isEnabled());
    QTest::mouseClick(&fskr, Qt::LeftButton);
    EXPECT_EQ(rig.radio().pending.ModeRequest, std::nullopt);

    rig.connect();
    EXPECT_TRUE(fskr.isEnabled());
    rig.poll();
    EXPECT_EQ(Count(rig.sent(), "MD9;"), 0);
    EXPECT_EQ(selected(window), "USB");
}

}  // namespace
