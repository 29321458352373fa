// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpMessage.h"
#include "WebServer.h"
#include "WebSessions.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWebSocketServer>

#include <map>
#include <memory>
#include <optional>

class HttpConnection;
class QTcpServer;
class QTcpSocket;
class QWebSocket;

// The server on its own thread, for one start: it listens, answers each connection's one request, and
// turns those that ask for /ws with a live session into the clients' WebSockets. Everything it tells
// goes through its WebServer to the interface thread.
class WebService : public QObject {
public:
    // Connections at once: requests, TLS handshakes and WebSockets together.
    static constexpr int kMostConnections = 32;
    // Logins waiting for the slow hash, from every address; more are told to try again.
    static constexpr int kMostChecking = 8;
    // A WebSocket message or frame from a client, at most.
    static constexpr quint64 kMostMessageBytes = 64 * 1024;

    WebService(WebServer& owner, const WebServerOptions& options, quint64 generation);
    ~WebService() override;

    // Starts listening; what went wrong, in words for the operator, when it cannot.
    std::optional<QString> listen();
    ShareAddress address() const;
    QString url() const;

    void setPassphraseHash(const QString& hash);
    // On the server's thread, what WebServer::send and sendMedia posted.
    void write(quint64 client, const QByteArray& data, bool text);
    // Closes a client's socket, telling it why; `atOnce` without waiting for its close.
    void letGo(quint64 client, const QString& why, bool atOnce);

    // What HttpConnection asks of it.
    // The response to a request, or none when it comes later (a login being checked).
    std::optional<http::Response> answer(HttpConnection& connection, const http::Request& request);
    void upgrade(HttpConnection& connection, const http::Request& request);

private:
    struct Client {
        QWebSocket* socket = nullptr;
        QPointer<QTcpSocket> tcp;
        QByteArray token;
        std::shared_ptr<WebBacklog> backlog;
    };
    struct Upgrading {
        QByteArray token;
        QString name;
        QPointer<QTcpSocket> tcp;
    };

    void accept();
    void welcome();
    void arrived(quint64 id, const QByteArray& message, bool text);
    void gone(quint64 id);
    void noteBuffered(const Client& client);
    http::Response page(const http::Request& request) const;
    std::optional<http::Response> login(HttpConnection& connection, const http::Request& request);
    http::Response logout(const http::Request& request);
    std::optional<QByteArray> sessionOf(const http::Request& request) const;
    bool sameOrigin(const http::Request& request) const;
    void checked(QPointer<HttpConnection> connection, QHostAddress from, QString name, bool matched,
                 quint64 hashGeneration);
    void endSessions(const std::vector<QByteArray>& tokens);
    void sweep();
    int connections() const;
    double now() const;

    WebServer& owner_;
    WebServerOptions options_;
    quint64 generation_;
    QTcpServer* server_ = nullptr;  // a QSslServer with TLS
    QWebSocketServer sockets_;
    WebSessions sessions_;
    LoginLimits limits_;
    QThreadPool checker_;  // one thread: the slow hash, one login at a time
    int checking_ = 0;
    int requests_ = 0;  // connections with a request in hand
    quint64 hashGeneration_ = 0;
    std::map<quint64, Client> clients_;
    std::map<QString, Upgrading> upgrading_;  // by the peer's address and port
    QTimer sweep_;
};
