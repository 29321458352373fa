// The configuration file load ("Open..." then the load) on any file contents: nothing is reported for a readable file, the
// record and the working copies come from the file's first kConfigRecordSize bytes (an empty file gives
// the defaults), and a save rewrites the record while keeping every byte beyond it.
#include "config/Configuration.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// Answers nothing and keeps every message shown.
class RecordingDialogs : public Dialogs {
public:
    Answer message(const QString& text, const QString&, Buttons) override {
        messages.push_back(text);
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFile(FileMode, const QString&, const QString&) override { return chosen; }
    bool choosePrinter(QPrinter&, const QString&) override { return false; }

    std::optional<QString> chosen;  // what the file dialog answers
    std::vector<QString> messages;
};

// The file, in a scratch folder of our own; chosen through the file dialog, as "Open..." does, so that
// the current folder (where libFuzzer finds its corpus) stays as it is.
// Removed when the process ends.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const QString& FilePath() {
    static const ScratchFolder folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "tavik-fuzz-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        return ScratchFolder{name};
    }();
    static const QString path =
        QDir(QString::fromStdString(folder.path.string())).filePath(Configuration::kDefaultFileName);
    return path;
}

void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
        std::abort();
    }
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString& path = FilePath();
    WriteFile(path, contents);

    CommParams comm{9, 9, 9, 9, 9};
    WaveFormat wave{};
    RecordingDialogs dialogs;
    dialogs.chosen = path;
    Configuration configuration(comm, wave, dialogs);
    configuration.OpenConfiguration();
    Check(configuration.ConfigFileName() == path);
    configuration.LoadConfiguration();

    Check(dialogs.messages.empty());
    const ConfigRecord& record = configuration.Record();
    Check(comm == record.Comm && wave == record.Wave);
    if (contents.isEmpty()) {
        Check(comm == (CommParams{0, 5, 4, 0, 2}) && wave.SamplesPerSec == 11025 && wave.Channels == 1);
    } else {
        Check(RecordBytes(record) == RecordBytes(RecordFromBytes(contents)));
    }

    // A save writes the record, signed, and keeps what the file held beyond it.
    Check(configuration.SaveConfiguration() && dialogs.messages.empty());
    const QByteArray saved = ReadFile(path);
    Check(saved.size() == std::max<qsizetype>(contents.size(), kConfigRecordSize));
    Check(saved.first(kConfigRecordSize) == RecordBytes(record));
    Check(saved.sliced(kConfigRecordSize) == contents.mid(kConfigRecordSize));
    Check(TrimmedText(record.ConfigSignature) == kConfigSignature);

    // The saved file loads back to the same record.
    Configuration reloaded(comm, wave, dialogs);
    reloaded.OpenConfiguration();
    reloaded.LoadConfiguration();
    Check(dialogs.messages.empty() && RecordBytes(reloaded.Record()) == RecordBytes(record));
    return 0;
}
