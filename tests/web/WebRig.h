// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "web/WebPassphrase.h"
#include "web/WebServer.h"

#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace webtest {

// Runs a real web server on loopback inside the test process and talks to it as a client would,
// over raw TCP, TLS or WebSocket. A test adjusts the rig's options, calls start(), and only then
// sends requests, since the port is known once the server reports it. Plain requests are built as
// text, sent on a fresh connection each and parsed from everything read until the server closes. A
// login's reply yields a Cookie line that later requests and WebSockets carry. Waiting runs the
// event loop, so signals reach the rig and the hub log meanwhile.
inline constexpr char kPassphrase[] = "correct horse battery staple";

// The hash is slow by design: made once for the whole test program.
inline const QString& PassphraseHash() {
    // If hashing fails this stays an empty string for the rest of the run, as the static is set
    // only once.
    static const QString hash = HashPassphrase(QString::fromLatin1(kPassphrase)).value_or(QString());
    return hash;
}

// Waits for `done` with the events running; a deadline far beyond what a loaded machine takes.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
    // Returns true as soon as `done` holds and false once the time is up; it fails no test itself,
    // so callers wrap it in an ASSERT or EXPECT.
    return QTest::qWaitFor(done, seconds * 1000);
}

struct HttpReply {
    // Stays 0 when no complete head came back, which is how a test sees a connection closed
    // unanswered.
    int status = 0;
    std::multimap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    // The name must be given in lower case, as the keys are stored that way; an absent header
    // gives an empty array.
    QByteArray header(const QByteArray& name) const {
        const auto found = headers.find(name);
        return found != headers.end() ? found->second : QByteArray();
    }
};

inline HttpReply ReadReply(const QByteArray& raw) {
    HttpReply reply;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0) {
        return reply;
    }
    // Splitting at the newline leaves a carriage return on each line, which the trimming below
    // takes off.
    const QList<QByteArray> lines = raw.left(end).split('\n');
    // "HTTP/1.1 401 Unauthorized" gives "401" as its second part; value() gives an empty part for
    // a malformed line, and so status 0.
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    reply.status = status.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        reply.headers.emplace(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // The body is whatever follows the blank line, taken as it came and not compared with
    // Content-Length.
    reply.body = raw.mid(end + 4);
    return reply;
}

