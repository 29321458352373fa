// SPDX-License-Identifier: GPL-3.0-or-later
// What a browser, or anyone, sends the remote station's server: the request read whole and by its
// head alone, and the session cookie found in its Cookie headers. No input crashes the reader, what it
// passes is within the caps and where the bytes say, the head alone agrees with the whole, and a request
// read from the first bytes is the one the later bytes leave as it was.
#include "Check.h"
#include "web/HttpMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

namespace {

bool SameHead(const http::Request& a, const http::Request& b) {
    return a.method == b.method && a.target == b.target && a.headers == b.headers && a.headBytes == b.headBytes &&
           a.bodyBytes == b.bodyBytes;
}

void CheckRequest(const http::Request& request, QByteArrayView bytes) {
    Check(request.headBytes <= http::kMostHeadBytes && request.headBytes <= bytes.size());
    Check(request.bodyBytes >= 0 && request.bodyBytes <= http::kMostBodyBytes);
    Check(request.target.startsWith('/') && request.target.startsWith(request.path));
    Check(!request.path.contains('?'));
    Check(bytes.first(request.headBytes).endsWith("\r\n\r\n"));
    for (const auto& [name, value] : request.headers) {
        Check(!name.isEmpty() && name == name.toLower());
        Check(!value.contains('\r') && !value.contains('\n'));
        if (name == "cookie") {
            if (const std::optional<QByteArray> token = http::CookieValue(value, "tavik_session")) {
                Check(!token->contains(';') && token->size() < value.size());
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const http::Read whole = http::ReadRequest(bytes);
    const http::Read head = http::ReadRequest(bytes, true);
    if (whole.kind == http::Read::Kind::Refused) {
        Check(whole.status >= 400 && whole.status < 600);
        Check(head.kind == http::Read::Kind::Refused && head.status == whole.status);
        return 0;
    }
    if (head.kind == http::Read::Kind::Complete) {
        CheckRequest(head.request, bytes);
        Check(head.request.body.isEmpty());
    } else {
        Check(head.kind == http::Read::Kind::Incomplete && whole.kind == http::Read::Kind::Incomplete);
    }
    if (whole.kind == http::Read::Kind::Complete) {
        CheckRequest(whole.request, bytes);
        Check(SameHead(whole.request, head.request));
        Check(whole.request.body.size() == whole.request.bodyBytes);
        Check(whole.request.headBytes + whole.request.bodyBytes <= bytes.size());
        // The bytes that made it, alone, make the same request.
        const qsizetype used = whole.request.headBytes + static_cast<qsizetype>(whole.request.bodyBytes);
        const http::Read exact = http::ReadRequest(bytes.first(used));
        Check(exact.kind == http::Read::Kind::Complete && SameHead(exact.request, whole.request) &&
              exact.request.body == whole.request.body);
        if (used > 0) {
            Check(http::ReadRequest(bytes.first(used - 1)).kind != http::Read::Kind::Complete);
        }
    }
    return 0;
}
