// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file load ("Open..." then the load) on any file contents: nothing is reported for a readable file, the
// record and the working copies come from the file's first kConfigRecordSize bytes (an empty file gives
// the defaults), and a save rewrites the record while keeping every byte beyond it.
#include "Check.h"
#include "ScratchFile.h"
#include "config/Configuration.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using fuzzcheck::Check;

namespace {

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

// The file is chosen through the file dialog, as "Open..." does.
const QString& FilePath() {
    static const QString path = fuzzfile::ScratchPath(Configuration::kDefaultFileName);
    return path;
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
    fuzzfile::WriteFile(path, contents);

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
