// SPDX-License-Identifier: GPL-3.0-or-later
// The body of a login to the remote station: no input crashes its reader, and a name it passes is what
// the station may show: trimmed, within its length, with no control or format characters.
#include "Check.h"
#include "web/HttpMessage.h"

#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<http::Login> login = http::ReadLogin(body);
    if (!login) {
        return 0;
    }
    const QString& name = login->name;
    Check(name.size() <= http::kMostNameChars);
    Check(name == name.trimmed());
    Check(name.isEmpty() || !name.back().isHighSurrogate());
    for (const QChar c : name) {
        Check(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    }
    return 0;
}
