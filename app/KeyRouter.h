// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class HelpViewer;
class QKeyEvent;
class TavikWindow;

// The one router of the keys that belong to the whole program rather than to a control, installed on
// the application: F1 anywhere asks the help viewer for the topic of what has the keyboard
// (HelpContextAt); in a key-preview window the main menu's shortcut keys trigger their items
// (HandleShortcutKey); in a window that takes only Ctrl+Q, it ends the program.
class KeyRouter : public QObject {
public:
    // Both are asked for when a key comes: the program makes its main window at start-up, and a test may
    // put another help viewer in place.
    KeyRouter(std::function<TavikWindow&()> main, std::function<HelpViewer&()> help);
    ~KeyRouter() override;
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool helpKey(QWidget& widget);
    bool shortcutKey(QWidget& widget, const QKeyEvent& key);

    std::function<TavikWindow&()> main_;
    std::function<HelpViewer&()> help_;
};
