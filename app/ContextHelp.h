// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

class QWidget;

// A window that carries a help context number, by the window's object name.
struct WindowHelpContext {
    const char* window;
    int context;
};

// Every window that carries a help context number; the others carry none.
std::span<const WindowHelpContext> WindowHelpContexts();

// The context number of the window named `windowName`, if it carries one.
std::optional<int> WindowContextNumber(const QString& windowName);

// The topic F1 opens where `widget` has the keyboard: in a menu, the highlighted entry's context number
// (the open menu's own when no entry is highlighted); in a window that carries a number, that number;
// elsewhere 0, the contents.
int HelpContextAt(const QWidget& widget);
