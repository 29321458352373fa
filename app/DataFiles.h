// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder the installed program's shared files live in (the help, intro.wav): $prefix/share/tavik
// for the program in $prefix/bin, found from where the program runs.
QString InstalledDataFolder();

// A file the program ships, by its name: the one in the working folder when there is one there, else
// the installed one; empty when neither exists.
QString FindDataFile(const QString& name);
