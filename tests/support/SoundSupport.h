#pragma once

#include "spectrum/WaveFormat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

// A PCM format with its frame size and byte rate.
inline WaveFormat PcmFormat(int rate, int bits, int channels) {
    const auto align = static_cast<std::int16_t>(bits / 8 * channels);
    return {1, static_cast<std::int16_t>(channels), rate, align * rate, align, static_cast<std::int16_t>(bits)};
}

// A sink of the test's own on the private server, suspended, whose monitor is the sound input while
// this lives: a source that never delivers a byte, as a stalled server.
class StalledSource {
public:
    StalledSource() : name_("tavik_stall_" + QString::number(QCoreApplication::applicationPid())) {
        module_ = pactl({"load-module", "module-null-sink", "sink_name=" + name_}).trimmed();
        pactl({"suspend-sink", name_, "1"});
        wasSet_ = qEnvironmentVariableIsSet("PULSE_SOURCE");
        saved_ = qgetenv("PULSE_SOURCE");
        qputenv("PULSE_SOURCE", (name_ + ".monitor").toUtf8());
    }
    // An empty PULSE_SOURCE is not the same as none: it names no source at all.
    ~StalledSource() {
        if (wasSet_) {
            qputenv("PULSE_SOURCE", saved_);
        } else {
            qunsetenv("PULSE_SOURCE");
        }
        pactl({"unload-module", module_});
    }
    StalledSource(const StalledSource&) = delete;
    StalledSource& operator=(const StalledSource&) = delete;

    bool ready() const { return !module_.isEmpty(); }

private:
    static QString pactl(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString name_;
    QString module_;
    QByteArray saved_;
    bool wasSet_ = false;
};
