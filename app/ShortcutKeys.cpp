// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutKeys.h"

#include "TavikWindow.h"

#include <QAction>

namespace {

constexpr int kNone = -1;

// A function key's actions: the Radio item of the plain key, the Spectrum item of Shift and the
// Voice item of Ctrl.
struct FunctionKey {
    int key;
    int radioItem;
    int displayItem;
    int voiceItem;
};

constexpr FunctionKey kFunctionKeys[] = {
    {Qt::Key_F2, 0, 0, 0},         {Qt::Key_F3, 1, 1, 1},         {Qt::Key_F4, 2, 2, 2},
    {Qt::Key_F5, 3, 3, 3},         {Qt::Key_F6, 4, kNone, kNone}, {Qt::Key_F7, 5, kNone, kNone},
    {Qt::Key_F8, 6, kNone, kNone}, {Qt::Key_F9, 7, kNone, kNone},
};

// Ctrl with a letter: the File menu's Exit (Ctrl+X, and Ctrl+Q as desktop programs end), Open and Save.
bool handleControlLetter(TavikWindow& main, int key) {
    int item = kNone;
    switch (key) {
        case Qt::Key_X:
        case Qt::Key_Q:
            item = TavikWindow::kExitItem;
            break;
        case Qt::Key_O:
            item = TavikWindow::kOpenItem;
            break;
        case Qt::Key_S:
            item = TavikWindow::kSaveItem;
            break;
        default:
            return false;
    }
    main.item(TavikWindow::Menu::File, item)->trigger();
    return true;
}

}  // namespace

bool HandleShortcutKey(TavikWindow& main, int key, int shiftState) {
    const bool letter = (shiftState & kCtrlBit) != 0 && handleControlLetter(main, key);
    for (const FunctionKey& row : kFunctionKeys) {
        if (row.key != key) {
            continue;
        }
        if (shiftState == 0) {
            main.item(TavikWindow::Menu::Radio, row.radioItem)->trigger();
        }
        if ((shiftState & kShiftBit) != 0 && row.displayItem != kNone) {
            main.item(TavikWindow::Menu::Spectrum, row.displayItem)
                ->trigger();  // only when that item is enabled
        }
        if ((shiftState & kCtrlBit) != 0 && row.voiceItem != kNone) {
            main.item(TavikWindow::Menu::Voice, row.voiceItem)->trigger();
        }
        return true;
    }
    return letter;
}
