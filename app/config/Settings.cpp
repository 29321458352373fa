// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include <QDir>

Settings::Settings() : Settings(QDir::current().filePath(kFileName)) {}

Settings::Settings(const QString& fileName) : values_(fileName, QSettings::IniFormat) {}

bool Settings::save() {
    values_.sync();
    return values_.status() == QSettings::NoError;
}
