// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <span>

class QWidget;
struct Program;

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

// F1 anywhere in the program asks the help viewer for the topic of HelpContextAt. Installed on the
// application by Program.
class ContextHelp : public QObject {
public:
    explicit ContextHelp(Program& program);
    ~ContextHelp() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
};
