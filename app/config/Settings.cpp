// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using Values = QVariantMap;

constexpr int kMostAsideNames = 1000;

// A name no file can have (a resource path, which QSettings cannot write): the interface's QSettings keeps
// its values in memory and never touches the disk. Each one has a name of its own, or they would share
// their values.
QString MemoryOnlyName() {
    static std::atomic<int> next{0};
    return QStringLiteral(":/tavik-settings-in-memory/%1").arg(next++);
}

Values ValuesOf(const QSettings& settings) {
    Values values;
    for (const QString& key : settings.allKeys()) {
        values.insert(key, settings.value(key));
    }
    return values;
}

// A settings file as Tavik finds it: its values, or why it cannot be read.
struct FileRead {
    Values values;
    std::optional<QString> unreadable;
};

// Reads the settings file through a copy of its bytes under a name of its own. QSettings shares what it has
// read of a file among all its readers in the process, and tells a fault only to the one that parsed it:
// the copy is parsed by this reader alone, every section of it, so a fault always shows. No file is no
// values, and so is a folder in its place (told when it cannot be written).
FileRead ReadSettingsFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        return {};
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("it cannot be opened for reading")};
    }
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("tavik-settings-XXXXXX.ini")));
    const QByteArray bytes = file.readAll();
    // Without room for the copy, the file is read where it lies.
    const bool copied = copy.open() && copy.write(bytes) == bytes.size() && copy.flush();
    const QSettings parsed(copied ? copy.fileName() : fileName, QSettings::IniFormat);
    FileRead read{ValuesOf(parsed), std::nullopt};
    if (parsed.status() != QSettings::NoError) {
        return {{}, QStringLiteral("it is not a settings file Tavik can read")};
    }
    return read;
}

// Renames the file to the first free one of NAME.unreadable, NAME.unreadable.1, ...: the new name, or
// nothing (and why) when it cannot be renamed.
QString MoveAside(const QString& fileName, QString& failure) {
    QFile file(fileName);
    for (int number = 0; number < kMostAsideNames; ++number) {
        const QString aside = fileName + QStringLiteral(".unreadable") +
                              (number == 0 ? QString() : QStringLiteral(".%1").arg(number));
        const QFileInfo target(aside);
        if (target.exists() || target.isSymLink()) {
            continue;
        }
        if (file.rename(aside)) {
            return aside;
        }
        if (QFileInfo::exists(aside)) {
            continue;  // made by someone else meanwhile
        }
        break;
    }
    failure = QStringLiteral("it cannot be renamed: %1").arg(file.errorString());
    return {};
}

using MovedAside = std::function<void(const QString& movedTo, const QString& reason)>;

// Renames an unreadable file aside and tells where, or why it stays; true when it was renamed.
bool SetAside(const QString& fileName, const QString& reason, const MovedAside& tell) {
    QString failure;
    const QString movedTo = MoveAside(fileName, failure);
    tell(movedTo, movedTo.isEmpty() ? reason + QStringLiteral("; ") + failure : reason);
    return !movedTo.isEmpty();
}

QString WriteFailure(QSettings::Status status) {
    return status == QSettings::FormatError ? QStringLiteral("the file is not a settings file Tavik can read")
                                            : QStringLiteral("the file or its folder cannot be written");
}

}  // namespace

// Writes the settings beside the interface: of the copies handed to it, the latest, as its changes from
// what the file held after the last write. A file found unreadable is renamed aside first.
class SettingsWriter {
public:
    using Failed = std::function<void(const QString& reason)>;

    // `written` is what the file holds now; `held`: the file must not be written at all.
    SettingsWriter(QString fileName, Values written, bool held, MovedAside movedAside, Failed failed)
        : fileName_(std::move(fileName)),
          written_(std::move(written)),
          held_(held),
          movedAside_(std::move(movedAside)),
          failed_(std::move(failed)),
          thread_(QThread::create([this] { run(); })) {
        thread_->setObjectName(QStringLiteral("tavik.ini writer"));
        thread_->start();
    }

