// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;
class TavikWindow;
struct Program;

// Shift-state bits of a key press, as HandleShortcutKey takes them.
inline constexpr int kShiftBit = 1;
inline constexpr int kCtrlBit = 2;
inline constexpr int kAltBit = 4;

// The main menu's action for a key pressed in any panel window: Ctrl+X (and Ctrl+Q), Ctrl+O and Ctrl+S
// first, then the
// function keys F2..F9 by their plain, Shift and Ctrl columns (a key with both bits does both, Shift
// first). Each action triggers its menu item, whatever the state of the item's menu; a disabled item
// does nothing, which is how the Shift actions test their own item. Returns whether the key is one
// of the table's, so the window does not pass it on.
bool HandleShortcutKey(TavikWindow& main, int key, int shiftState);

// Marks a window as one whose keys go to HandleShortcutKey before its controls see them.
void EnableKeyPreview(QWidget& window);
// Marks a window without the main menu's keys (the help window) as one where Ctrl+Q still ends the
// program, as File > Exit does: the one key desktop programs take to end them from any of their windows.
void EnableQuitKey(QWidget& window);

// Gives every key-preview window the main menu's shortcut keys. Installed on the application by Program.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(Program& program);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
};
