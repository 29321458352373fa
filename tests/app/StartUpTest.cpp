#include "MenuPanels.h"
#include "ProgramRig.h"
#include "TavikWindow.h"

#include <gtest/gtest.h>
#include <QMenu>

namespace {

using Strings = std::vector<std::string>;

TEST(StartUpTest, ShowsTheBoxesInOrderAndPollsOnlyAfterThem) {
    ProgramRig rig(MenuPanels::factory());
    bool mainShownAtRadioBox = true;
    bool pollingDuringBoxes = false;
    rig.dialogs->whileOpen = [&](const QString& text) {
        TavikWindow* main = rig.program->windows.find<TavikWindow>();
        if (text == "Radio Model Tavik Located!") {
            mainShownAtRadioBox = main->isVisible();
        }
        pollingDuringBoxes = pollingDuringBoxes || main->PollTimer().isActive();
    };
    rig.startUp();

    const QStringList messages = rig.dialogs->messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Radio Model Tavik Located!");
    EXPECT_EQ(messages[1], "Monitor of Tavik_Null_Output");
    EXPECT_EQ(rig.dialogs->titles()[1], "Wave Device");
    EXPECT_FALSE(mainShownAtRadioBox);
    EXPECT_FALSE(pollingDuringBoxes);

    TavikWindow& main = rig.program->windows.get<TavikWindow>();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.PollTimer().isActive());
    EXPECT_EQ(main.PollTimer().interval(), 250);
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Radio)->isEnabled());
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Spectrum)->isEnabled());
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Voice)->isEnabled());

    // The first tick polls the radio at once.
    rig.clearLog();
    ProgramRig::runEvents(400);
    const Strings sent = rig.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "IF;");
}

}  // namespace
