// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dialogs.h"

// Dialogs shown with QMessageBox, QInputDialog, QFileDialog and QPrintDialog.
class QtDialogs : public Dialogs {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons) override;
    // Nothing when the user cancels; an accepted empty text is an empty string.
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    // One path, or nothing on cancel.
    std::optional<QString> chooseFile(FileMode mode, const QString& pattern, const QString& title) override;
    // False when the user cancels; the caller keeps ownership of `printer`.
    bool choosePrinter(QPrinter& printer, const QString& title) override;
};
