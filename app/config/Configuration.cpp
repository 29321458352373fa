// SPDX-License-Identifier: GPL-3.0-or-later
#include "Configuration.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace {

const QString kPattern = QStringLiteral("*.CFG");
const QString kReportTitle = QStringLiteral("Configuration");

// What reading a file gave: its bytes, or why it could not be read.
struct FileBytes {
    QByteArray bytes;
    QString error;
};

// Up to `count` bytes of the file from `offset` on; nothing for a missing file.
FileBytes ReadFileBytes(const QString& fileName, qint64 offset, qint64 count) {
    QFile file(fileName);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, file.errorString()};
    }
    if (file.size() <= offset) {
        return {};
    }
    if (!file.seek(offset)) {
        return {{}, file.errorString()};
    }
    FileBytes result{file.read(std::min(count, file.size() - offset)), {}};
    if (file.error() != QFileDevice::NoError) {
        return {{}, file.errorString()};
    }
    return result;
}

FileBytes ReadRecordPart(const QString& fileName) {
    return ReadFileBytes(fileName, 0, kConfigRecordSize);
}

FileBytes ReadTail(const QString& fileName) {
    return ReadFileBytes(fileName, kConfigRecordSize, std::numeric_limits<qint64>::max());
}

// Writes all of `contents`, going on after a short write so that its cause surfaces; false on failure.
bool WriteAll(QSaveFile& file, const QByteArray& contents) {
    qint64 written = 0;
    while (written < contents.size()) {
        const qint64 count = file.write(contents.constData() + written, contents.size() - written);
        if (count <= 0) {
            return false;
        }
        written += count;
    }
    return true;
}

// Writes the whole file beside the old one and renames it over, so a failure never leaves a torn file.
// Unbuffered, because QSaveFile commits a buffered write that the disk took only in part.
// Empty on success, else the reason.
QString ReplaceFile(const QString& fileName, const QByteArray& contents) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    if (!WriteAll(file, contents)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

bool HoldsWildcard(const QString& fileName) {
    return fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?'));
}

QString ShownName(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

void SetDefaults(ConfigRecord& record) {
    record.Comm = CommParams{0, 5, 4, 0, 2};
    record.Wave.Channels = 1;
    record.Wave.SamplesPerSec = 11025;
    record.Wave.AvgBytesPerSec = 11025;
    record.Wave.BlockAlign = 1;
    record.Wave.BitsPerSample = 8;
}

}  // namespace

Configuration::Configuration(CommParams& comm, WaveFormat& wave, Dialogs& dialogs)
    : comm_(comm), wave_(wave), dialogs_(dialogs) {}

void Configuration::LoadConfiguration() {
    const FileBytes file = ReadRecordPart(fileName_);
    if (!file.error.isEmpty()) {
        report(QStringLiteral("The configuration file %1 cannot be read: %2.\nThe default settings are used.")
                   .arg(ShownName(fileName_), file.error));
    }
    takeRecord(file.bytes);
}

bool Configuration::SaveConfiguration() {
    return saveTo(fileName_);
}

void Configuration::OpenConfiguration() {
    const std::optional<QString> fileName =
        chooseFileName(Dialogs::FileMode::Open, QStringLiteral("Select System Configuration File to Read"));
    if (!fileName) {
        return;
    }
    const FileBytes file = ReadRecordPart(*fileName);
    if (!file.error.isEmpty()) {
        report(QStringLiteral("The configuration file %1 cannot be read: %2.")
                   .arg(ShownName(*fileName), file.error));
        return;
    }
    fileName_ = *fileName;
    takeRecord(file.bytes);
}

void Configuration::SaveConfigurationAs() {
    const std::optional<QString> fileName =
        chooseFileName(Dialogs::FileMode::Save, QStringLiteral("Select System Configuration File to Save"));
    if (fileName && saveTo(*fileName)) {
        fileName_ = *fileName;
    }
}

std::optional<QString> Configuration::chooseFileName(Dialogs::FileMode mode, const QString& title) {
    std::optional<QString> fileName = dialogs_.chooseFile(mode, kPattern, title);
    if (!fileName || HoldsWildcard(*fileName)) {
        return std::nullopt;
    }
    return fileName;
}

// An empty file (or none) sets the defaults and touches nothing else of the record.
void Configuration::takeRecord(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        SetDefaults(record_);
    } else {
        record_ = RecordFromBytes(bytes);
    }
    comm_ = record_.Comm;
    wave_ = record_.Wave;
}

bool Configuration::saveTo(const QString& fileName) {
    SetFixedText(record_.ConfigSignature, kConfigSignature);
    record_.Comm = comm_;
    record_.Wave = wave_;
    const FileBytes tail = ReadTail(fileName);
    const QString error =
        tail.error.isEmpty() ? ReplaceFile(fileName, RecordBytes(record_) + tail.bytes) : tail.error;
    if (!error.isEmpty()) {
        report(
            QStringLiteral("The configuration cannot be saved to %1: %2.").arg(ShownName(fileName), error));
        return false;
    }
    return true;
}

void Configuration::report(const QString& text) {
    dialogs_.message(text, kReportTitle, Dialogs::Buttons::Ok);
}
