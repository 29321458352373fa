// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TavikWindow;

// Shift-state bits of a key press, as HandleShortcutKey takes them.
inline constexpr int kShiftBit = 1;
inline constexpr int kCtrlBit = 2;
inline constexpr int kAltBit = 4;

// The main menu's action for a key pressed in any panel window: Ctrl+X (and Ctrl+Q), Ctrl+O and Ctrl+S
// first, then the function keys F2..F9 by their plain, Shift and Ctrl columns (a key with both bits does
// both, Shift first). Each action triggers its menu item, whatever the state of the item's menu; a disabled
// item does nothing, which is how the Shift actions test their own item. Returns whether the key is one of
// the table's, so the window does not pass it on.
bool HandleShortcutKey(TavikWindow& main, int key, int shiftState);
