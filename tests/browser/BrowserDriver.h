// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// One headless Chromium on the remote station's page, driven by tests/browser/driver.py in a child
// process: a command a line on its input, a JSON answer a line on its output. While a command is in
// hand the interface thread runs its events, so the program in the same process serves the page.
class BrowserDriver {
public:
    BrowserDriver();
    ~BrowserDriver();
    BrowserDriver(const BrowserDriver&) = delete;
    BrowserDriver& operator=(const BrowserDriver&) = delete;

    // The driver's answer to `command` (see driver.py); a failure of the driver itself, or no answer
    // within `seconds`, is an answer with "ok" false and the error.
    QJsonObject ask(const QString& command, double seconds = 120);
    // The same, failing the test unless the answer is ok.
    QJsonObject must(const QString& command, double seconds = 120);
    // The page's JavaScript `expression` once it is truthy, within `seconds`.
    QJsonValue waitFor(const QString& expression, double seconds = 30);
    // Quotes one word for the driver's line.
    static QString quoted(const QString& word);

private:
    QProcess process_;
    QByteArray pending_;
};
