// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyRouter.h"

#include "ContextHelp.h"
#include "ShortcutKeys.h"
#include "TavikWindow.h"
#include "WindowControls.h"
#include "platform/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Sees the application's key presses through an event filter on qApp, before the widget they are
// meant for. eventFilter sends a plain F1 to helpKey and other presses to shortcutKey; returning
// true swallows the key, false lets it go on to the widget. shortcutKey reads dynamic properties
// of the widget's window to decide whether the key may end the program or trigger a main menu
// item.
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

KeyRouter::KeyRouter(std::function<TavikWindow&()> main, std::function<HelpViewer&()> help)
    : main_(std::move(main)), help_(std::move(help)) {
    qApp->installEventFilter(this);
}

KeyRouter::~KeyRouter() {
    qApp->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    // Key events also pass through objects that are not widgets, such as the native window object.
    // Leaving those alone also makes the cast to QWidget below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto& widget = *static_cast<QWidget*>(watched);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() == Qt::Key_F1 && key.modifiers() == Qt::NoModifier) {
        return helpKey(widget);
    }
    return shortcutKey(widget, key);
}

// The menu the entry was picked in closes, as it does when an entry is chosen.
bool KeyRouter::helpKey(QWidget& widget) {
    // The topic is read before the pop-ups close, while the menu still has its highlighted entry.
    const int context = HelpContextAt(widget);
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        // If a pop-up stays active after close(), the same pointer comes back, and stopping there
        // keeps the loop from running forever.
        popup = next == popup ? nullptr : next;
    }
    help_().help(HelpCommand::ShowTopic, context);
    return true;
}

// A key the table knows is taken here, so it is handled once and not passed up to the parents. Cut,
// copy and paste in a box that takes text are the box's own.
bool KeyRouter::shortcutKey(QWidget& widget, const QKeyEvent& key) {
    const QWidget* window = widget.window();
    if (window->property(kQuitKeyProperty).toBool() && key.key() == Qt::Key_Q &&
        key.modifiers() == Qt::ControlModifier) {
        main_().item(TavikWindow::Menu::File, TavikWindow::kExitItem)->trigger();
        return true;
    }
    // Ctrl+C in an editable box returns false and the box copies; in a read-only box it goes on to
    // the shortcut table.
    if (!window->property(kKeyPreviewProperty).toBool() || (IsEditingKey(key) && TakesText(&widget))) {
        return false;
    }
    return HandleShortcutKey(main_(), key.key(), shiftStateOf(key.modifiers()));
}
