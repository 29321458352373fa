// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "share/ShareAddress.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for. Tavik takes its options in the GNU manner: --help and --version
// print and end; --folder DIR or --launcher choose the folder Tavik works in (where TAVIK.CFG lives);
// without either it keeps the folder it was started in. --trace FILE writes the serial line's exchanges
// to FILE. --share PORT shares the radio with other programs on that port of the loopback address,
// --share ADDRESS:PORT there, for this run; --web [ADDRESS:]PORT opens the remote station likewise.
// --web-passphrase reads a new passphrase for the remote station from standard input, keeps its hash
// in the working folder's settings and ends.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, SetWebPassphrase, Fail };

    Action action = Action::Run;
    QString folder;         // --folder DIR
    bool launcher = false;  // --launcher
    QString trace;          // --trace FILE, made absolute against the folder Tavik was started in
    std::optional<ShareAddress> share;  // --share [ADDRESS:]PORT
    std::optional<ShareAddress> web;    // --web [ADDRESS:]PORT
    // What to print before ending: the help or version text (standard output), or what was wrong
    // (standard error). Nothing for --web-passphrase, which works in the folder first.
    QString text;

    // The exit status when the program ends without running.
    int exitStatus() const { return action == Action::Fail ? 2 : 0; }
};

// Reads the program's arguments, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

// The folder --launcher works in: $XDG_CONFIG_HOME/tavik, or ~/.config/tavik when XDG_CONFIG_HOME is
// unset or not an absolute path.
QString LauncherFolder(const QProcessEnvironment& environment);

// Makes the folder the command line chose the working folder, creating the launcher's folder when it
// is missing. Returns what went wrong, for standard error.
std::optional<QString> EnterWorkingFolder(const CommandLine& line, const QProcessEnvironment& environment);
