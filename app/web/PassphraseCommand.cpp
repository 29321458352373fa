// SPDX-License-Identifier: GPL-3.0-or-later
#include "PassphraseCommand.h"

#include "FolderLock.h"
#include "RemoteAccess.h"
#include "WebPassphrase.h"
#include "config/Settings.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

termios gTerminal;  // the terminal's settings while its echo is off, to put back on Ctrl+C

// A terminal left without echo would hide whatever the operator types next in the shell.
extern "C" void RestoreEchoAndEnd(int signal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerminal);
    _exit(128 + signal);
}

// One line without its line end; nothing at the end of the input before any character.
std::optional<QString> ReadLine(std::FILE* input) {
    QByteArray line;
    int c = 0;
    while ((c = std::fgetc(input)) != EOF && c != '\n') {
        line.append(static_cast<char>(c));
    }
    if (c == EOF && line.isEmpty()) {
        return std::nullopt;
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    const QString text = QString::fromUtf8(line);
    line.fill('\0');
    return text;
}

// Asks at the terminal with its echo off, and puts it back whatever happens.
std::optional<QString> AskQuietly(std::FILE* input, std::FILE* prompts, const char* prompt) {
    const int fd = fileno(input);
    termios quiet{};
    tcgetattr(fd, &gTerminal);
    quiet = gTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    const auto previous = std::signal(SIGINT, RestoreEchoAndEnd);
    // The echo is off before the prompt asks: nothing typed after it shows.
    tcsetattr(fd, TCSAFLUSH, &quiet);
    std::fputs(prompt, prompts);
    std::fflush(prompts);
    std::optional<QString> line = ReadLine(input);
    tcsetattr(fd, TCSAFLUSH, &gTerminal);
    std::signal(SIGINT, previous);
    std::fputs("\n", prompts);
    return line;
}

void Tell(const QString& text) {
    std::fputs((QStringLiteral("tavik: ") + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

}  // namespace

NewPassphrase ReadNewPassphrase(std::FILE* input, std::FILE* prompts) {
    const NewPassphrase nothing{{}, QStringLiteral("the passphrase is empty")};
    if (!isatty(fileno(input))) {
        const std::optional<QString> line = ReadLine(input);
        return line && !line->isEmpty() ? NewPassphrase{*line, {}} : nothing;
    }
    const std::optional<QString> first = AskQuietly(input, prompts, "Passphrase for the remote station: ");
    if (!first || first->isEmpty()) {
        return nothing;
    }
    const std::optional<QString> second = AskQuietly(input, prompts, "The same again: ");
    if (second != first) {
        return {{}, QStringLiteral("the two passphrases differ")};
    }
    return {*first, {}};
}

int SetWebPassphrase() {
    // A Tavik running in the folder would write its own settings over the file.
    FolderLock folder;
    if (!folder.claim()) {
        Tell(folder.refusal() + QStringLiteral(" Set the passphrase there in Radio > Remote station..."));
        return 1;
    }
    const NewPassphrase read = ReadNewPassphrase(stdin, stderr);
    if (!read.wrong.isEmpty()) {
        Tell(read.wrong + QStringLiteral("; nothing was changed"));
        return 1;
    }
    const std::optional<QString> hash = HashPassphrase(read.passphrase);
    if (!hash) {
        Tell(QStringLiteral("the passphrase could not be hashed (out of memory?); nothing was changed"));
        return 1;
    }
    QString failure;
    {
        Settings settings;
        // An unreadable file was set aside whole, and a new one holds the passphrase.
        settings.movedAside = [&failure](const QString& movedTo, const QString& reason) {
            if (movedTo.isEmpty()) {
                failure = reason;
            } else {
                Tell(QStringLiteral("the settings file could not be read (%1); it is kept as %2").arg(reason, movedTo));
            }
        };
        settings.writeFailed = [&failure](const QString& reason) { failure = reason; };
        settings.values().setValue(RemoteAccess::kPassphraseKey, *hash);
        settings.save();
        settings.flush();
        QCoreApplication::processEvents();
    }
    const QString file = QDir::current().absoluteFilePath(Settings::kFileName);
    if (!failure.isEmpty()) {
        Tell(QStringLiteral("the passphrase could not be kept in %1: %2").arg(file, failure));
        return 1;
    }
    Tell(QStringLiteral("the remote station's passphrase is set (its hash kept in %1)").arg(file));
    return 0;
}
