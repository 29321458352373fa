// SPDX-License-Identifier: GPL-3.0-or-later
// tavik --web-passphrase as the operator runs it without a display: the real program, its standard
// input piped, in a folder of its own.
#include "web/RemoteAccess.h"
#include "web/WebPassphrase.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QByteArray output;  // standard output and error together
};

Outcome SetPassphrase(const QTemporaryDir& folder, const QByteArray& input) {
    QProcess tavik;
    tavik.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    tavik.setProcessEnvironment(environment);
    tavik.start(QStringLiteral(TAVIK_PROGRAM), {"--folder", folder.path(), "--web-passphrase"});
    EXPECT_TRUE(tavik.waitForStarted());
    tavik.write(input);
    tavik.closeWriteChannel();
    EXPECT_TRUE(tavik.waitForFinished(60000));
    return {tavik.exitCode(), tavik.readAll()};
}

QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line is the passphrase, spaces and all, without its line end; its hash alone is kept, in the
// folder named, beside the settings the file had.
TEST(PassphraseCommandTest, TheHashOfTheLineReadIsKeptAndNothingShowsThePassphrase) {
    QTemporaryDir folder;
    const QString ini = folder.filePath("tavik.ini");
    {
        QSettings before(ini, QSettings::IniFormat);
        before.setValue("share/enabled", true);
    }
    const QString passphrase = QStringLiteral("  two words, and a ünïcode one ");
    const Outcome run = SetPassphrase(folder, passphrase.toUtf8() + "\r\nignored second line\n");
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("words")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(ini.toLocal8Bit())) << run.output.toStdString();
    const QByteArray file = FileText(ini);
    EXPECT_FALSE(file.contains("words"));
    QSettings after(ini, QSettings::IniFormat);
    EXPECT_TRUE(after.value("share/enabled").toBool());
    const QString hash = after.value(RemoteAccess::kPassphraseKey).toString();
    EXPECT_TRUE(PassphraseMatches(hash, passphrase)) << hash.toStdString();
    EXPECT_FALSE(PassphraseMatches(hash, passphrase.trimmed()));
}

// Nothing to read, or an empty line, ends with status 1 and the reason, and changes nothing; a Tavik
// running in the folder is not written under.
TEST(PassphraseCommandTest, AnEmptyPassphraseOrARunningTavikChangesNothing) {
    for (const QByteArray& input : {QByteArray(), QByteArray("\n")}) {
        QTemporaryDir folder;
        const Outcome run = SetPassphrase(folder, input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "tavik: the passphrase is empty; nothing was changed\n");
        EXPECT_FALSE(QFile::exists(folder.filePath("tavik.ini")));
    }
    QTemporaryDir folder;
    QLockFile running(folder.filePath("tavik.lock"));
    ASSERT_TRUE(running.tryLock());
    const Outcome run = SetPassphrase(folder, "secret\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.contains("Radio > Remote station...")) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("tavik.ini")));
}

}  // namespace
