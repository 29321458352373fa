// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareAddress.h"

namespace {

std::variant<ShareAddress, QString> withPort(ShareAddress share, const QString& port) {
    bool number = false;
    const uint value = port.toUInt(&number);
    if (!number || value == 0 || value > 65535) {
        return QStringLiteral("'%1' is not a TCP port (1 to 65535)").arg(port);
    }
    share.port = static_cast<quint16>(value);
    return share;
}

}  // namespace

QString ShareAddress::text() const {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

std::variant<ShareAddress, QString> ReadShareAddress(const QString& text) {
    QString host = text;
    QString port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0 || (close + 1 < text.size() && text.at(close + 1) != QLatin1Char(':'))) {
            return QStringLiteral("'%1' is not ADDRESS:PORT").arg(text);
        }
        host = text.mid(1, close - 1);
        port = close + 1 < text.size() ? text.mid(close + 2) : QString();
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    }
    ShareAddress share;
    if (host == QLatin1String("localhost")) {
        share.address = QHostAddress(QHostAddress::LocalHost);
    } else if (!host.isEmpty() && !share.address.setAddress(host)) {
        return QStringLiteral("'%1' is not an IP address").arg(host);
    }
    if (port.isNull() && !text.endsWith(QLatin1Char(':'))) {
        return share;
    }
    return withPort(share, port);
}
