// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"

#include <QPrinter>

// Answers the program's dialogs from queues the test fills, without opening any. Each call first
// records itself in `shown`, then takes the front entry of the queue for its kind, so entries are
// used up in call order. An empty queue gives a fixed result instead of failing.
Dialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Buttons buttons) {
    shown.push_back({Shown::Kind::Message, text, title, buttons});
    // Runs before `answers` is looked at, so the hook can still queue the answer to this very box.
    if (whileOpen) {
        whileOpen(text);
    }
    if (answers.empty()) {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    shown.push_back({Shown::Kind::Input, prompt, title, Buttons::Ok, FileMode::Open, defaultText});
    // An empty queue accepts the default text, whereas a queued nullopt is returned as it is.
    if (inputs.empty()) {
        return defaultText;
    }
    const std::optional<QString> answer = inputs.front();
    inputs.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::chooseFile(FileMode mode, const QString& pattern,
                                                   const QString& title) {
    shown.push_back({Shown::Kind::File, pattern, title, Buttons::Ok, mode});
    if (files.empty()) {
        return std::nullopt;
    }
    const std::optional<QString> answer = files.front();
    files.pop_front();
    return answer;
}

bool ScriptedDialogs::choosePrinter(QPrinter& printer, const QString& title) {
    shown.push_back({Shown::Kind::Print, {}, title});
    if (printFiles.empty()) {
        return false;
    }
    // PDF output to a named file keeps the job away from a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFiles.front());
    printFiles.pop_front();
    return true;
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == Shown::Kind::Message) {
            texts << s.text;
        }
    }
    return texts;
}

// Uses the same filter as messages(), so equal indexes in both lists belong to the same box.
QStringList ScriptedDialogs::titles() const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == Shown::Kind::Message) {
            texts << s.title;
        }
    }
    return texts;
}
