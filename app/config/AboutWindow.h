// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// The About box "About Tavik": the program's name, icon, what it does and its version. Shown modally
// from the File menu; OK hides and discards it.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr char kName[] = "About";

    AboutWindow();
};
