// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include <QDir>

#include <algorithm>

Settings::Settings() : Settings(QDir::current().filePath(kFileName)) {}

Settings::Settings(const QString& fileName) : values_(fileName, QSettings::IniFormat) {}

bool Settings::save() {
    values_.sync();
    return values_.status() == QSettings::NoError;
}

std::chrono::milliseconds Settings::keyLead() const {
    constexpr int kDefaultMs = 50;
    constexpr int kLongestMs = 500;
    bool number = false;
    const int ms = values_.value(QStringLiteral("voice/keyLeadMs")).toInt(&number);
    return std::chrono::milliseconds(number ? std::clamp(ms, 0, kLongestMs) : kDefaultMs);
}
