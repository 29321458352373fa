// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The remote station's HTTP, as pure functions: a request read from the bytes a connection brought,
// within fixed caps, and a response written whole. Only what the page needs: one request per
// connection, bodies with a Content-Length (no chunks).
namespace http {

// A request's line and headers together, and its body, at most.
inline constexpr qsizetype kMostHeadBytes = 8 * 1024;
inline constexpr qint64 kMostBodyBytes = 4 * 1024;

struct Request {
    QByteArray method;
    QByteArray target;  // as sent, query included
    QByteArray path;    // the target up to '?'
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // names in lower case
    qsizetype headBytes = 0;   // the line and headers with their blank line
    qint64 bodyBytes = 0;      // Content-Length
    QByteArray body;

    // The first header of that name (lower case), or none.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // Whether a header lists `token` among its comma-separated values, in any case.
    bool headerHas(QByteArrayView name, QByteArrayView token) const;
};

// What the bytes so far make: more are needed, a whole request, or one refused with its status
// (400, 413, 431, 501, 505).
struct Read {
    enum class Kind { Incomplete, Complete, Refused };
    Kind kind = Kind::Incomplete;
    int status = 0;
    Request request;
};

// Reads the request at the start of `bytes`. The head alone (without its body) is read when
// `headOnly`, so a request can be looked at before anything is taken from the socket.
Read ReadRequest(QByteArrayView bytes, bool headOnly = false);

struct Response {
    int status = 200;
    QByteArray contentType;  // none: no body type
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // beside those every response has
};

// The response's bytes: its status line, its own headers, Content-Length, Connection: close and the
// headers that keep the browser from guessing types, running others' code or telling where it came from.
QByteArray FormatResponse(const Response& response);

// The value of the cookie `name` in a Cookie header, or none.
std::optional<QByteArray> CookieValue(QByteArrayView cookieHeader, QByteArrayView name);

// A login's body, {"passphrase":"...","name":"..."}: the name trimmed, without control characters and
// cut to kMostNameChars. None when it is not such an object.
struct Login {
    QString passphrase;
    QString name;
};
inline constexpr qsizetype kMostNameChars = 40;
std::optional<Login> ReadLogin(const QByteArray& body);

}  // namespace http
