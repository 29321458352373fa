// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"
#include "TavikWindow.h"
#include "panels/FilterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoAWindow.h"
#include "panels/VfoBWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using radiosim::RadioModel;

// The status poll makes no window to hold what it read; a window opened later starts from it.
TEST(PanelHubTest, APanelOpenedAfterTheStatusPollShowsWhatItRead) {
    // The rig connects in its constructor and puts the status poll away, so the values set next
    // reach the program only through the explicit poll below.
    PanelRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.channel = 7;
        radio.ritOffset = 120;
        radio.rit = 1;
        radio.rxSource = 1;
        radio.txSource = 1;
    });
    rig.poll();
    WindowRegistry& windows = rig.program().windows;
    // These lookups must come before the first open, because opening a window registers it and
    // find would then return it.
    for (QWidget* window : std::initializer_list<QWidget*>{
             windows.find<RxTxWindow>(), windows.find<RitXitWindow>(), windows.find<ModesWindow>(),
             windows.find<FilterWindow>(), windows.find<VfoAWindow>(), windows.find<VfoBWindow>()}) {
        EXPECT_EQ(window, nullptr);
    }
    // Dropping the poll's own traffic here lets the last check cover just what opening the three
    // windows sends, and it demands not even a query.
    rig.clearLog();

    RxTxWindow& rxTx = rig.open<RxTxWindow>();
    EXPECT_EQ(control<QLabel>(rxTx, "MEMNUM").text(), "07");
    EXPECT_TRUE(control<QRadioButton>(rxTx, "RXVFOB").isChecked());
    RitXitWindow& ritXit = rig.open<RitXitWindow>();
    // The offset is shown with its sign and four digits, so 120 becomes "+0120".
    EXPECT_EQ(control<QLabel>(ritXit, "RITXITFREQ").text(), "+0120");
    EXPECT_TRUE(control<QCheckBox>(ritXit, "RIT").isChecked());
    EXPECT_TRUE(control<QRadioButton>(rig.open<ModesWindow>(), "USB").isChecked());
    EXPECT_TRUE(rig.sent().empty()) << "the opened windows send back what the poll read";
}

TEST(PanelHubTest, TheRadioMenuFollowsTheIdentification) {
    // The link starts down so that model number 8 is in place before the program first identifies
    // the radio.
    PanelRig rig(PanelRig::Link::Down);
    TavikWindow& main = rig.program().windows.get<TavikWindow>();
    rig.sim().update([](RadioModel& radio) { radio.modelNumber = 8; });
    rig.connect();
    EXPECT_FALSE(main.menu(TavikWindow::Menu::Radio)->isEnabled());

    // The second connection runs in the same program with the same main window, so the menu has to
    // change from disabled to enabled, not merely start out right.
    rig.sim().update([](RadioModel& radio) { radio.modelNumber = 9; });
    rig.connect();
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Radio)->isEnabled());
}

}  // namespace
