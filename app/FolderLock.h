// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

#include <optional>

// One Tavik per working folder: the first start holds "tavik.lock" there for its whole run; a second
// start in the same folder learns the first one's process id and ends without touching TAVIK.CFG or
// the port. A lock left by a program that died is taken over.
class FolderLock {
public:
    FolderLock();

    // True when this run now holds the folder.
    bool claim();
    // The words for a second start: which process runs in which folder.
    QString refusal() const;

private:
    QLockFile lock_;
    qint64 holder_ = 0;
};
