#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <vector>

// Dialogs that answer the file dialog from a script and record every box and dialog shown, in order.
// Message boxes are answered with OK; an input box or an unscripted file dialog fails the test.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        enum class Kind { Message, File } kind;
        QString text;  // the message, or the file dialog's pattern
        QString title;
        FileMode mode = FileMode::Open;
    };

    // The answers of the next file dialogs: a chosen path, or nothing for a cancel.
    std::deque<std::optional<QString>> fileAnswers;
    std::vector<Shown> shown;

    Answer message(const QString& text, const QString& title, Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> chooseFile(FileMode mode, const QString& pattern, const QString& title) override;

    std::vector<Shown> messages() const;
};
