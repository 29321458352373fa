// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QMainWindow>

#include <array>
#include <functional>
#include <vector>

class Dialogs;
class LinkStatusLine;
class QAction;
class QMenu;
class RadioModel;

// The main window "Tavik": a narrow title-and-menu bar with the link's status line under it. Its menus
// are tables of actions that the program hands it, so it opens no window itself; the Radio menu follows
// the link's report. Closing it is the program's end, which the program carries out.
class TavikWindow : public QMainWindow {
    Q_OBJECT

public:
    enum class Menu { File, Radio, Spectrum, Voice, Help };
    // The items the keys and the menu states address, by their place in their menu's item array.
    static constexpr int kAboutItem = 0;
    static constexpr int kCommItem = 1;
    static constexpr int kOpenItem = 3;
    static constexpr int kSaveItem = 4;
    static constexpr int kExitItem = 6;
    static constexpr int kParametersItem = 0;
    static constexpr int kDisplayItem = 1;
    static constexpr int kDisplay3DItem = 2;
    static constexpr int kBandScopeItem = 3;
    static constexpr int kPlayItem = 0;
    static constexpr int kRecordItem = 1;
    static constexpr int kVoiceItem = 2;
    static constexpr int kMixerItem = 3;
    static constexpr int kOnHelpItem = 0;
    static constexpr int kGeneralItem = 1;
    static constexpr int kContentsItem = 2;
    static constexpr int kKeyboardItem = 3;
    // The help topics the Help menu's items open.
    static constexpr int kContentsTopic = 0;
    static constexpr int kKeyboardTopic = 10;
    static constexpr int kGeneralTopic = 100;

    // One item of a menu: "-" is a separator. An item of our own, beyond the items the menu is laid out
    // with, has a name to be found by.
    struct Item {
        const char* caption;
        QKeySequence shortcut;
        int helpContext;
        std::function<void()> action;
        const char* name = nullptr;
        bool checkable = false;
    };
    struct MenuTable {
        Menu menu;
        const char* name;
        const char* caption;
        int helpContext;
        std::vector<Item> items;
    };

    // `end` runs when the window is closed: the program's end.
    TavikWindow(const std::vector<MenuTable>& menus, RadioModel& model, Dialogs& dialogs,
                std::function<void()> end);

    QMenu* menu(Menu menu) const;
    // Item `index` of the menu's item array (mnuFile, mnuRadio, mnuDisplay, mnuVoice, mnuHelp); separators
    // count as items, as in the File menu.
    QAction* item(Menu menu, int index) const;
    // The item of our own with the name.
    QAction* item(const char* name) const;
    void setMenuEnabled(Menu menu, bool enabled);

    LinkStatusLine& StatusLine() const { return *statusLine_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addMenu(const MenuTable& table);
    void fitStatusLine();

    std::function<void()> end_;
    std::array<QMenu*, 5> menus_{};
    std::array<std::vector<QAction*>, 5> items_;
    std::vector<QAction*> named_;
    LinkStatusLine* statusLine_ = nullptr;
};
