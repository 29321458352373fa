// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderLock.h"

#include <QDir>

FolderLock::FolderLock() : lock_(QDir::current().filePath(QStringLiteral("tavik.lock"))) {
    // Only a dead holder makes the lock stale, however long the first one runs.
    lock_.setStaleLockTime(0);
}

bool FolderLock::claim() {
    // Zero means one try without waiting.
    if (lock_.tryLock(0)) {
        return true;
    }
    QString host;
    QString application;
    lock_.getLockInfo(&holder_, &host, &application);
    return false;
}

QString FolderLock::refusal() const {
    return QStringLiteral("Tavik already runs in %1 (process %2). A second copy would share its serial port "
                          "and overwrite its settings, so this one ends; use the running one, or start "
                          "another in a folder of its own (--folder).")
        .arg(QDir::currentPath())
        .arg(holder_);
}
