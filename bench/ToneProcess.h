// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// tavik-tone in a process of its own, so that its work is not counted as the program's: a steady 1000 Hz
// sine (or what `arguments` ask of tavik-tone) into the private server's null sink for as long as this
// lives. Empty error() once it plays.
class ToneProcess {
public:
    explicit ToneProcess(const QStringList& arguments = {QStringLiteral("1000")}) {
        process_.start(QStringLiteral(TAVIK_TONE), arguments);
        process_.setReadChannel(QProcess::StandardOutput);
        while (process_.waitForReadyRead(5000)) {
            if (process_.readAll().contains("playing")) {
                return;
            }
        }
        error_ = QString::fromUtf8(process_.readAllStandardError());
        if (error_.isEmpty()) {
            error_ = QStringLiteral("tavik-tone did not start");
        }
    }
    ~ToneProcess() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    ToneProcess(const ToneProcess&) = delete;
    ToneProcess& operator=(const ToneProcess&) = delete;

    const QString& error() const { return error_; }

private:
    QProcess process_;
    QString error_;
};
