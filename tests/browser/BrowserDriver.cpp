// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserDriver.h"

#include "ProgramRig.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

// Runs a Python driver as a child process and swaps one line of text per command with it. The
// constructor starts the process without waiting for it. ask() writes a command and collects
// output in pending_ until a whole line is there; must() and waitFor() go through it and also fail
// the test on an answer that is not ok. The destructor asks the driver to quit before closing its
// input, and kills it if it has not ended 10 seconds later.
BrowserDriver::BrowserDriver() {
    // python3-selenium is Debian's, so is the python3 that runs it. The browser plays the page's audio
    // into no sound server: into the test's, the station would hear it again.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PULSE_SERVER"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVIK_BROWSER_DRIVER)});
}

BrowserDriver::~BrowserDriver() {
    if (process_.state() == QProcess::Running) {
        ask(QStringLiteral("quit"), 30);
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
}

QJsonObject BrowserDriver::ask(const QString& command, double seconds) {
    process_.write(command.toUtf8() + '\n');
    qsizetype end = -1;
    const bool answered = ProgramRig::waitFor(
        [&] {
            // Output may arrive in pieces, so it gathers here across polls. An ended process also
            // stops the wait, as no answer can follow.
            pending_ += process_.readAllStandardOutput();
            end = pending_.indexOf('\n');
            return end >= 0 || process_.state() == QProcess::NotRunning;
        },
        seconds);
    if (!answered || end < 0) {
        return {{"ok", false}, {"error", QStringLiteral("the browser's driver did not answer %1").arg(command)}};
    }
    const QByteArray line = pending_.left(end);
    // Bytes after the newline stay for the next call.
    pending_.remove(0, end + 1);
    return QJsonDocument::fromJson(line).object();
}

QJsonObject BrowserDriver::must(const QString& command, double seconds) {
    QJsonObject answer = ask(command, seconds);
    EXPECT_TRUE(answer.value("ok").toBool()) << command.toStdString() << ": "
                                             << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
    return answer;
}

QJsonValue BrowserDriver::waitFor(const QString& expression, double seconds) {
    // This side waits 30 seconds longer than the driver is told to, which leaves the driver time
    // to answer: 30 in the command is 60 here.
    return must(QStringLiteral("wait %1 %2").arg(seconds).arg(expression), seconds + 30).value("value");
}

QString BrowserDriver::quoted(const QString& word) {
    QString escaped = word;
    // Closes the quoted text, adds a single quote inside double quotes and opens it again: it's
    // becomes 'it'"'"'s'.
    escaped.replace('\'', QStringLiteral("'\"'\"'"));
    return '\'' + escaped + '\'';
}
