// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareAddress.h"

#include <QRegularExpression>

#include <optional>

namespace {

// Turns typed text into a listening address and port, turns them back into text, and words what
// went wrong. ReadShareAddress splits the text by its brackets and colons, then leaves the host to
// ReadShareHost and the port to withPort. These readers return either the value or the reason as
// text, and the first reason met goes to the caller unchanged. Nothing is kept between calls.
std::variant<ShareAddress, QString> withPort(ShareAddress share, const QString& port) {
    bool number = false;
    const uint value = port.toUInt(&number);
    if (!number || value == 0 || value > 65535) {
        return QStringLiteral("'%1' is not a TCP port (1 to 65535)").arg(port);
    }
    share.port = static_cast<quint16>(value);
    return share;
}

bool IsNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// Four decimal parts for IPv4: the system's reader also takes "10.1" or a single number (45882 is
// 0.0.179.58), which no operator means as an address. IPv6 is told by its colons, and a link-local
// one's interface (fe80::1%eth0) is a name.
bool LooksLikeAddress(const QString& host) {
    static const QRegularExpression ipv4(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+(%[A-Za-z][A-Za-z0-9_.-]*)?$"));
    return ipv4.match(host).hasMatch() || (host.contains(QLatin1Char(':')) && ipv6.match(host).hasMatch());
}

}  // namespace

QString ShareAddress::text() const {
    // Brackets keep the address's own colons apart from the port's, so ReadShareAddress can read
    // the text back.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

bool ShareAddress::openToNetwork() const {
    return !address.isLoopback();
}

std::variant<QHostAddress, QString> ReadShareHost(const QString& text) {
    if (text == QLatin1String("localhost")) {
        return QHostAddress(QHostAddress::LocalHost);
    }
    QHostAddress address;
    if (!LooksLikeAddress(text) || !address.setAddress(text)) {
        return QStringLiteral("'%1' is not an IP address").arg(text);
    }
    return address;
}

std::variant<ShareAddress, QString> ReadShareAddress(const QString& text, quint16 defaultPort) {
    // Decided before anything else, so 70000 is refused as a port and never tried as an address.
    if (IsNumber(text)) {
        return withPort(ShareAddress{}, text);
    }
    QString host = text;
    std::optional<QString> port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        // Only a colon or the end may follow the bracket: "[::1]" takes the default port,
        // "[::1]4532" is refused.
        if (close < 0 || (close + 1 < text.size() && text.at(close + 1) != QLatin1Char(':'))) {
            return QStringLiteral("'%1' is not ADDRESS:PORT").arg(text);
        }
        // In "[::1]:4532" the bracket closes at 4, so the host is the 3 characters from 1 and the
        // port starts at 6.
        host = text.mid(1, close - 1);
        if (close + 1 < text.size()) {
            port = text.mid(close + 2);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        // Exactly one colon parts host from port; with more, as in fe80::1, the whole text stays
        // the host.
        host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    }
    // An empty host, as in ":7000", keeps this loopback address.
    ShareAddress share{QHostAddress(QHostAddress::LocalHost), defaultPort};
    if (!host.isEmpty()) {
        const auto read = ReadShareHost(host);
        if (const QString* why = std::get_if<QString>(&read)) {
            return *why;
        }
        share.address = std::get<QHostAddress>(read);
    }
    return port ? withPort(share, *port) : share;
}

QHostAddress PlainAddress(const QHostAddress& address) {
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    // The flag is also true for a plain IPv4 address, hence the test of the protocol, which
    // returns such an address untouched.
    return mapped && address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(ipv4) : address;
}

QString ListenProblem(QAbstractSocket::SocketError error, const QString& reason, const QString& inUseBy) {
    switch (error) {
        case QAbstractSocket::AddressInUseError:
            return QStringLiteral("the port is in use (%1 may listen there)").arg(inUseBy);
        case QAbstractSocket::SocketAccessError:
            return QStringLiteral("permission denied (ports below 1024 are for the system)");
        case QAbstractSocket::SocketAddressNotAvailableError:
            return QStringLiteral("the address is not one of this machine's");
        default:
            return reason;
    }
}
