#include "PanelRig.h"
#include "panels/ModesWindow.h"

#include <QRadioButton>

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

TEST(ModesWindowTest, AModeChangedOnTheRadioIsShownAndEchoedOnce) {
    PanelRig rig;
    ModesWindow& window = rig.open<ModesWindow>();
    rig.settle();
    rig.sim().update([](RadioModel& radio) { radio.mode = 8; });
    rig.poll();
    EXPECT_EQ(selected(window), "TUNE");
    rig.pass();
    EXPECT_EQ(rig.changes(), Strings{"MD8;"});

    rig.clearLog();
    rig.poll();
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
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

TEST(ModesWindowTest, AClickWhileTheLinkIsDownIsSentOnceItComesUp) {
    PanelRig rig(PanelRig::Link::Down);
    ModesWindow& window = rig.open<ModesWindow>();
    EXPECT_EQ(selected(window), "");  // no mode is known before the first status poll
    control<QRadioButton>(window, "FSKR").click();
    rig.pass();
    EXPECT_EQ(rig.radio().ModeRequest, 1);

    rig.program().link.ConnectRadio();
    rig.clearLog();
    rig.poll();
    const Strings sent = rig.sent();
    EXPECT_EQ(Count(sent, "MD9;"), 1);
    EXPECT_EQ(rig.sim().state().mode, 9);
    EXPECT_EQ(selected(window), "FSKR");
}

}  // namespace
