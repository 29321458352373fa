// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QtPrinters.h"
#include "platform/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// Dialogs for tests: answers come from scripts (OK when a script is empty, cancel for an empty file
// script), and everything shown is recorded in order.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum class Kind { Message, Input, File, Print } kind;
        QString text;  // message text, input prompt, or file pattern
        QString title;
        Buttons buttons = Buttons::Ok;
        FileMode fileMode = FileMode::Open;
        QString defaultText = {};  // of an input box
    };

    Answer message(const QString& text, const QString& title, Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> chooseFile(FileMode mode, const QString& pattern, const QString& title) override;
    // Prints to the next PDF file of `printFiles`; cancels when there is none.
    bool choosePrinter(QPrinter& printer, const QString& title) override;

    // Texts of the message boxes shown so far, in order.
    QStringList messages() const;
    QStringList titles() const;

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<QString>> files;
    std::deque<QString> printFiles;
    // Runs while a message box is "open", as the real modal box runs a nested event loop.
    std::function<void(const QString& text)> whileOpen;
    std::vector<Shown> shown;
};
