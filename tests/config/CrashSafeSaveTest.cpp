// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves TAVIK.CFG whole: the old record or the new one, with the bytes
// beyond the record that the file carried.
#include "ScriptedDialogs.h"
#include "config/ConfigRecord.h"
#include "config/Configuration.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <random>
#include <thread>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CrashSafeSaveTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath(Configuration::kDefaultFileName);
    const QByteArray tail("bytes a later version keeps here\x01\x02\x03", 35);
    QByteArray withA;
    QByteArray withB;
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        CommParams comm;
        WaveFormat wave;
        ScriptedDialogs dialogs;
        Configuration configuration(comm, wave, dialogs);
        configuration.LoadConfiguration();
        SetFixedText(configuration.Record().ChannelComments[1], std::string(40, 'A'));
        ASSERT_TRUE(configuration.SaveConfiguration());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(tail);
        file.close();
        withA = ReadAll(path);
        ConfigRecord record = RecordFromBytes(withA);
        SetFixedText(record.ChannelComments[1], std::string(40, 'B'));
        withB = RecordBytes(record) + tail;
        QDir::setCurrent(previous);
    }
    ASSERT_EQ(withA.size(), static_cast<qsizetype>(kConfigRecordSize) + tail.size());

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> moment(0, 3000);  // microseconds into the saving
    int sawA = 0;
    int sawB = 0;
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.start(QStringLiteral(SAVE_LOOP), {folder.path()});
        ASSERT_TRUE(child.waitForReadyRead(10000)) << "round " << round << ": " << child.readAllStandardError().toStdString();
        // The kill's moment is the test's input, not a wait for anything.
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        const QByteArray found = ReadAll(path);
        ASSERT_TRUE(found == withA || found == withB)
            << "round " << round << ": a file of " << found.size() << " bytes, neither record whole";
        (found == withA ? sawA : sawB) += 1;
    }
    // Both records were found, so the kills fell into the saving.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

}  // namespace
