// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own: a process with a folder of its own and, unless told otherwise,
// one null sink "tavik_own", which PULSE_SERVER names while this lives. A test may stop it, kill it or
// take its sink away without touching the server the rest of the suite shares.
class OwnSoundServer {
public:
    // Anonymous: anyone may connect. OtherUser: the server runs as user nobody and takes only its own
    // cookie, so it refuses the test (which must be root to start it so; ready() is false otherwise).
    enum class Access { Anonymous, OtherUser };
    static constexpr const char* kSink = "tavik_own";

    explicit OwnSoundServer(bool withSink = true, Access access = Access::Anonymous);
    ~OwnSoundServer();
    OwnSoundServer(const OwnSoundServer&) = delete;
    OwnSoundServer& operator=(const OwnSoundServer&) = delete;

    bool ready() const { return ready_; }
    QString address() const { return QStringLiteral("unix:") + runtime_ + QStringLiteral("/native"); }

    // The server killed (SIGKILL), and gone.
    void kill();
    // The server stopped (SIGSTOP): it still takes connections, and answers nothing.
    void stall();
    void resume();
    // The null sink unloaded, its monitor with it.
    bool removeSink();

    // What the server said on its way, for a test that fails.
    QString log() const;
    // pactl on this server; its standard output, or nothing when it failed.
    QString pactl(const QStringList& arguments) const;

private:
    QTemporaryDir folder_;
    QString runtime_;  // the server's own folder, its socket in it
    QProcess server_;
    QByteArray savedServer_;
    bool hadServer_ = false;
    bool ready_ = false;
    QString sinkModule_;
};
