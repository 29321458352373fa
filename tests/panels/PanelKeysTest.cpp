#include "PanelRig.h"
#include "TavikWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoAWindow.h"
#include "panels/VfoBWindow.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Panel {
    const char* name;
    Qt::Key key;
    std::function<QWidget&(WindowRegistry&)> show;
    std::function<QWidget*(WindowRegistry&)> find;
};

template <typename W>
Panel panel(const char* name, Qt::Key key) {
    return {name, key, [](WindowRegistry& windows) -> QWidget& { return windows.show<W>(); },
            [](WindowRegistry& windows) -> QWidget* { return windows.find<W>(); }};
}

const std::vector<Panel> kPanels = {
    panel<VfoAWindow>("VFOA", Qt::Key_F2),     panel<VfoBWindow>("VFOB", Qt::Key_F3),
    panel<FilterWindow>("FILTER", Qt::Key_F4), panel<MeterWindow>("METER", Qt::Key_F5),
    panel<RitXitWindow>("RITXIT", Qt::Key_F6), panel<ModesWindow>("Modes", Qt::Key_F7),
    panel<RxTxWindow>("RXTX", Qt::Key_F8),
};

// A key pressed on any control of a panel reaches the main menu's shortcuts before the control: each
// panel's F-key opens the next panel.
TEST(PanelKeysTest, FunctionKeysInAPanelOpenTheOtherPanels) {
    for (std::size_t from = 0; from < kPanels.size(); ++from) {
        const Panel& to = kPanels[(from + 1) % kPanels.size()];
        PanelRig rig(PanelRig::Link::Down);
        WindowRegistry& windows = rig.program().windows;
        windows.get<TavikWindow>();
        QWidget& window = kPanels[from].show(windows);
        EXPECT_EQ(window.objectName(), kPanels[from].name);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
        ASSERT_EQ(to.find(windows), nullptr);

        auto* target = window.findChild<QWidget*>();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, to.key);
        ASSERT_NE(to.find(windows), nullptr) << kPanels[from].name << " to " << to.name;
        EXPECT_TRUE(to.find(windows)->isVisible()) << to.name;
    }
}

// An F-key in the frequency box opens the other panel and is no typing.
TEST(PanelKeysTest, AFunctionKeyInTheFrequencyBoxIsNoTyping) {
    PanelRig rig(PanelRig::Link::Down);
    rig.program().windows.get<TavikWindow>();
    VfoAWindow& vfo = rig.open<VfoAWindow>();
    QTest::keyClick(&control<QComboBox>(vfo, "Frequency"), Qt::Key_F7);
    EXPECT_NE(rig.program().windows.find<ModesWindow>(), nullptr);
    EXPECT_EQ(rig.radio().TypingA, 0);
}

}  // namespace
