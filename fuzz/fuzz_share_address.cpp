// SPDX-License-Identifier: GPL-3.0-or-later
// Where to share, as the command line and tavik.ini give it, and the address alone as the sharing window
// takes it: no text crashes the readers, a refusal says what was wrong, a number alone is only ever a
// port of the loopback address, and what is read comes back the same from its own text.
#include "Check.h"
#include "share/ShareAddress.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

namespace {

// The window shows an address as its own text and reads that again.
void CheckHost(const QString& text) {
    const auto host = ReadShareHost(text);
    if (const QString* wrong = std::get_if<QString>(&host)) {
        Check(!wrong->isEmpty());
        return;
    }
    const QHostAddress& address = std::get<QHostAddress>(host);
    const auto again = ReadShareHost(address.toString());
    Check(std::holds_alternative<QHostAddress>(again) && std::get<QHostAddress>(again) == address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckHost(text);
    const auto read = ReadShareAddress(text);
    if (const QString* wrong = std::get_if<QString>(&read)) {
        Check(!wrong->isEmpty());
        return 0;
    }
    const ShareAddress& share = std::get<ShareAddress>(read);
    Check(share.port != 0);
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    if (number.match(text).hasMatch()) {
        Check(share.address == QHostAddress(QHostAddress::LocalHost));
    }
    const auto again = ReadShareAddress(share.text());
    Check(std::holds_alternative<ShareAddress>(again) && std::get<ShareAddress>(again) == share);
    return 0;
}
