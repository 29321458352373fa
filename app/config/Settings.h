// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class SettingsWriter;

// The program's own settings beside the configuration record: "tavik.ini" in the working folder, in
// INI format, so the 5146-byte record keeps its layout. Windows' places, the VFO windows' saved lists
// and later options live here under their own groups.
//
// The values are read from the file once, at construction, and then live in memory (values()). save()
// hands a copy of them to a thread of their own, which writes what changed to the file through a
// temporary file and a rename: the interface never waits on the disk, and a killed program leaves the
// old file or the new one. The last save is written before the settings end. A file that cannot be read
// is never written over: it is renamed aside (tavik.ini.unreadable, or tavik.ini.unreadable.1 and on when
// that exists) before anything is written, and the program starts without its values.
class Settings {
public:
    static inline const QString kFileName = QStringLiteral("tavik.ini");

    // The file in the working folder at construction.
    Settings();
    explicit Settings(const QString& fileName);
    // Writes what changed since the last save, and waits for every write to end.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QSettings& values() { return values_; }
    QString fileName() const { return fileName_; }
    // Hands the values to the writer and returns at once. What a failed write did not put in the file goes
    // with the next save.
    void save();
    // Waits until everything saved so far is in the file, or has failed to get there.
    void flush();

    // Told on the thread that made the settings, after the event that found it. A file that could not be
    // read (`reason`) was renamed `movedTo`; with `movedTo` empty it could not be renamed either
    // (`reason` says both), is left as it is, and nothing is written to it for the rest of the run.
    std::function<void(const QString& movedTo, const QString& reason)> movedAside;
    // A write that failed, with the reason.
    std::function<void(const QString& reason)> writeFailed;

    // How long DTR is up before a keyed message's first sample, so the radio's transmit relay has
    // switched: [voice] keyLeadMs, 50 ms unless set, held within 0 .. 500 ms.
    std::chrono::milliseconds keyLead() const;

private:
    QString fileName_;
    QSettings values_;
    QObject receiver_;  // where the writer's reports arrive
    std::unique_ptr<SettingsWriter> writer_;
};
