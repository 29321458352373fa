// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnSoundServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>
#include <csignal>

namespace {

// pactl on the server at `address`, finished.
void RunPactl(QProcess& process, const QString& address, const QStringList& arguments) {
    // The address goes into a copy for the child alone; this process keeps its own environment.
    QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
    client.insert(QStringLiteral("PULSE_SERVER"), address);
    process.setProcessEnvironment(client);
    process.start(QStringLiteral("pactl"), arguments);
    // Gives up after ten seconds; the callers judge the result by the exit code.
    process.waitForFinished(10000);
}

}  // namespace

// Starts a private server and returns once it answers, or with ready_ still false when it could
// not be set up, ended early or took too long.
OwnSoundServer::OwnSoundServer(bool withSink, Access access)
    : runtime_(folder_.filePath(QStringLiteral("server"))),
      savedServer_(qgetenv("PULSE_SERVER")),
      hadServer_(qEnvironmentVariableIsSet("PULSE_SERVER")) {
    constexpr uid_t kNobody = 65534;
    const bool otherUser = access == Access::OtherUser;
    // Only root can hand the folder to another user and start a process as that user.
    if (otherUser && getuid() != 0) {
        return;
    }
    // The server insists on a runtime folder that its user alone owns.
    QDir().mkdir(runtime_);
    // The other user must also pass through the enclosing folder to reach its own, hence the
    // execute permission for others.
    if (otherUser &&
        (chown(QFile::encodeName(runtime_).constData(), kNobody, kNobody) != 0 ||
         !QFile::setPermissions(folder_.path(), QFile::permissions(folder_.path()) | QFile::ExeOther))) {
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime_);
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), runtime_ + QStringLiteral("/state"));
    environment.insert(QStringLiteral("HOME"), runtime_);
    server_.setProcessEnvironment(environment);
    server_.setStandardOutputFile(folder_.filePath(QStringLiteral("out")));
    server_.setStandardErrorFile(folder_.filePath(QStringLiteral("out")));
    QStringList arguments{
        QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("-n"),
        QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--disable-shm=yes"),
        QStringLiteral("--load=module-native-protocol-unix socket=%1/native auth-anonymous=%2")
            .arg(runtime_)
            .arg(otherUser ? 0 : 1)};
    // In the mode for another user anonymous access is off, so this test's clients are refused.
    if (withSink) {
        arguments << QStringLiteral("--load=module-null-sink sink_name=%1").arg(QString::fromLatin1(kSink));
    }
    if (otherUser) {
        // setpriv becomes the server, so its process is the server's.
        arguments.prepend(QStringLiteral("pulseaudio"));
        // The order matters: setpriv reads its own options first, then takes pulseaudio as the
        // command and the rest as that command's arguments.
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups")} +
                    arguments;
        server_.start(QStringLiteral("setpriv"), arguments);
    } else {
        server_.start(QStringLiteral("pulseaudio"), arguments);
    }
    // From here on, sound clients in this process reach the private server, until the destructor
    // puts the old value back.
    qputenv("PULSE_SERVER", address().toUtf8());
    QDeadlineTimer deadline(20000);
    // A server that has ended cannot become ready, so its exit stops the wait before the twenty
    // seconds are over.
    while (!ready_ && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
        QProcess info;
        RunPactl(info, address(), {QStringLiteral("info")});
        // A server that refuses the test still answers.
        ready_ =
            info.exitCode() == 0 || QString::fromUtf8(info.readAllStandardError()).contains("Access denied");
        if (!ready_) {
            QThread::msleep(50);
        }
    }
    if (ready_ && withSink && !otherUser) {
        for (const QString& line :
             pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                 .split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("module-null-sink"))) {
                // The first tab-separated field is the module's number, which removeSink() needs
                // to unload it.
                sinkModule_ = line.section(QLatin1Char('\t'), 0, 0);
            }
        }
        ready_ = !sinkModule_.isEmpty();
    }
}

OwnSoundServer::~OwnSoundServer() {
    // An unset variable and an empty one read the same through qgetenv, so hadServer_ decides
    // between restoring and removing.
    if (hadServer_) {
        qputenv("PULSE_SERVER", savedServer_);
    } else {
        qunsetenv("PULSE_SERVER");
    }
    resume();
    kill();
}

// Waits for the process to end, so that its address is dead on return; does nothing when it is not
// running.
void OwnSoundServer::kill() {
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(10000);
    }
}

// A stopped process keeps its sockets open but answers nothing, so clients wait instead of being
// refused. resume() lets it go on.
void OwnSoundServer::stall() {
    if (server_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
    }
}

void OwnSoundServer::resume() {
    if (server_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
    }
}

// Works only with the module number the constructor found, so the server needs a sink and this
// user's access.
bool OwnSoundServer::removeSink() {
    QProcess unload;
    RunPactl(unload, address(), {QStringLiteral("unload-module"), sinkModule_});
    // The exit code means something only after a normal exit, so that is tested first.
    return unload.exitStatus() == QProcess::NormalExit && unload.exitCode() == 0;
}

// A failed command and one that printed nothing both give an empty string.
QString OwnSoundServer::pactl(const QStringList& arguments) const {
    QProcess process;
    RunPactl(process, address(), arguments);
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

QString OwnSoundServer::log() const {
    QFile out(folder_.filePath(QStringLiteral("out")));
    return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
}
