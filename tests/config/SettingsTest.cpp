// SPDX-License-Identifier: GPL-3.0-or-later
// tavik.ini on disk: a file that cannot be read is renamed aside, never written over; saving goes beside
// the interface, which never waits on the disk; what was saved or set is in the file when the settings end.
#include "ProgramRig.h"
#include "config/Settings.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the settings told of a file moved aside, once their reports have arrived.
struct Told {
    explicit Told(Settings& settings) {
        settings.movedAside = [this](const QString& to, const QString& why) {
            movedTo << to;
            reasons << why;
        };
        settings.writeFailed = [this](const QString& why) { failures << why; };
    }
    QStringList movedTo;
    QStringList reasons;
    QStringList failures;
};

const QByteArray kUnreadable[] = {
    QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20),  // another program's file in its place
    QByteArray("[windows]\nVFOA\\position=@Point(40 300)\na line without its equals sign\n"),
    QByteArray("[windows\nVFOA\\position=@Point(40 300)\n"),
};

// Whatever the file holds and whichever earlier ones lie aside, it goes to the next free name, whole, and
// the next write makes a new file; the earlier ones are left alone.
TEST(SettingsTest, AFileThatCannotBeReadIsRenamedAsideWholeBeforeAnythingIsWritten) {
    const struct {
        QStringList earlier;  // aside already
        QString next;
    } asides[] = {
        {{}, "tavik.ini.unreadable"},
        {{"tavik.ini.unreadable"}, "tavik.ini.unreadable.1"},
        {{"tavik.ini.unreadable", "tavik.ini.unreadable.1"}, "tavik.ini.unreadable.2"},
    };
    for (const QByteArray& contents : kUnreadable) {
        for (const auto& aside : asides) {
            SCOPED_TRACE(contents.left(12).toStdString() + " beside " +
                         aside.earlier.join(' ').toStdString());
            QTemporaryDir folder;
            const QString path = folder.filePath(Settings::kFileName);
            for (const QString& name : aside.earlier) {
                WriteAll(folder.filePath(name), "an earlier one: " + name.toUtf8());
            }
            WriteAll(path, contents);
            {
                Settings settings(path);
                Told told(settings);
                EXPECT_TRUE(settings.values().allKeys().isEmpty());
                EXPECT_EQ(ReadAll(folder.filePath(aside.next)), contents) << "before anything is written";
                settings.values().setValue(QStringLiteral("windows/VFOA/position"), QPoint(70, 80));
                settings.save();
                settings.flush();
                QCoreApplication::sendPostedEvents();
                EXPECT_EQ(told.movedTo, QStringList{folder.filePath(aside.next)});
                EXPECT_EQ(told.reasons.size(), 1);
                EXPECT_TRUE(told.failures.isEmpty());
            }
            EXPECT_EQ(ReadAll(folder.filePath(aside.next)), contents);
            for (const QString& name : aside.earlier) {
                EXPECT_EQ(ReadAll(folder.filePath(name)), "an earlier one: " + name.toUtf8());
            }
            const QSettings written(path, QSettings::IniFormat);
            EXPECT_EQ(written.status(), QSettings::NoError);
            EXPECT_EQ(written.value(QStringLiteral("windows/VFOA/position")).toPoint(), QPoint(70, 80));
        }
    }
}

// QSettings shares what it has parsed of a file among its readers in the process and tells a fault only to
// the first: another reader that looked first (the program reads the trace setting before its settings)
// must not hide the fault.
TEST(SettingsTest, AFaultAnotherReaderSawFirstIsStillFound) {
    QTemporaryDir folder;
    const QString path = folder.filePath(Settings::kFileName);
    WriteAll(path, kUnreadable[1]);
    const QSettings first(path, QSettings::IniFormat);
    first.allKeys();
    ASSERT_EQ(first.status(), QSettings::FormatError);
    Settings settings(path);
    EXPECT_TRUE(settings.values().allKeys().isEmpty());
    EXPECT_EQ(ReadAll(path + ".unreadable"), kUnreadable[1]);
}

