// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file of the given name in a scratch folder of the process's own, for the targets that read files;
// the current folder, where libFuzzer finds its corpus, stays as it is. The folder is removed when the
// process ends.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfile {

struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline QString ScratchPath(const QString& name) {
    static const ScratchFolder folder = [] {
        std::string made = (std::filesystem::temp_directory_path() / "tavik-fuzz-XXXXXX").string();
        if (mkdtemp(made.data()) == nullptr) {
            std::abort();
        }
        return ScratchFolder{made};
    }();
    return QDir(QString::fromStdString(folder.path.string())).filePath(name);
}

inline void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
        std::abort();
    }
}

}  // namespace fuzzfile
