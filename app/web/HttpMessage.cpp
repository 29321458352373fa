// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace http {

namespace {

constexpr QByteArrayView kLineEnd = "\r\n";
constexpr QByteArrayView kHeadEnd = "\r\n\r\n";

// RFC 9110's token characters, for methods and header names.
bool IsToken(QByteArrayView text) {
    static constexpr QByteArrayView kSigns = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSigns.contains(c);
    });
}

// What a header's value may hold: visible characters, spaces and tabs, and bytes of UTF-8; no controls.
bool IsFieldValue(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
    });
}

// The target of a request to this server: a path from the root with visible characters only.
bool IsOriginTarget(QByteArrayView target) {
    return target.startsWith('/') && std::all_of(target.begin(), target.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f;
    });
}

std::optional<qint64> ReadLength(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return text.toLongLong();
}

Read Refused(int status) {
    return {Read::Kind::Refused, status, {}};
}

const char* Reason(int status) {
    switch (status) {
        case 101: return "Switching Protocols";
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

}  // namespace

std::optional<QByteArray> Request::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool Request::headerHas(QByteArrayView name, QByteArrayView token) const {
    for (const auto& [key, value] : headers) {
        if (key != name) {
            continue;
        }
        for (const QByteArray& part : value.split(',')) {
            if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

Read ReadRequest(QByteArrayView bytes, bool headOnly) {
    const qsizetype headEnd = bytes.first(std::min(bytes.size(), kMostHeadBytes)).indexOf(kHeadEnd);
    if (headEnd < 0) {
        return bytes.size() >= kMostHeadBytes ? Refused(431) : Read{};
    }
    Request request;
    request.headBytes = headEnd + kHeadEnd.size();
    const QByteArrayView head = bytes.first(headEnd);
    qsizetype lineEnd = head.indexOf(kLineEnd);
    const QByteArrayView line = lineEnd < 0 ? head : head.first(lineEnd);
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || !IsOriginTarget(parts[1]) || !parts[2].startsWith("HTTP/")) {
        return Refused(400);
    }
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") {
        return Refused(505);
    }
    request.method = parts[0];
    request.target = parts[1];
    const qsizetype query = request.target.indexOf('?');
    request.path = query < 0 ? request.target : request.target.left(query);
    std::optional<qint64> length;
    while (lineEnd >= 0) {
        const qsizetype start = lineEnd + kLineEnd.size();
        lineEnd = head.indexOf(kLineEnd, start);
        const QByteArrayView field = head.sliced(start, (lineEnd < 0 ? head.size() : lineEnd) - start);
        const qsizetype colon = field.indexOf(':');
        // A name with no colon, with space before it, or a folded line is refused, as it could be read
        // two ways.
        if (colon <= 0 || !IsToken(field.first(colon)) || !IsFieldValue(field.sliced(colon + 1))) {
            return Refused(400);
        }
        QByteArray name = field.first(colon).toByteArray().toLower();
        QByteArray value = field.sliced(colon + 1).toByteArray().trimmed();
        if (name == "content-length") {
            const std::optional<qint64> read = ReadLength(value);
            if (!read || (length && *length != *read)) {
                return Refused(400);
            }
            length = read;
        } else if (name == "transfer-encoding") {
            return Refused(501);
        }
        request.headers.emplace_back(std::move(name), std::move(value));
    }
    request.bodyBytes = length.value_or(0);
    if (request.bodyBytes > kMostBodyBytes) {
        return Refused(413);
    }
    if (!headOnly) {
        if (bytes.size() - request.headBytes < request.bodyBytes) {
            return Read{};
        }
        request.body = bytes.sliced(request.headBytes, static_cast<qsizetype>(request.bodyBytes)).toByteArray();
    }
    return {Read::Kind::Complete, 0, std::move(request)};
}

QByteArray FormatResponse(const Response& response) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + Reason(response.status) + "\r\n";
    const auto add = [&text](QByteArrayView name, QByteArrayView value) {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    };
    if (!response.contentType.isEmpty()) {
        add("Content-Type", response.contentType);
    }
    add("Content-Length", QByteArray::number(response.body.size()));
    for (const auto& [name, value] : response.headers) {
        add(name, value);
    }
    add("Connection", "close");
    add("X-Content-Type-Options", "nosniff");
    add("Content-Security-Policy", "default-src 'self'; connect-src 'self'; img-src 'self' data:");
    add("Referrer-Policy", "no-referrer");
    text += "\r\n";
    text += response.body;
    return text;
}

std::optional<QByteArray> CookieValue(QByteArrayView cookieHeader, QByteArrayView name) {
    for (const QByteArray& pair : cookieHeader.toByteArray().split(';')) {
        const QByteArray trimmed = pair.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals > 0 && QByteArrayView(trimmed).first(equals) == name) {
            QByteArray value = trimmed.mid(equals + 1);
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            return value;
        }
    }
    return std::nullopt;
}

std::optional<Login> ReadLogin(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue passphrase = object.value(QLatin1String("passphrase"));
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!passphrase.isString() || !(name.isString() || name.isUndefined() || name.isNull())) {
        return std::nullopt;
    }
    // Control and format characters go, and so does half of a surrogate pair, which JSON's \u escapes
    // can send alone.
    const QString given = name.toString();
    QString shown;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QChar c = given[i];
        if (c.isHighSurrogate() && i + 1 < given.size() && given[i + 1].isLowSurrogate()) {
            shown += c;
            shown += given[++i];
        } else if (!c.isSurrogate() && !c.isNonCharacter() && c.category() != QChar::Other_Control &&
                   c.category() != QChar::Other_Format) {
            shown += c;
        }
    }
    shown = shown.simplified();
    if (shown.size() > kMostNameChars) {
        shown.truncate(kMostNameChars);
        if (shown.back().isHighSurrogate()) {
            shown.chop(1);
        }
        shown = shown.trimmed();
    }
    return Login{passphrase.toString(), shown};
}

}  // namespace http
