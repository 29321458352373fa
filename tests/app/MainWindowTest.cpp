// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRig.h"
#include "QtPrinters.h"
#include "TavikWindow.h"
#include "config/AboutWindow.h"
#include "config/ConfigRecord.h"
#include "radio/CommParmsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using Menu = TavikWindow::Menu;
using Strings = std::vector<std::string>;

// The main window of a started program, with every menu item's trigger recorded as "Radio 0" and so on.
struct MainRig {
    // Start-up runs first and the boxes it shows are cleared from the dialog record, so a test
    // sees only the boxes its own actions cause. The handlers are connected after that, so only
    // triggers from here on are recorded.
    MainRig() {
        rig.startUp();
        rig.dialogs->shown.clear();
        // Help is not in this list, so triggering one of its items adds nothing to triggered.
        const std::pair<Menu, const char*> menus[] = {{Menu::File, "File"},
                                                      {Menu::Radio, "Radio"},
                                                      {Menu::Spectrum, "Spectrum"},
                                                      {Menu::Voice, "Voice"}};
        for (const auto& [menu, name] : menus) {
            // The index counts separators too. In the File menu, 2 and 5 are separators, so Open
            // is recorded as "File 3" and Exit as "File 6".
            for (int index = 0; index < static_cast<int>(main().menu(menu)->actions().size()); ++index) {
                // The init-capture is needed because C++ before C++20 does not let a lambda
                // capture a structured binding directly. The lambda also holds this, so a MainRig
                // must stay at its address while the window lives.
                QObject::connect(main().item(menu, index), &QAction::triggered, [this, name = name, index] {
                    triggered.push_back(std::string(name) + " " + std::to_string(index));
                });
            }
        }
    }

    TavikWindow& main() { return rig.program->main(); }

    ProgramRig rig;
    Strings triggered;
};

// Checks a sample of items by menu and index. Other code reaches items by the same indexes, so
// inserting or moving an item breaks more than this test.
TEST(MainWindowTest, MenusAsTheOperatorSeesThem) {
    MainRig m;
    const QMenuBar* bar = m.main().menuBar();
    QStringList titles;
    for (const QAction* action : bar->actions()) {
        titles << action->text();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Radio", "&Spectrum", "&Voice", "&Help"}));
    struct Item {
        Menu menu;
        int index;
        const char* caption;
        QKeySequence shortcut;
    };
    // An empty shortcut in the table means the item must have none, as for About, Comm and
    // Keyboard.
    for (const Item& item :
         {Item{Menu::File, 0, "&About...", {}}, Item{Menu::File, 1, "&Comm...", {}},
          Item{Menu::File, 3, "&Open...", QKeySequence("Ctrl+O")},
          Item{Menu::File, 4, "&Save...", QKeySequence("Ctrl+S")},
          Item{Menu::File, 6, "&Exit", QKeySequence("Ctrl+X")},
          Item{Menu::Radio, 0, "VFO&A", QKeySequence("F2")}, Item{Menu::Radio, 6, "RXTX", QKeySequence("F8")},
          Item{Menu::Radio, 7, "Memory...", QKeySequence("F9")},
          Item{Menu::Spectrum, 2, "&3DDisplay", QKeySequence("Shift+F4")},
          Item{Menu::Spectrum, 3, "&Band Scope", QKeySequence("Shift+F5")},
          Item{Menu::Voice, 3, "&Mixer", QKeySequence("Ctrl+F5")}, Item{Menu::Help, 3, "&Keyboard", {}}}) {
        EXPECT_EQ(m.main().item(item.menu, item.index)->text(), item.caption);
        EXPECT_EQ(m.main().item(item.menu, item.index)->shortcut(), item.shortcut) << item.caption;
    }
    // The separators account for the indexes the table above skips in the File menu.
    EXPECT_TRUE(m.main().item(Menu::File, 2)->isSeparator());
    EXPECT_TRUE(m.main().item(Menu::File, 5)->isSeparator());
    EXPECT_EQ(m.main().item(Menu::Radio, 6)->property("helpContext").toInt(), 306);
    EXPECT_EQ(m.main().windowTitle(), "Tavik");
    // A title-and-menu bar with the link's status line under it.
    const QWidget* statusLine = m.main().findChild<QWidget*>("StatusLine");
    ASSERT_NE(statusLine, nullptr);
    EXPECT_EQ(m.main().centralWidget(), statusLine);
    // The two heights must add up exactly, so nothing else may take room in the window.
    EXPECT_EQ(m.main().height(), bar->height() + statusLine->height());
}

// Presses keys while a panel is open and compares the complete list of recorded triggers, so an
// extra trigger fails a case just as a missing one does.
TEST(MainWindowTest, ShortcutKeysInAnyPanelWindow) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Strings triggered;
    };
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // An empty list means that no recorded item may trigger. Ctrl+Shift+F2 counts as both Shift+F2
    // and Ctrl+F2 and must trigger Spectrum 0 first, then Voice 0, because the lists are compared
    // in order. Alt+F2 must not fall back to the plain F2 of Radio 0.
    for (const Case& c :
         {Case{Qt::Key_F2, none, {"Radio 0"}}, Case{Qt::Key_F9, none, {"Radio 7"}},
          Case{Qt::Key_F5, none, {"Radio 3"}}, Case{Qt::Key_F3, Qt::ShiftModifier, {"Spectrum 1"}},
          Case{Qt::Key_F5, Qt::ShiftModifier, {"Spectrum 3"}}, Case{Qt::Key_F6, Qt::ShiftModifier, {}}, Case{Qt::Key_F4, Qt::ControlModifier, {"Voice 2"}},
          Case{Qt::Key_F5, Qt::ControlModifier, {"Voice 3"}}, Case{Qt::Key_F6, Qt::ControlModifier, {}},
          Case{Qt::Key_F2, Qt::AltModifier, {}}, Case{Qt::Key_F2, ctrlShift, {"Spectrum 0", "Voice 0"}},
          Case{Qt::Key_O, Qt::ControlModifier, {"File 3"}}, Case{Qt::Key_S, Qt::ControlModifier, {"File 4"}},
          Case{Qt::Key_A, none, {}}, Case{Qt::Key_F10, none, {}}}) {
        // A new program for each case keeps triggers, and whatever a triggered item opened, out of
        // the next case.
        MainRig m;
        CommParmsWindow& panel = m.rig.program->windows.show<CommParmsWindow>();
        // The key goes to a control inside the panel and not to the panel itself, so the shortcut
        // has to work from there as well.
        QTest::keyClick(&panel.PortNum(), static_cast<Qt::Key>(c.key), c.modifiers);
        // The key and its modifiers are joined into one key sequence so that a failure names the
        // case, such as "Shift+F3".
        EXPECT_EQ(m.triggered, c.triggered)
            << QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString();
    }
}

