// SPDX-License-Identifier: GPL-3.0-or-later
// tavik --web-passphrase as the operator runs it without a display: the real program, its standard
// input piped, in a folder of its own.
#include "web/RemoteAccess.h"
#include "ProgramRig.h"
#include "web/WebPassphrase.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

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

// At a terminal it prompts and reads each line without echo: nothing the operator types reaches the
// screen. Asked twice, two that differ change nothing; the same twice is kept.
TEST(PassphraseCommandTest, AtATerminalItAsksTwiceWithoutEcho) {
    struct Case {
        QByteArray first, second;
        int status;
    };
    for (const Case& c : {Case{"typed secret", "typed secrex", 1}, Case{"typed secret", "typed secret", 0}}) {
        QTemporaryDir folder;
        int terminal = -1;
        int child = -1;
        ASSERT_EQ(openpty(&terminal, &child, nullptr, nullptr, nullptr), 0);
        QProcess tavik;
        tavik.setProcessChannelMode(QProcess::MergedChannels);
        tavik.setChildProcessModifier([child] {
            setsid();
            dup2(child, STDIN_FILENO);
        });
        tavik.start(QStringLiteral(TAVIK_PROGRAM), {"--folder", folder.path(), "--web-passphrase"});
        ASSERT_TRUE(tavik.waitForStarted());
        QByteArray prompts;
        const auto answer = [&](const char* prompt, const QByteArray& line) {
            ASSERT_TRUE(ProgramRig::waitFor([&] {
                tavik.waitForReadyRead(50);
                prompts += tavik.readAll();
                return prompts.contains(prompt);
            }));
            ASSERT_EQ(write(terminal, line.constData(), line.size()), line.size());
            ASSERT_EQ(write(terminal, "\n", 1), 1);
        };
        answer("Passphrase for the remote station: ", c.first);
        answer("The same again: ", c.second);
        ASSERT_TRUE(tavik.waitForFinished(60000));
        prompts += tavik.readAll();
        EXPECT_EQ(tavik.exitCode(), c.status) << prompts.toStdString();
        // What the terminal would show: only what the program wrote to it, never the typing.
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        QByteArray shown(4096, '\0');
        const ssize_t count = read(terminal, shown.data(), shown.size());
        shown.truncate(std::max<ssize_t>(count, 0));
        EXPECT_FALSE(shown.contains("secre")) << shown.toStdString();
        EXPECT_FALSE(prompts.contains("secre")) << prompts.toStdString();
        close(terminal);
        close(child);
        QSettings kept(folder.filePath("tavik.ini"), QSettings::IniFormat);
        const QString hash = kept.value(RemoteAccess::kPassphraseKey).toString();
        EXPECT_EQ(PassphraseMatches(hash, "typed secret"), c.status == 0);
        if (c.status != 0) {
            EXPECT_TRUE(prompts.contains("tavik: the two passphrases differ; nothing was changed"));
        }
    }
}

}  // namespace
