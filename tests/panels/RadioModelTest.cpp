// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"
#include "TavikWindow.h"
#include "panels/FilterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using radiosim::RadioModel;

// The model keeps the latest of each kind with the request number it came with, and merges what a
// reading brings into what it knew: the slope tune read at connection, then the filters.
TEST(RadioModelTest, KeepsTheLatestOfEachKindWithItsRequestNumber) {
    ::RadioModel model;
    QSignalSpy filters(&model, &::RadioModel::filtersChanged);
    QSignalSpy failed(&model, &::RadioModel::filterReadFailed);
    model.take({3, reading::Filters{{}, {}, 7, {}, false}});
    model.take({4, reading::Filters{cat::FilterCodes{5, 2}, true, {}, 15, false}});
    EXPECT_EQ(model.filters().codes, (cat::FilterCodes{5, 2}));
    EXPECT_EQ(model.filters().api, true);
    EXPECT_EQ(model.filters().slopeLow, 7);
    EXPECT_EQ(model.filters().slopeHigh, 15);
    EXPECT_EQ(model.filters().applied, 4u);
    // A read whose API answer did not come keeps the API last read, and says so.
    model.take({5, reading::Filters{cat::FilterCodes{9, 2}, {}, {}, {}, true}});
    EXPECT_EQ(model.filters().codes, (cat::FilterCodes{9, 2}));
    EXPECT_EQ(model.filters().api, true);
    EXPECT_EQ(filters.count(), 3);
    EXPECT_EQ(failed.count(), 1);

    // The channel just selected shows as it was chosen until the next status says it with two digits.
    cat::StatusFields status;
    status.channelText = "07";
    status.mode = cat::Mode::Usb;
    model.take({6, reading::Status{status}});
    EXPECT_EQ(model.channelCaption(), "07");
    model.take({7, reading::Channel{12}});
    EXPECT_EQ(model.channelCaption(), "12");
    EXPECT_EQ(model.status()->applied, 6u);
    EXPECT_EQ(model.mode(), cat::Mode::Usb);

    model.take({8, reading::Vfo{cat::Vfo::B, 7074000}});
    EXPECT_FALSE(model.vfo(cat::Vfo::A));
    EXPECT_EQ(model.vfo(cat::Vfo::B)->value, 7074000);
    EXPECT_EQ(model.vfo(cat::Vfo::B)->applied, 8u);
}

// The status poll makes no window to hold what it read; a window opened later starts from it.
TEST(RadioModelTest, APanelOpenedAfterTheStatusPollShowsWhatItRead) {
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
    for (QWidget* window : std::initializer_list<QWidget*>{
             windows.find<RxTxWindow>(), windows.find<RitXitWindow>(), windows.find<ModesWindow>(),
             windows.find<FilterWindow>(), windows.find<VfoWindow>(VfoWindow::kVfoAName),
             windows.find<VfoWindow>(VfoWindow::kVfoBName)}) {
        EXPECT_EQ(window, nullptr);
    }
    rig.clearLog();

    RxTxWindow& rxTx = rig.open<RxTxWindow>();
    EXPECT_EQ(control<QLabel>(rxTx, "MEMNUM").text(), "07");
    EXPECT_TRUE(control<QRadioButton>(rxTx, "RXVFOB").isChecked());
    RitXitWindow& ritXit = rig.open<RitXitWindow>();
    EXPECT_EQ(control<QLabel>(ritXit, "RITXITFREQ").text(), "+0120");
    EXPECT_TRUE(control<QCheckBox>(ritXit, "RIT").isChecked());
    EXPECT_TRUE(control<QRadioButton>(rig.open<ModesWindow>(), "USB").isChecked());
    EXPECT_TRUE(rig.sent().empty()) << "the opened windows send back what the poll read";
}

TEST(RadioModelTest, TheRadioMenuFollowsTheIdentification) {
    PanelRig rig(PanelRig::Link::Down);
    TavikWindow& main = rig.program().main();
    rig.sim().update([](RadioModel& radio) { radio.modelNumber = 8; });
    rig.connect();
    EXPECT_FALSE(main.menu(TavikWindow::Menu::Radio)->isEnabled());

    rig.sim().update([](RadioModel& radio) { radio.modelNumber = 9; });
    rig.connect();
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Radio)->isEnabled());
}

}  // namespace
