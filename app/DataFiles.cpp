// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Finds shipped files, trying the working folder before the installed one; TAVIK_DATA_FROM_PROGRAM
// is joined to the executable's folder, and cleanPath folds away any ".." parts.
QString InstalledDataFolder() {
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TAVIK_DATA_FROM_PROGRAM)));
}

QString FindDataFile(const QString& name) {
    for (const QString& folder : {QDir::currentPath(), InstalledDataFolder()}) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.exists()) {
            return file.absoluteFilePath();
        }
    }
    return {};
}
