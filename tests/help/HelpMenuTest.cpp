// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help requests: the Help menu's items, F1 in the windows and on the menus' entries, the
// viewer closed with the main window; and every context number the program carries leads to a topic of
// the help we ship.
#include "ContextHelp.h"
#include "ProgramRig.h"
#include "TavikWindow.h"
#include "config/AboutWindow.h"
#include "memory/MemoryWindow.h"
#include "platform/HelpViewer.h"
#include "radio/CommParmsWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>

#include <map>
#include <set>

namespace {

using Menu = TavikWindow::Menu;

// Starts the whole program in a rig, triggers menu items or sends F1 to widgets, and checks what
// reaches the program's help viewer. Most tests swap in a recorder after start-up and compare the
// complete list of requests, so a surplus request fails as well as a missing one. Others use the
// real viewer on the shipped pages and look at its window, address and title. The last test
// gathers the context numbers from menus, windows and Help requests, and looks each one up among
// the shipped topics.
const QString kShippedHelp = QStringLiteral(TAVIK_HELP_FOLDER);

// What the viewer was asked, in order.
struct Request {
    HelpCommand command;
    int number;
    // Lets EXPECT_EQ compare whole request lists, command and number together.
    bool operator==(const Request&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Request& request) {
    // Indexed by the command's numeric value, so the order must follow the enumerators of
    // HelpCommand.
    const char* names[] = {"ShowTopic", "HelpOnHelp", "Close"};
    return out << names[static_cast<int>(request.command)] << " " << request.number;
}

using Requests = std::vector<Request>;

class RecordingHelpViewer : public HelpViewer {
public:
    explicit RecordingHelpViewer(Requests& requests) : requests_(requests) {}
    void help(HelpCommand command, int number) override { requests_.push_back({command, number}); }

private:
    // A reference, so requests land in the HelpRig's list although the program owns the viewer.
    Requests& requests_;
};

// A started program whose help viewer records what it is asked.
struct HelpRig {
    HelpRig() {
        rig.startUp();
        // Drops whatever start-up showed, so that a test can demand that no dialog appeared since.
        rig.dialogs->shown.clear();
        rig.program->help = std::make_unique<RecordingHelpViewer>(requests);
    }

    TavikWindow& main() { return rig.program->main(); }

