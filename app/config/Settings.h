// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

#include <chrono>

// The program's own settings beside the configuration record: "tavik.ini" in the working folder, in
// INI format, so the 5146-byte record keeps its layout. Windows' places, the VFO windows' saved lists
// and later options live here under their own groups. QSettings writes the file through a temporary
// file and a rename, so a killed program leaves the old file or the new one.
class Settings {
public:
    static inline const QString kFileName = QStringLiteral("tavik.ini");

    // The file in the working folder at construction.
    Settings();
    explicit Settings(const QString& fileName);

    QSettings& values() { return values_; }
    QString fileName() const { return values_.fileName(); }
    // Writes what changed to the file now. False when the file could not be written.
    bool save();

    // How long DTR is up before a keyed message's first sample, so the radio's transmit relay has
    // switched: [voice] keyLeadMs, 50 ms unless set, held within 0 .. 500 ms.
    std::chrono::milliseconds keyLead() const;

private:
    QSettings values_;
};