    // The copy handed over last is written before the thread ends.
    ~SettingsWriter() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_one();
        thread_->wait();
    }

    void hand(Values values) {
        {
            const std::lock_guard lock(mutex_);
            pending_ = std::move(values);
        }
        work_.notify_one();
    }

    void flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !pending_ && !writing_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_) {
                return;
            }
            const Values values = std::move(*pending_);
            pending_.reset();
            writing_ = true;
            lock.unlock();
            write(values);
            lock.lock();
            writing_ = false;
            idle_.notify_all();
        }
    }

    void write(const Values& values) {
        if (held_ || values == written_) {
            return;
        }
        const std::unique_ptr<QSettings> file = openReadable();
        if (file == nullptr) {
            return;
        }
        writeChanges(*file, values);
        file->sync();
        if (file->status() != QSettings::NoError) {
            failed_(WriteFailure(file->status()));
            return;
        }
        written_ = values;
    }

    // The file as it stands, or a new one once a file that cannot be read has been renamed aside; nothing
    // when it could not be renamed, and from then on nothing is written.
    std::unique_ptr<QSettings> openReadable() {
        if (const std::optional<QString> reason = ReadSettingsFile(fileName_).unreadable) {
            if (!SetAside(fileName_, *reason, movedAside_)) {
                held_ = true;
                return nullptr;
            }
            written_.clear();
        }
        return std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    }

    // What differs from the last write: keys set or changed, and keys gone. Keys another hand added to the
    // file meanwhile stay.
    void writeChanges(QSettings& file, const Values& values) const {
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            const auto before = written_.constFind(value.key());
            if (before == written_.cend() || before.value() != value.value()) {
                file.setValue(value.key(), value.value());
            }
        }
        for (auto before = written_.cbegin(); before != written_.cend(); ++before) {
            if (!values.contains(before.key())) {
                file.remove(before.key());
            }
        }
    }

    const QString fileName_;
    Values written_;  // on the writer's thread only
    bool held_;
    const MovedAside movedAside_;
    const Failed failed_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::optional<Values> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    const std::unique_ptr<QThread> thread_;  // last: it starts once the rest is made
};

#include <algorithm>

Settings::Settings() : Settings(QDir::current().filePath(kFileName)) {}

Settings::Settings(const QString& fileName)
    : fileName_(fileName), values_(MemoryOnlyName(), QSettings::IniFormat) {
    const FileRead read = ReadSettingsFile(fileName_);
    for (auto value = read.values.cbegin(); value != read.values.cend(); ++value) {
        values_.setValue(value.key(), value.value());
    }
    // The reports reach the thread that made the settings as queued calls, so they find the handlers set.
    const MovedAside tellMoved = [this](const QString& movedTo, const QString& reason) {
        QMetaObject::invokeMethod(
            &receiver_,
            [this, movedTo, reason] {
                if (movedAside) {
                    movedAside(movedTo, reason);
                }
            },
            Qt::QueuedConnection);
    };
    const auto tellFailed = [this](const QString& reason) {
        QMetaObject::invokeMethod(
            &receiver_,
            [this, reason] {
                if (writeFailed) {
                    writeFailed(reason);
                }
            },
            Qt::QueuedConnection);
    };
    const bool held = read.unreadable && !SetAside(fileName_, *read.unreadable, tellMoved);
    // The file as the values hold it: a key QSettings keeps in another form (a hand-made one ending in a
    // slash) is left in the file as it stands.
    writer_ = std::make_unique<SettingsWriter>(fileName_, ValuesOf(values_), held, tellMoved, tellFailed);
}

Settings::~Settings() {
    save();
    writer_.reset();
}

void Settings::save() {
    writer_->hand(ValuesOf(values_));
}

void Settings::flush() {
    writer_->flush();
}

std::chrono::milliseconds Settings::keyLead() const {
    constexpr int kDefaultMs = 50;
    constexpr int kLongestMs = 500;
    bool number = false;
    const int ms = values_.value(QStringLiteral("voice/keyLeadMs")).toInt(&number);
    return std::chrono::milliseconds(number ? std::clamp(ms, 0, kLongestMs) : kDefaultMs);
}