    ProgramRig rig;
    Requests requests;
};

Request topic(int number) {
    return {HelpCommand::ShowTopic, number};
}

// The visible top-level window of that name.
QWidget* shownWindow(const QString& name) {
    // A closed window can remain among the top-level widgets, so the name alone is not enough; it
    // must be visible too.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// The viewer must have made its window already, as the pointer is used unchecked. A missing
// browser is reported with EXPECT because ASSERT needs a function returning void.
QTextBrowser& browserOf(QtHelpViewer& viewer) {
    auto* browser = viewer.window()->findChild<QTextBrowser*>(QStringLiteral("Browser"));
    EXPECT_NE(browser, nullptr);
    return *browser;
}

TEST(HelpMenuTest, EachItemMakesOneRequest) {
    struct Item {
        int index;
        const char* caption;
        Request request;
    };
    for (const Item& item : {Item{TavikWindow::kOnHelpItem, "&On Help", {HelpCommand::HelpOnHelp, 0}},
                             Item{TavikWindow::kGeneralItem, "&General", topic(100)},
                             Item{TavikWindow::kContentsItem, "&Contents", topic(0)},
                             Item{TavikWindow::kKeyboardItem, "&Keyboard", topic(10)}}) {
        // A new rig for each item, so the list holds this item's request alone.
        HelpRig h;
        QAction* action = h.main().item(Menu::Help, item.index);
        EXPECT_EQ(action->text(), item.caption);
        action->trigger();
        EXPECT_EQ(h.requests, Requests{item.request}) << item.caption;
        EXPECT_TRUE(h.rig.dialogs->shown.empty()) << item.caption;
    }
}

TEST(HelpMenuTest, TheRealViewerShowsEachItemsPage) {
    struct Item {
        int index;
        const char* page;
        const char* title;
        const char* heading;
    };
    ProgramRig rig;
    rig.startUp();
    auto viewer = std::make_unique<QtHelpViewer>(kShippedHelp);
    // Taken before the move: the unique_ptr changes hands but the object stays where it is, so the
    // reference holds while the program keeps this viewer.
    QtHelpViewer& shown = *viewer;
    rig.program->help = std::move(viewer);
    TavikWindow& main = rig.program->main();
    for (const Item& item :
         {Item{TavikWindow::kOnHelpItem, "using-help.html#topic-using-help", "Tavik Help - Using Help",
               "Using this help"},
          Item{TavikWindow::kGeneralItem, "general.html#topic-100", "Tavik Help - General", "Tavik: general"},
          Item{TavikWindow::kContentsItem, "index.html#topic-0", "Tavik Help - Contents",
               "Tavik Help: Contents"},
          Item{TavikWindow::kKeyboardItem, "keyboard.html#topic-10", "Tavik Help - Keyboard",
               "The main menu's keys"}}) {
        main.item(Menu::Help, item.index)->trigger();
        // The viewer makes its window only when help is first shown, so the pointer is checked
        // before use.
        ASSERT_NE(shown.window(), nullptr);
        EXPECT_TRUE(shown.window()->isVisible()) << item.page;
        const QUrl source = browserOf(shown).source();
        // Only file name and fragment are compared, which leaves out the folder: topic 10 gives
        // "keyboard.html#topic-10".
        EXPECT_EQ(source.fileName() + "#" + source.fragment(), item.page);
        EXPECT_EQ(shown.window()->windowTitle(), item.title);
        EXPECT_TRUE(browserOf(shown).toPlainText().contains(item.heading)) << item.page;
    }
    // Closing the main window closes the viewer.
    main.close();
    // The window is hidden, not destroyed, so it can still be asked.
    EXPECT_FALSE(shown.window()->isVisible());
    EXPECT_TRUE(rig.ended);
}

// The windows that carry a number, the number, and how the test opens each: by its menu item.
struct NumberedWindow {
    int context;
    Menu menu;
    int index;
};

// Keyed by the window's object name, by which shownWindow finds it. The menu index only opens the
// window; the number is the one the window carries, which may differ from its menu entry's.
const std::map<QString, NumberedWindow> kNumberedWindows = {
    {"VFOA", {301, Menu::Radio, 0}},      {"VFOB", {302, Menu::Radio, 1}},
    {"FILTER", {303, Menu::Radio, 2}},    {"METER", {304, Menu::Radio, 3}},
    {"RITXIT", {305, Menu::Radio, 4}},    {"Modes", {306, Menu::Radio, 5}},
    {"RXTX", {307, Menu::Radio, 6}},      {"SpecDisplay", {402, Menu::Spectrum, 1}},
    {"Spec3D", {403, Menu::Spectrum, 2}}, {"BandScope", {404, Menu::Spectrum, 3}}, {"MessRec", {502, Menu::Voice, 1}},
    {"Voicefrm", {503, Menu::Voice, 2}},  {"Mixer", {504, Menu::Voice, 3}},
    {"Share", {309, Menu::Radio, 10}},    {"Remote", {311, Menu::Radio, 11}},
};

TEST(ContextHelpTest, F1InEachNumberedWindowOpensItsTopic) {
    std::set<QString> carried;
    for (const WindowHelpContext& entry : WindowHelpContexts()) {
        carried.insert(QString::fromLatin1(entry.window));
    }
    std::set<QString> expected;
    for (const auto& [name, window] : kNumberedWindows) {
        expected.insert(name);
    }
    // Comparing the sets catches both a window newly given a number but absent from the table, and
    // one that has lost its number.
    EXPECT_EQ(carried, expected);

    for (const auto& [name, numbered] : kNumberedWindows) {
        HelpRig h;
        // The recorder asks for its file first.
        h.rig.dialogs->files = {h.rig.path("message.wav")};
        h.main().item(numbered.menu, numbered.index)->trigger();
        QWidget* window = shownWindow(name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        // F1 goes to the control that has the focus within the window, if there is one, so the
        // test also covers finding the number from a child widget.
        QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(h.requests, Requests{topic(numbered.context)}) << name.toStdString();
        window->close();
    }
}

TEST(ContextHelpTest, F1WhereNoNumberIsCarriedOpensTheContents) {
    HelpRig h;
    // Opened through the window list instead of the menu, so no menu entry's number comes into
    // play.
    CommParmsWindow& comm = h.rig.program->windows.show<CommParmsWindow>();
    // The Memory... entry carries a number; its window does not.
    MemoryWindow& memory = h.rig.program->windows.show<MemoryWindow>();
    AboutWindow about;
    about.show();
    // The main window, windows without a number, and a control inside one.
    for (QWidget* widget : {static_cast<QWidget*>(&h.main()), static_cast<QWidget*>(&comm),
                            static_cast<QWidget*>(&comm.PortNum()), static_cast<QWidget*>(&memory),
                            static_cast<QWidget*>(&about)}) {
        // One rig serves all the widgets, so each round must begin with an empty list.
        h.requests.clear();
        QTest::keyClick(widget, Qt::Key_F1);
        EXPECT_EQ(h.requests, Requests{topic(0)}) << widget->objectName().toStdString();
    }
    // Shift+F1 and the like are not help.
    h.requests.clear();
    // The key must come without a modifier: with Shift held the same window makes no request at
    // all.
    QTest::keyClick(&comm, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(h.requests.empty());
    about.close();
}

TEST(ContextHelpTest, F1OnAHighlightedMenuEntryOpensItsTopicAndClosesTheMenu) {
    struct Case {
        Menu menu;
        int index;  // -1: the menu open, no entry highlighted
        int context;
    };
    // An entry's number is its own, not that of the window it opens: Radio item 6 opens RXTX,
    // whose number is 307, yet F1 on the entry asks for 306. With -1 the menu's own number
    // answers, 200 for File and 400 for Spectrum.
    for (const Case& c : {Case{Menu::File, 0, 201}, Case{Menu::File, 6, 205}, Case{Menu::Radio, 5, 306},
                          Case{Menu::Radio, 6, 306}, Case{Menu::Radio, 7, 307}, Case{Menu::Spectrum, 0, 401},
                          Case{Menu::Voice, 3, 504}, Case{Menu::Help, 1, 0}, Case{Menu::File, -1, 200},
                          Case{Menu::Spectrum, -1, 400}}) {
        HelpRig h;
        QMenu* menu = h.main().menu(c.menu);
        menu->popup(h.main().mapToGlobal(QPoint(0, 0)));
        // The menu must be on screen before an entry is highlighted and the key sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        if (c.index >= 0) {
            menu->setActiveAction(h.main().item(c.menu, c.index));
        }
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(h.requests, Requests{topic(c.context)}) << menu->title().toStdString() << " " << c.index;
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST(ContextHelpTest, F1OnAMenuTitleHighlightedInTheMenuBar) {
    for (const auto& [menu, context] : {std::pair{Menu::Radio, 300}, std::pair{Menu::Voice, 500}}) {
        HelpRig h;
        QMenuBar* bar = h.main().menuBar();
        bar->setActiveAction(h.main().menu(menu)->menuAction());
        // The key goes to the bar, not to the menu, and the highlighted title answers with its
        // menu's number, as for index -1 above: 300 for Radio.
        QTest::keyClick(bar, Qt::Key_F1);
        EXPECT_EQ(h.requests, Requests{topic(context)});
        EXPECT_FALSE(h.main().menu(menu)->isVisible());
    }
}

// These menus belong to the SpecDisplay window and not to the main menu bar. F1 on one of their
// entries has to end at the window's number, 402.
TEST(ContextHelpTest, AWindowsOwnPopUpMenuStandsForTheWindow) {
    HelpRig h;
    h.main().item(Menu::Spectrum, TavikWindow::kDisplayItem)->trigger();
    QWidget* display = shownWindow("SpecDisplay");
    ASSERT_NE(display, nullptr);
    auto* options = display->findChild<QMenu*>("mnuOptions");
    auto* sizes = display->findChild<QMenu*>("mnuSize");
    ASSERT_NE(options, nullptr);
    ASSERT_NE(sizes, nullptr);
    for (QMenu* menu : {options, sizes}) {
        h.requests.clear();
        // Popped up over the display itself, then its first entry is highlighted, so the key
        // arrives as it would in use.
        menu->popup(display->mapToGlobal(QPoint(10, 10)));
        menu->setActiveAction(menu->actions().constFirst());
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(h.requests, Requests{topic(402)}) << menu->objectName().toStdString();
    }
    display->close();
}

// The whole path in one go: the key in VFOB, its number 302, the topic's address and the loaded
// page.
TEST(ContextHelpTest, F1WithTheRealViewerShowsTheWindowsPage) {
    ProgramRig rig;
    rig.startUp();
    auto viewer = std::make_unique<QtHelpViewer>(kShippedHelp);
    QtHelpViewer& shown = *viewer;
    rig.program->help = std::move(viewer);
    rig.program->main().item(Menu::Radio, 1)->trigger();
    QWidget* vfoB = shownWindow("VFOB");
    ASSERT_NE(vfoB, nullptr);
    QTest::keyClick(vfoB, Qt::Key_F1);
    ASSERT_NE(shown.window(), nullptr);
    EXPECT_TRUE(shown.window()->isVisible());
    EXPECT_EQ(browserOf(shown).source().fileName(), "vfo.html");
    // The title names both VFOs, so it is the fragment that shows the topic of VFO B was chosen.
    EXPECT_EQ(browserOf(shown).source().fragment(), "topic-302");
    EXPECT_EQ(shown.window()->windowTitle(), "Tavik Help - VFO A and VFO B");
}

TEST(HelpMenuTest, ClosingTheMainWindowClosesTheViewerEvenWhenNoHelpWasShown) {
    // Both ways of ending must give exactly one Close; Exit must not add a second when it closes
    // the main window.
    for (const bool byExit : {false, true}) {
        HelpRig h;
        if (byExit) {
            h.main().item(Menu::File, TavikWindow::kExitItem)->trigger();
        } else {
            h.main().close();
        }
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        EXPECT_EQ(h.requests, (Requests{{HelpCommand::Close, 0}}));
        EXPECT_TRUE(h.rig.ended);
    }
    // The real viewer has nothing to close and makes no window for it.
    ProgramRig rig;
    rig.startUp();
    auto viewer = std::make_unique<QtHelpViewer>(kShippedHelp);
    QtHelpViewer& unused = *viewer;
    rig.program->help = std::move(viewer);
    rig.program->main().close();
    // Close must not create the window just to hide it.
    EXPECT_EQ(unused.window(), nullptr);
}

// The help window has keys of its own, and Ctrl+Q, which ends Tavik there as File > Exit does, from the
// page and from the find box alike; Esc only closes the window.
TEST(HelpMenuTest, CtrlQInTheHelpWindowEndsTavikAndEscClosesTheWindow) {
    ProgramRig rig;
    rig.startUp();
    // Asks for the contents and hands back the viewer's window once it is active. The cast holds
    // because this test leaves the program the viewer it started with, which must be a
    // QtHelpViewer.
    const auto open = [&rig]() -> QWidget& {
        rig.program->help->help(HelpCommand::ShowTopic, TavikWindow::kContentsTopic);
        QWidget& window = *static_cast<QtHelpViewer&>(*rig.program->help).window();
        window.activateWindow();
        // Keyboard focus follows the active window, and the find box is asked for its focus below.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    };
    QWidget& window = open();
    QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("Browser")), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(rig.ended);

    // The result is dropped because the viewer shows the same window again; the checks below go on
    // using the first reference.
    open();
    QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("Browser")), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(rig.ended);
    EXPECT_FALSE(window.isVisible()) << "Exit closes the help";

    // The flag stays set once the program has ended, so it is cleared here to let the second
    // Ctrl+Q prove itself.
    rig.ended = false;
    open();
    QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("Browser")), Qt::Key_F, Qt::ControlModifier);
    auto* find = window.findChild<QWidget*>(QStringLiteral("Find"));
    // Confirms that Ctrl+F moved the focus, so the next Ctrl+Q really comes from the find box.
    ASSERT_TRUE(find->hasFocus());
    QTest::keyClick(find, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(rig.ended);
}

// Every number the program carries: the menus' and their entries', the windows', and those the Help
// menu asks for.
TEST(ShippedHelpTest, EveryContextNumberOfTheProgramHasATopic) {
    HelpRig h;
    std::set<QString> topics;
    for (QAction* title : h.main().menuBar()->actions()) {
        topics.insert(QString::number(title->property("helpContext").toInt()));
        for (QAction* entry : title->menu()->actions()) {
            if (!entry->isSeparator()) {
                // A missing property would read as 0 through toInt, and 0 is the contents topic,
                // so the omission would pass unnoticed without this check.
                ASSERT_TRUE(entry->property("helpContext").isValid()) << entry->text().toStdString();
                topics.insert(QString::number(entry->property("helpContext").toInt()));
            }
        }
    }
    for (const WindowHelpContext& entry : WindowHelpContexts()) {
        topics.insert(QString::number(entry.context));
    }
    // The Help items' requests are known only by making them, so each item is triggered and the
    // recorder's list is read afterwards.
    for (int index = 0; index < static_cast<int>(h.main().menu(Menu::Help)->actions().size()); ++index) {
        h.main().item(Menu::Help, index)->trigger();
    }
    for (const Request& request : h.requests) {
        // Not every request is named by its number: HelpOnHelp with 0 becomes "using-help", not
        // "0".
        topics.insert(HelpTopicName(request.command, request.number));
    }
    // Proof that the gathering worked, since an empty set would pass the loop below. The first
    // three names come from the Help menu's requests, 504 from the Mixer window and its entry.
    EXPECT_TRUE(topics.count("using-help"));
    EXPECT_TRUE(topics.count("10"));
    EXPECT_TRUE(topics.count("100"));
    EXPECT_TRUE(topics.count("504"));

    const std::map<QString, QUrl> shipped = ReadHelpTopics(kShippedHelp);
    // Checked in one direction only: the shipped help may have topics that the program never asks
    // for.
    for (const QString& name : topics) {
        EXPECT_TRUE(shipped.count(name)) << "no topic " << name.toStdString() << " in the shipped help";
    }
}

}  // namespace