// The main window's menus take each key as it is: a key with both Shift and Ctrl is none of theirs, and
// does nothing there (in a panel it does both).
TEST(MainWindowTest, InTheMainWindowEachKeyIsOneMenuItemsOwn) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Strings triggered;
    };
    // Ctrl+Q must trigger File 6, the Exit item, whose shortcut() gives Ctrl+X. Exit therefore
    // answers to a second key in this window.
    for (const Case& c :
         {Case{Qt::Key_F3, Qt::NoModifier, {"Radio 1"}}, Case{Qt::Key_F3, Qt::ShiftModifier, {"Spectrum 1"}},
          Case{Qt::Key_F5, Qt::ControlModifier, {"Voice 3"}},
          Case{Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier, {}},
          Case{Qt::Key_Q, Qt::ControlModifier, {"File 6"}}}) {
        MainRig m;
        m.main().activateWindow();
        // Qt matches a window's shortcuts only while that window is active, so a key sent before
        // activation could be lost and look like a missing shortcut.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m.main()));
        QTest::keyClick(&m.main(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(m.triggered, c.triggered)
            << QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString();
    }
}

// A disabled item must ignore its key in a panel, while disabling the whole Radio menu must not
// stop F2 there. A panel's keys thus depend on the state of the item, not on that of its menu.
TEST(MainWindowTest, ShiftActionsTestTheirOwnItem) {
    MainRig m;
    CommParmsWindow& panel = m.rig.program->windows.show<CommParmsWindow>();
    m.main().item(Menu::Spectrum, 1)->setEnabled(false);
    QTest::keyClick(&panel, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(m.triggered.empty());
    // The Radio menu's state is not looked at.
    m.main().setMenuEnabled(Menu::Radio, false);
    QTest::keyClick(&panel, Qt::Key_F2);
    EXPECT_EQ(m.triggered, Strings{"Radio 0"});
}

// Ctrl+X in a panel must end the program as the Exit item does: the configuration is written, no
// box is shown and DTR is low afterwards.
TEST(MainWindowTest, CtrlXInAPanelSavesAndEnds) {
    MainRig m;
    // With the old file gone, the size check below can only pass if the exit wrote a new one.
    QFile::remove(m.rig.path("TAVIK.CFG"));
    CommParmsWindow& panel = m.rig.program->windows.show<CommParmsWindow>();
    QTest::keyClick(&panel, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(m.rig.ended);
    EXPECT_EQ(QFile(m.rig.path("TAVIK.CFG")).size(), 5146);
    EXPECT_TRUE(m.rig.dialogs->shown.empty());
    EXPECT_FALSE(m.rig.port->dtr());
}

TEST(MainWindowTest, ExitAndClosingTheMainWindowSaveFirst) {
    for (const bool closeWindow : {false, true}) {
        MainRig m;
        // The change is made in memory only, so finding it in the file proves that the exit itself
        // saved.
        m.rig.program->configuration.Record().ChannelComments[3].fill('x');
        if (closeWindow) {
            m.main().close();
        } else {
            m.main().item(Menu::File, TavikWindow::kExitItem)->trigger();
        }
        EXPECT_TRUE(m.rig.ended);
        QFile file(m.rig.path("TAVIK.CFG"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The channel comments start at byte 58 and take 40 bytes each, so entry 3 fills bytes 178
        // to 217.
        EXPECT_EQ(file.readAll().mid(58 + 3 * 40, 40), QByteArray(40, 'x'));
    }
}

TEST(MainWindowTest, AnExitSaveThatFailsTellsWhichFile) {
    MainRig m;
    QFile::remove(m.rig.path("TAVIK.CFG"));
    // A directory with the file's name makes the save fail, since it cannot be opened for writing.
    // The file has to be removed first, or mkdir would fail on the existing name.
    ASSERT_TRUE(QDir(m.rig.path({})).mkdir("TAVIK.CFG"));
    m.main().item(Menu::File, TavikWindow::kExitItem)->trigger();
    ASSERT_EQ(m.rig.dialogs->messages().size(), 1);
    EXPECT_TRUE(m.rig.dialogs->messages().front().contains("TAVIK.CFG"));
    // The failed save is reported once but does not keep the program running.
    EXPECT_TRUE(m.rig.ended);
}

TEST(MainWindowTest, OpenThenExitWritesTheOpenedFile) {
    MainRig m;
    const QString other = m.rig.path("OTHER.CFG");
    QFile::copy(m.rig.path("TAVIK.CFG"), other);
    // This is the file name the recorded dialog gives as the operator's choice.
    m.rig.dialogs->files = {other};
    m.main().item(Menu::File, TavikWindow::kOpenItem)->trigger();
    ASSERT_EQ(m.rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(m.rig.dialogs->shown[0].title, "Select System Configuration File to Read");
    // Taken after the open and before the exit, so an equal time at the end shows that the exit
    // left the first file alone.
    const qint64 before = QFileInfo(m.rig.path("TAVIK.CFG")).lastModified().toMSecsSinceEpoch();
    // Changed after the open, since reading the file would replace the record. Entry 1 is then
    // found at byte 58 + 40 = 98 of the opened file.
    SetChannelComment(m.rig.program->configuration.Record(), 1, QStringLiteral("opened"));
    m.main().item(Menu::File, TavikWindow::kExitItem)->trigger();
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().mid(58 + 40, 6), "opened");
    EXPECT_EQ(QFileInfo(m.rig.path("TAVIK.CFG")).lastModified().toMSecsSinceEpoch(), before);
}

TEST(MainWindowTest, AboutIsModalAndTheSameEachTime) {
    MainRig m;
    // Counts the About boxes that still exist, visible or not, because a hidden box left behind
    // would also be a leak.
    const auto aboutBoxes = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.begin(), windows.end(),
                             [](const QWidget* window) { return qobject_cast<const AboutWindow*>(window) != nullptr; });
    };
    for (int time = 0; time < 2; ++time) {
        QString title;
        QString version;
        QString licence;
        // The timer must be set before the trigger: the modal box runs its own event loop inside
        // trigger(), which returns only once the box is closed. The lambda runs in that loop,
        // reads the texts while the box exists and clicks OK.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr) << "no modal About box";
            title = about->findChild<QLabel*>("Label1")->text();
            version = about->findChild<QLabel*>("Label2")->text();
            licence = about->toolTip();
            about->findChild<QPushButton*>("OK")->click();
        });
        m.main().item(Menu::File, TavikWindow::kAboutItem)->trigger();
        EXPECT_EQ(title, " Tavik Control Program");
        EXPECT_EQ(version, "Version 1.0");
        EXPECT_TRUE(licence.contains("GPL-3.0-or-later") && licence.contains("LGPL-2.1-or-later"))
            << licence.toStdString();
        // A box released with deleteLater() is destroyed only when its deferred delete event is
        // handled. Sending those events here makes the count below exact, and the second round
        // then shows a box created anew.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(aboutBoxes(), 0);
    }
}

}  // namespace
