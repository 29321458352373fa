/*
 * Plays back fileAnswers front to back and logs message boxes and file dialogs in shown, so a test
 * queues its answers before running the code under test and inspects shown or messages()
 * afterwards.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

Dialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Buttons buttons) {
    EXPECT_EQ(buttons, Buttons::Ok);
    shown.push_back({Shown::Kind::Message, text, title});
    return Answer::Ok;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString&, const QString&) {
    ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::chooseFile(FileMode mode, const QString& pattern,
                                                   const QString& title) {
    // Logged before the script is checked, so an unscripted dialog still appears in shown.
    shown.push_back({Shown::Kind::File, pattern, title, mode});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unscripted file dialog: " << title.toStdString();
        return std::nullopt;
    }
    // The front must be moved out before pop_front() destroys it.
    const std::optional<QString> answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::messages() const {
    std::vector<Shown> result;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(result),
                 [](const Shown& s) { return s.kind == Shown::Kind::Message; });
    return result;
}
