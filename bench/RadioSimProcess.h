// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

// tavik-radiosim in a process of its own, so that its work and memory are not counted as the program's:
// a simulated radio paced at 4800 baud on a pty linked at `link`, for as long as this lives. Empty
// error() once it serves.
class RadioSimProcess {
public:
    explicit RadioSimProcess(const QString& link) {
        process_.start(QStringLiteral(TAVIK_RADIOSIM), {"--link", link, "--baud", "4800"});
        if (!process_.waitForStarted() || !process_.waitForReadyRead(5000)) {
            error_ = QStringLiteral("the simulated radio did not start");
        }
    }
    ~RadioSimProcess() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    RadioSimProcess(const RadioSimProcess&) = delete;
    RadioSimProcess& operator=(const RadioSimProcess&) = delete;

    const QString& error() const { return error_; }

private:
    QProcess process_;
    QString error_;
};
