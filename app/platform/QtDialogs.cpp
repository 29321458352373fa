// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

// Puts the program's questions to the user in modal Qt dialogs, each made for one call and run to
// its end before the method returns. The input, file and printer dialogs take the active window as
// their parent; the message box has none. Cancelling an input or a file choice gives nullopt, so
// it cannot be confused with an accepted empty text.
Dialogs::Answer QtDialogs::message(const QString& text, const QString& title, Buttons buttons) {
    QMessageBox box(QMessageBox::NoIcon, title, text);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
    }
    // Closing the box without pressing a button counts as its escape button: Cancel, No, or the
    // lone Ok.
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Ok;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> QtDialogs::chooseFile(FileMode mode, const QString& pattern, const QString& title) {
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(mode == FileMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(mode == FileMode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An existing file is accepted for saving without a question, so a caller that wants one must
    // ask it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The second filter lets the user reach files the pattern hides.
    dialog.setNameFilters({pattern, QStringLiteral("*")});
    dialog.selectFile(pattern);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::choosePrinter(QPrinter& printer, const QString& title) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // On acceptance the dialog has already put the user's choices into `printer`.
    return dialog.exec() == QDialog::Accepted;
}
