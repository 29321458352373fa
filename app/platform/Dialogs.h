// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QPrinter;

// Message boxes, input boxes, the file dialog and the print dialog, as the program asks for them. The real implementation
// shows Qt dialogs; tests script the answers and read back what was shown.
class Dialogs {
public:
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class FileMode { Open, Save };

    virtual ~Dialogs() = default;

    // A modal box with a text, a short title and the given buttons; returns the button pressed.
    virtual Answer message(const QString& text, const QString& title, Buttons buttons = Buttons::Ok) = 0;
    // A text-input box; nothing when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
    // An open or save dialog starting with `pattern` (such as "*.CFG"); the chosen full path, or nothing
    // when cancelled. The save dialog asks no overwrite question.
    virtual std::optional<QString> chooseFile(FileMode mode, const QString& pattern,
                                              const QString& title) = 0;
    // The print dialog: sets `printer` up for a printer or a PDF file; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, const QString& title) = 0;
};