// Sends `request` whole on a connection of its own and reads what comes back until the server
// closes it.
inline QByteArray Exchange(QTcpSocket& socket, const QByteArray& request) {
    // The socket may still be connecting or in its TLS handshake; Qt holds the bytes until they
    // can go out.
    socket.write(request);
    QByteArray raw;
    // The result is not checked: if the server keeps the connection open, the call lasts the full
    // 30 s and returns what has arrived.
    WaitFor([&] {
        raw += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return raw + socket.readAll();
}

// What the hub told, in order.
struct HubLog {
    // The hub is the context object, so the lambdas run on its thread and the vectors need no
    // lock. They hold `this`, so the log must not be copied or moved while the hub can still
    // signal.
    explicit HubLog(WebHub& hub) {
        QObject::connect(&hub, &WebHub::joined, &hub, [this](const WebClient& client) { joined.push_back(client); });
        QObject::connect(&hub, &WebHub::left, &hub, [this](quint64 client) { left.push_back(client); });
        QObject::connect(&hub, &WebHub::received, &hub, [this](quint64 client, const QByteArray& json) {
            received.emplace_back(client, json);
        });
        QObject::connect(&hub, &WebHub::receivedMedia, &hub, [this](quint64 client, const QByteArray& frame) {
            media.emplace_back(client, frame);
        });
    }
    std::vector<WebClient> joined;
    std::vector<quint64> left;
    std::vector<std::pair<quint64, QByteArray>> received;
    std::vector<std::pair<quint64, QByteArray>> media;
};

// A server on a free port of the loopback address with the page's files of its own in a temporary
// folder, and the passphrase kPassphrase.
class WebRig {
public:
    explicit WebRig(bool tls = false) : tls_(tls) {
        for (const char* name : {"index.html", "app.js", "style.css", "icon.svg"}) {
            writeFile(name, QByteArray("contents of ") + name);
        }
        writeFile("secret.txt", "not for the browser");
        // Port 0 lets the system pick a free one; start() stores the real one in `address`.
        options.address = {QHostAddress(QHostAddress::LocalHost), 0};
        options.pageFolder = folder.filePath("page");
        options.passphraseHash = PassphraseHash();
        options.tls = tls;
    }

    void writeFile(const char* name, const QByteArray& contents) {
        QDir().mkpath(folder.filePath("page"));
        QFile file(folder.filePath(QStringLiteral("page/") + QLatin1String(name)));
        // A failed ASSERT leaves only this function; the caller carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Starts the server as `options` say and waits until it listens.
    void start() {
        bool done = false;
        // Connected before the server starts, so that neither outcome can be missed. A failure
        // ends the wait as well, leaving the reason in `failure` and `address` without a port.
        const auto on = QObject::connect(&server, &WebServer::listening, &server,
                                         [this, &done](const ShareAddress& where, const QString& at) {
                                             address = where;
                                             url = at;
                                             done = true;
                                         });
        const auto off = QObject::connect(&server, &WebServer::failed, &server, [&done, this](const QString& why) {
            failure = why;
            done = true;
        });
        server.start(options);
        EXPECT_TRUE(WaitFor([&done] { return done; }));
        // The lambdas refer to the local `done`, so they must be gone before this function
        // returns.
        QObject::disconnect(on);
        QObject::disconnect(off);
    }

    quint16 port() const { return address.port; }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port()); }
    QByteArray origin() const { return (tls_ ? "https://" : "http://") + host(); }

    // A connection to the server from `from` (another loopback address is another client's), TLS when
    // it speaks it (its certificate taken as it is).
    std::unique_ptr<QTcpSocket> connection(const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) const {
        std::unique_ptr<QTcpSocket> socket;
        if (tls_) {
            auto tls = std::make_unique<QSslSocket>();
            tls->setPeerVerifyMode(QSslSocket::VerifyNone);
            // Binding has to come before connecting, as it sets the source address the server
            // sees.
            tls->bind(from);
            tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port());
            socket = std::move(tls);
        } else {
            socket = std::make_unique<QTcpSocket>();
            socket->bind(from);
            socket->connectToHost(QHostAddress::LocalHost, port());
        }
        return socket;
    }

    HttpReply request(const QByteArray& raw, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) const {
        const std::unique_ptr<QTcpSocket> socket = connection(from);
        return ReadReply(Exchange(*socket, raw));
    }
    // The values go in unescaped, so a quote or backslash in them would break the JSON.
    static QByteArray loginBody(const QByteArray& passphrase, const QByteArray& name = "garden") {
        return R"({"passphrase":")" + passphrase + R"(","name":")" + name + R"("})";
    }
    // Each line in `headers` must end with its own CRLF, since the blank line that ends the head
    // follows directly. What session() returns fits as it is.
    QByteArray postText(const QByteArray& path, const QByteArray& body, const QByteArray& headers = {}) const {
        return "POST " + path + " HTTP/1.1\r\nHost: " + host() +
               "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n" + headers + "\r\n" + body;
    }
    HttpReply get(const QByteArray& path, const QByteArray& headers = {}) const {
        return request("GET " + path + " HTTP/1.1\r\nHost: " + host() + "\r\n" + headers + "\r\n");
    }
    HttpReply post(const QByteArray& path, const QByteArray& body, const QByteArray& headers = {}) const {
        return request(postText(path, body, headers));
    }
    HttpReply login(const QByteArray& passphrase, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) const {
        return request(postText("/login", loginBody(passphrase)), from);
    }
    // The Cookie header of a fresh session.
    QByteArray session(const QByteArray& name = "garden") const {
        const HttpReply reply = request(postText("/login", loginBody(kPassphrase, name)));
        EXPECT_EQ(reply.status, 204);
        const QByteArray cookie = reply.header("set-cookie");
        // Keeps only the name and value: "a=b; Path=/" becomes "Cookie: a=b" with its CRLF, ready
        // to pass as `headers`.
        return "Cookie: " + cookie.left(cookie.indexOf(';')) + "\r\n";
    }

    // A WebSocket to /ws with these headers; connected, or refused, once the function returns.
    // `prepare` runs before it opens, so nothing the server sends at once is missed.
    std::unique_ptr<QWebSocket> openSocket(const QByteArray& cookie, const QByteArray& origin,
                                           const std::function<void(QWebSocket&)>& prepare = {}) const {
        auto socket = std::make_unique<QWebSocket>(QString::fromLatin1(origin));
        if (prepare) {
            prepare(*socket);
        }
        if (tls_) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setPeerVerifyMode(QSslSocket::VerifyNone);
            socket->setSslConfiguration(tls);
        }
        QNetworkRequest request(QUrl(QString::fromLatin1((tls_ ? "wss://" : "ws://") + host() + "/ws")));
        if (!cookie.isEmpty()) {
            // Takes the header name and CRLF off again, as setRawHeader wants the bare value:
            // "Cookie: a=b" gives "a=b".
            const QByteArray value = cookie.mid(cookie.indexOf(':') + 1).trimmed();
            request.setRawHeader("Cookie", value);
        }
        bool ended = false;
        // A refused handshake ends in `disconnected`, so either signal finishes the wait and the
        // caller tells them apart by the socket's state.
        const auto up = QObject::connect(socket.get(), &QWebSocket::connected, socket.get(), [&ended] { ended = true; });
        const auto down =
            QObject::connect(socket.get(), &QWebSocket::disconnected, socket.get(), [&ended] { ended = true; });
        socket->open(request);
        EXPECT_TRUE(WaitFor([&ended] { return ended; }));
        QObject::disconnect(up);
        QObject::disconnect(down);
        return socket;
    }

    // Must stay above `server`: members are built in the order declared, and the server is built
    // from the clock.
    Clock clock;
    WebServer server{clock};
    QTemporaryDir folder;
    // Handed over in start(), so a test changes them before that call.
    WebServerOptions options;
    ShareAddress address;
    QString url;
    QString failure;

private:
    // Decides how the client side connects, while `options.tls` decides for the server; the
    // constructor sets both alike and they must stay so.
    bool tls_;
};

}  // namespace webtest
