// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutKeys.h"

#include "Program.h"
#include "TavikWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

constexpr char kKeyPreviewProperty[] = "tavikKeyPreview";
constexpr char kQuitKeyProperty[] = "tavikQuitKey";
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

bool IsEditingKey(const QKeyEvent& key) {
    return key.modifiers() == Qt::ControlModifier &&
           (key.key() == Qt::Key_X || key.key() == Qt::Key_C || key.key() == Qt::Key_V);
}

bool TakesText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    return false;
}

int shiftStateOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kShiftBit : 0) |
           (modifiers & Qt::ControlModifier ? kCtrlBit : 0) | (modifiers & Qt::AltModifier ? kAltBit : 0);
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

void EnableKeyPreview(QWidget& window) {
    window.setProperty(kKeyPreviewProperty, true);
}

void EnableQuitKey(QWidget& window) {
    window.setProperty(kQuitKeyProperty, true);
}

KeyPreview::KeyPreview(Program& program) : program_(program) {
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const auto* key = static_cast<QKeyEvent*>(event);
    if (window->property(kQuitKeyProperty).toBool() && key->key() == Qt::Key_Q &&
        key->modifiers() == Qt::ControlModifier) {
        program_.windows.get<TavikWindow>().item(TavikWindow::Menu::File, TavikWindow::kExitItem)->trigger();
        return true;
    }
    if (!window->property(kKeyPreviewProperty).toBool()) {
        return false;
    }
    // Cut, copy and paste in a box that takes text are the box's own.
    if (IsEditingKey(*key) && TakesText(static_cast<QWidget*>(watched))) {
        return false;
    }
    // A key the table knows is taken here, so it is handled once and not passed up to the parents.
    return HandleShortcutKey(program_.windows.get<TavikWindow>(), key->key(), shiftStateOf(key->modifiers()));
}
