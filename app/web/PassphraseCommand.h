// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>

// A new passphrase as it was read, or what was wrong with it in words.
struct NewPassphrase {
    QString passphrase;
    QString wrong;  // empty once read
};

// Reads a new passphrase for the remote station from `input`: at a terminal, asked twice with a prompt
// on `prompts` and without echo; otherwise one line. Empty, or two that differ, is wrong.
NewPassphrase ReadNewPassphrase(std::FILE* input, std::FILE* prompts);

// tavik --web-passphrase, in the working folder: reads the passphrase from standard input, keeps its
// slow hash in the folder's tavik.ini (never the passphrase), says where on standard error and returns
// the exit status: 0 once it is kept, 1 with the reason otherwise.
int SetWebPassphrase();
