// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConfigRecord.h"
#include "platform/Dialogs.h"

#include <QString>
#include <optional>

// The configuration file and the record it holds. It owns ConfigRecord and the current file name; the
// serial parameters and the capture format are working copies owned by the radio link and the capture
// code, copied out of the record by every load and into it by every save. File errors are reported
// through Dialogs with the file's name and the reason.
class Configuration {
public:
    static inline const QString kDefaultFileName = QStringLiteral("TAVIK.CFG");

    Configuration(CommParams& comm, WaveFormat& wave, Dialogs& dialogs);

    // Reads ConfigFileName into the record and copies the working copies out of it. A missing or empty
    // file gives the defaults; a file that cannot be read gives the defaults and is reported.
    void LoadConfiguration();
    // Copies the working copies in, sets the signature and replaces ConfigFileName with the record,
    // keeping any bytes of the old file beyond the record. False, after reporting why, when it failed.
    bool SaveConfiguration();
    // The File menu's "Open...": asks for a file, makes it current and loads it. A cancel or a name
    // still holding a wildcard does nothing; a file that cannot be read is reported and changes nothing.
    void OpenConfiguration();
    // The File menu's "Save...": asks for a file, saves to it and makes it current. A cancel or a name
    // still holding a wildcard does nothing; a failed save is reported and keeps the current file.
    void SaveConfigurationAs();

    const QString& ConfigFileName() const { return fileName_; }
    ConfigRecord& Record() { return record_; }
    const ConfigRecord& Record() const { return record_; }

private:
    std::optional<QString> chooseFileName(Dialogs::FileMode mode, const QString& title);
    void takeRecord(const QByteArray& bytes);
    bool saveTo(const QString& fileName);
    void report(const QString& text);

    CommParams& comm_;
    WaveFormat& wave_;
    Dialogs& dialogs_;
    ConfigRecord record_;
    QString fileName_ = kDefaultFileName;
};
