// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <vector>

// The logged-in browsers, each known by a random token in its cookie. A session ends 12 h after its
// login, or 30 min after its last WebSocket closed (after its login, when it never opened one). Time
// is the program's monotonic clock in seconds.
class WebSessions {
public:
    static constexpr double kLongest = 12 * 3600.0;
    static constexpr double kIdle = 30 * 60.0;
    // Sessions kept at once; a login beyond ends the oldest.
    static constexpr std::size_t kMost = 64;

    struct Session {
        QByteArray token;  // 64 hex digits from libsodium's randombytes
        QString name;
        double loginAt = 0.0;
        double idleSince = 0.0;  // the login, or the last socket's close
        int sockets = 0;
    };

    // A new session; the token for its cookie. What ended to make room is added to `ended`.
    QByteArray open(const QString& name, double now, std::vector<QByteArray>& ended);
    // The live session with that token, compared in constant time; none for another or an ended one.
    const Session* find(QByteArrayView token, double now) const;
    void socketOpened(QByteArrayView token);
    void socketClosed(QByteArrayView token, double now);
    void end(QByteArrayView token);
    // Ends every session that has run its time; their tokens.
    std::vector<QByteArray> sweep(double now);
    // Ends them all; their tokens.
    std::vector<QByteArray> endAll();

private:
    Session* lookUp(QByteArrayView token);
    static bool live(const Session& session, double now);

    std::vector<Session> sessions_;  // in the order of their logins
};

// Failed logins per address: 5 within a minute, then every login from there is refused until the
// oldest of them is a minute old. A login being checked counts as a failure until it is known.
class LoginLimits {
public:
    static constexpr int kMostFailures = 5;
    static constexpr double kWindow = 60.0;

    // Seconds to wait before that address may try again, or none when it may try now.
    std::optional<int> wait(const QHostAddress& from, double now);
    // A login from `from` is checked from now until finished().
    void begin(const QHostAddress& from);
    void finished(const QHostAddress& from, bool matched, double now);

private:
    struct Tries {
        std::deque<double> failures;
        int checking = 0;
    };
    void forgetOld(double now);

    std::map<QByteArray, Tries> tries_;  // by the address's bytes
};
