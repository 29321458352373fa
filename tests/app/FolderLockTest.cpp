// SPDX-License-Identifier: GPL-3.0-or-later
// One Tavik per working folder.
#include "FolderLock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct InFolder {
    InFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    // This body runs before the folder member is destroyed, so the process has already left the
    // directory when QTemporaryDir deletes it.
    ~InFolder() { QDir::setCurrent(previous); }
    QTemporaryDir folder;
    QString previous;
};

TEST(FolderLockTest, ASecondStartInTheFolderIsRefusedWithTheFirstOnesProcess) {
    InFolder in;
    FolderLock first;
    ASSERT_TRUE(first.claim());
    // Both locks live in this one process, so the refusal must carry the test's own process id.
    FolderLock second;
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.refusal().startsWith(QStringLiteral("Tavik already runs in %1 (process %2).")
                                                .arg(QDir::currentPath())
                                                .arg(QCoreApplication::applicationPid())))
        << second.refusal().toStdString();
}

TEST(FolderLockTest, ALockLeftByAProgramThatDiedIsTakenOver) {
    InFolder in;
    QFile stale(QStringLiteral("tavik.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The lock file's lines: process id, application, host; no process has id 2147483646.
    stale.write("2147483646\ntavik\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing flushes the buffered lines to disk before claim() runs.
    stale.close();
    FolderLock lock;
    EXPECT_TRUE(lock.claim());
}

TEST(FolderLockTest, FoldersOfTheirOwnRunSideBySide) {
    InFolder in;
    FolderLock first;
    ASSERT_TRUE(first.claim());
    QTemporaryDir other;
    // The first lock is still held here; only the working folder differs for the second claim.
    QDir::setCurrent(other.path());
    FolderLock second;
    EXPECT_TRUE(second.claim());
}

}  // namespace
