// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"
#include "TavikWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "panels/VfoWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Panel {
    const char* name;
    Qt::Key key;
    QWidget& show(WindowRegistry& windows) const { return windows.show(QString::fromLatin1(name)); }
    QWidget* find(WindowRegistry& windows) const { return windows.find(QString::fromLatin1(name)); }
};

const std::vector<Panel> kPanels = {
    {"VFOA", Qt::Key_F2},   {"VFOB", Qt::Key_F3},  {"FILTER", Qt::Key_F4}, {"METER", Qt::Key_F5},
    {"RITXIT", Qt::Key_F6}, {"Modes", Qt::Key_F7}, {"RXTX", Qt::Key_F8},
};

// A key pressed on any control of a panel reaches the main menu's shortcuts before the control: each
// panel's F-key opens the next panel.
TEST(PanelKeysTest, FunctionKeysInAPanelOpenTheOtherPanels) {
    for (std::size_t from = 0; from < kPanels.size(); ++from) {
        const Panel& to = kPanels[(from + 1) % kPanels.size()];
        PanelRig rig(PanelRig::Link::Down);
        WindowRegistry& windows = rig.program().windows;
        rig.program().main();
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
    rig.program().main();
    VfoWindow& vfo = rig.open<VfoWindow>(VfoWindow::kVfoAName);
    QTest::keyClick(&control<QComboBox>(vfo, "Frequency"), Qt::Key_F7);
    EXPECT_NE(rig.program().windows.find<ModesWindow>(), nullptr);
    EXPECT_EQ(rig.radio().TypingA, 0);
}

}  // namespace

namespace {

// In a box that takes text, Ctrl+X, Ctrl+C and Ctrl+V cut, copy and paste; on any other control Ctrl+X
// ends the program as the menu says, and so does Ctrl+Q.
TEST(PanelKeysTest, EditingKeysEditATextBoxAndCtrlXOrQEndsElsewhere) {
    const struct {
        Qt::Key key;
        bool inTextBox;
        bool ends;
    } cases[] = {{Qt::Key_X, true, false}, {Qt::Key_C, true, false}, {Qt::Key_V, true, false},
                 {Qt::Key_X, false, true}, {Qt::Key_Q, false, true}, {Qt::Key_Q, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + (c.inTextBox ? " in the box" : " on a button"));
        PanelRig rig;  // linked: the panels take edits only then
        rig.program().main();
        QWidget& vfo = rig.program().windows.show<VfoWindow>(VfoWindow::kVfoAName);
        QLineEdit* box = vfo.findChild<QComboBox*>()->lineEdit();
        box->setText(QStringLiteral("7074000"));
        box->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("14200000"));
        QWidget* target = c.inTextBox ? static_cast<QWidget*>(box) : vfo.findChild<QPushButton*>();
        QTest::keyClick(target, c.key, Qt::ControlModifier);
        EXPECT_EQ(rig.rig.ended, c.ends);
        if (c.inTextBox && !c.ends) {
            const QString expected = c.key == Qt::Key_X ? QString() : c.key == Qt::Key_C ? "7074000" : "14200000";
            EXPECT_EQ(box->text(), expected);
            EXPECT_EQ(QApplication::clipboard()->text(), c.key == Qt::Key_V ? "14200000" : "7074000");
        }
    }
}

}  // namespace
