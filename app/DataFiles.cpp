#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>

QString InstalledDataFolder() {
    return QStringLiteral(TAVIK_DATA_FOLDER);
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
