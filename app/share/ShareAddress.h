// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>

#include <variant>

// Where the server listens: an address of this machine and a TCP port.
struct ShareAddress {
    static constexpr quint16 kDefaultPort = 4532;  // rigctld's

    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = kDefaultPort;

    bool operator==(const ShareAddress&) const = default;
    // 127.0.0.1:4532, [::1]:4532
    QString text() const;
    // Whether programs on other machines can reach it: any address but the loopback's.
    bool openToNetwork() const;
};

// A client connected now: where it connects from and when it connected.
struct ShareClient {
    quint64 id = 0;
    ShareAddress from;
    QDateTime since;

    bool operator==(const ShareClient&) const = default;
};

// Why a server could not listen, in words for the operator: `inUseBy` names who may hold a port in use
// ("another Tavik"); `reason` is the system's words for any other error.
QString ListenProblem(QAbstractSocket::SocketError error, const QString& reason, const QString& inUseBy);

// A client's address as people write it: an IPv4 address that reached an IPv6 socket (::ffff:a.b.c.d)
// as a.b.c.d; any other as it is.
QHostAddress PlainAddress(const QHostAddress& address);

// Reads an address the operator typed alone, without a port: a full IPv4 or IPv6 address, or
// "localhost" for 127.0.0.1. What was wrong, in words for the operator, when it cannot be read.
std::variant<QHostAddress, QString> ReadShareHost(const QString& text);

// Reads PORT (on the loopback address), ADDRESS, ADDRESS:PORT, [IPv6]:PORT or :PORT; "localhost" is
// 127.0.0.1 (ReadShareHost). A bare number is always a port, and an IPv4 address has its four parts, so nothing the
// operator typed as a port can come out as an address. An address alone is on `defaultPort`. What was
// wrong, in words for the operator, when it cannot be read.
std::variant<ShareAddress, QString> ReadShareAddress(const QString& text,
                                                     quint16 defaultPort = ShareAddress::kDefaultPort);