// A file that turns unreadable while the program runs is not written over either.
TEST(SettingsTest, AFileSpoiltWhileTheProgramRunsIsRenamedAsideAtTheNextWrite) {
    QTemporaryDir folder;
    const QString path = folder.filePath(Settings::kFileName);
    Settings settings(path);
    Told told(settings);
    settings.values().setValue(QStringLiteral("VFOA/fineTune"), true);
    settings.save();
    settings.flush();
    WriteAll(path, kUnreadable[1]);
    settings.values().setValue(QStringLiteral("VFOB/fineTune"), true);
    settings.save();
    settings.flush();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.movedTo, QStringList{path + ".unreadable"});
    EXPECT_EQ(ReadAll(path + ".unreadable"), kUnreadable[1]);
    const QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(written.status(), QSettings::NoError);
    EXPECT_TRUE(written.value(QStringLiteral("VFOA/fineTune")).toBool()) << "the whole of the values, again";
    EXPECT_TRUE(written.value(QStringLiteral("VFOB/fineTune")).toBool());
}

// The file turns into a pipe nobody writes to, so a write cannot even open it. Saving still returns at
// once, again and again; the writer finishes with the latest values once the pipe gives way. (If saving
// waited, a helper thread would free it after a generous time and the test would say so.)
TEST(SettingsTest, AWriteThatCannotEndNeverHoldsUpTheInterface) {
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(Settings::kFileName));
    Settings settings(QFile::decodeName(path));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);

    std::atomic<bool> released{false};
    std::atomic<bool> rescued{false};
    std::thread rescue([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!released && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!released) {
            rescued = true;
            ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));
        }
    });

    settings.values().setValue(QStringLiteral("windows/VFOA/position"), QPoint(1, 2));
    settings.save();
    settings.values().setValue(QStringLiteral("windows/VFOA/position"), QPoint(3, 4));
    settings.save();
    // The pipe opens for writing only once a reader waits at it: the settings' writer.
    int pipe = -1;
    EXPECT_TRUE(
        ProgramRig::waitFor([&] { return (pipe = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    released = true;
    ::unlink(path.constData());
    ::close(pipe);
    rescue.join();
    EXPECT_FALSE(rescued) << "a save waited on the file";

    settings.flush();
    const QSettings written(QFile::decodeName(path), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("windows/VFOA/position")).toPoint(), QPoint(3, 4));
}

// Ending the settings writes what was set since the last save; a key another hand added to the file
// meanwhile stays, and one the program removed goes.
TEST(SettingsTest, TheFileHoldsEverythingSavedOrSetWhenTheSettingsEnd) {
    QTemporaryDir folder;
    const QString path = folder.filePath(Settings::kFileName);
    WriteAll(path, "[VFOA]\nfineTune=true\n[windows]\nVFOA\\position=@Point(10 20)\n");
    {
        Settings settings(path);
        EXPECT_EQ(settings.values().value(QStringLiteral("windows/VFOA/position")).toPoint(), QPoint(10, 20));
        settings.values().setValue(QStringLiteral("windows/VFOA/position"), QPoint(30, 40));
        settings.save();
        settings.flush();
        {
            QSettings other(path, QSettings::IniFormat);
            other.setValue(QStringLiteral("later/option"), 7);
        }
        settings.values().remove(QStringLiteral("VFOA/fineTune"));
        settings.values().setValue(QStringLiteral("share/enabled"), true);
    }
    const QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("windows/VFOA/position")).toPoint(), QPoint(30, 40));
    EXPECT_TRUE(written.value(QStringLiteral("share/enabled")).toBool());
    EXPECT_FALSE(written.contains(QStringLiteral("VFOA/fineTune")));
    EXPECT_EQ(written.value(QStringLiteral("later/option")).toInt(), 7);
}

}  // namespace
