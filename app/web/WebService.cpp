// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebService.h"

#include "WebPassphrase.h"
#include "platform/Clock.h"
#include "platform/Durations.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <unistd.h>

#include <set>

namespace {

// Serves the page, the login and the WebSockets on the server's thread. accept wraps a connection
// in an HttpConnection, which reads one request and has WebService answer it or, for a GET of /ws,
// upgrade it. A login's passphrase is checked on the checker_ pool and the outcome returns through
// checked, which opens a session and sets its cookie. upgrade asks for that session and notes the
// socket in upgrading_, from where welcome moves it to clients_. From then on arrived, write and
// letGo work by client id, and gone reports the end.
constexpr QByteArrayView kCookieName = "tavik_session";
// Connections the system may hold before the server takes them.
constexpr int kListenBacklog = 256;
// A client told to go that does not answer its close within this is cut off.
constexpr int kCloseGraceMs = 5000;

// One row: the path a browser asks for, the file in the page folder, and the content type sent
// with it.
struct PageFile {
    const char* path;
    const char* file;
    const char* type;
};

// The page's files: the only ones served, by these names alone.
constexpr PageFile kPageFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/app.js", "app.js", "text/javascript; charset=utf-8"},
    {"/style.css", "style.css", "text/css; charset=utf-8"},
    {"/icon.svg", "icon.svg", "image/svg+xml"},
};

// Address and port together tell one connection from another. upgrade builds the key from the TCP
// socket and welcome from the QWebSocket over it, so both must come through here to match.
QString PeerKey(const QHostAddress& address, quint16 port) {
    return PlainAddress(address).toString() + QLatin1Char(' ') + QString::number(port);
}

// Without an error text the body and its type stay empty; with one, Api(401, "Wrong passphrase")
// has the body {"error":"Wrong passphrase"}. These answers depend on the moment, so no cache may
// keep them.
http::Response Api(int status, QByteArray error = {}) {
    http::Response response{status, {}, {}, {{"Cache-Control", "no-store"}}};
    if (!error.isEmpty()) {
        response.contentType = "application/json";
        response.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromUtf8(error)}})
                            .toJson(QJsonDocument::Compact);
    }
    return response;
}

QString ListenFailure(const ShareAddress& address, QAbstractSocket::SocketError error, const QString& reason) {
    return QStringLiteral("The remote station cannot listen on %1: %2.")
        .arg(address.text(), ListenProblem(error, reason, QStringLiteral("another Tavik")));
}

// QSslKey wants the algorithm named beforehand and comes out null when it does not fit, so each is
// tried in turn.
std::optional<QSslKey> ReadKey(const QByteArray& pem) {
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull()) {
            return key;
        }
    }
    return std::nullopt;
}

// The server's certificate and key for TLS, or what is wrong with them.
std::variant<QSslConfiguration, QString> ServerTls(const WebServerOptions& options) {
    QFile certificateFile(options.certificateFile);
    QFile keyFile(options.keyFile);
    if (!certificateFile.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The certificate file %1 cannot be read: %2.")
            .arg(options.certificateFile, certificateFile.errorString());
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The key file %1 cannot be read: %2.").arg(options.keyFile, keyFile.errorString());
    }
    // Takes each certificate in the file, so that intermediate ones reach the browser along with
    // the station's own.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
    if (chain.isEmpty()) {
        return QStringLiteral("The certificate file %1 holds no PEM certificate.").arg(options.certificateFile);
    }
    const std::optional<QSslKey> key = ReadKey(keyFile.readAll());
    if (!key) {
        return QStringLiteral("The key file %1 is not a PEM private key.").arg(options.keyFile);
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(*key);
    // Browsers are not asked for a certificate of their own; the passphrase is what identifies
    // them.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

// The TLS server, taking no connection beyond those the service may have at once, its TLS handshakes
// counted among them.
class CappedSslServer : public QSslServer {
public:
    // `mayTake` is handed the number of handshakes under way, which the service's own count does
    // not include.
    CappedSslServer(std::function<bool(int handshaking)> mayTake, QObject* parent)
        : QSslServer(parent), mayTake_(std::move(mayTake)) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        // Refused before a socket object or a handshake exists, so the bare descriptor is all
        // there is to close.
        if (!mayTake_(static_cast<int>(shaking_.size()))) {
            ::close(static_cast<int>(descriptor));
            return;
        }
        QSslServer::incomingConnection(descriptor);
        // The base class makes the socket as a child and does not hand it back, so it is found by
        // its descriptor. The insert keeps a socket from being connected twice.
        for (QSslSocket* socket : findChildren<QSslSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (socket->socketDescriptor() == descriptor && shaking_.insert(socket).second) {
                // A handshake ends with success or with the socket's destruction. A socket that
                // succeeds gets here twice, and the second erase finds nothing.
                const auto done = [this, socket] { shaking_.erase(socket); };
                connect(socket, &QSslSocket::encrypted, this, done);
                connect(socket, &QObject::destroyed, this, done);
            }
        }
    }

private:
    std::function<bool(int)> mayTake_;
    std::set<QObject*> shaking_;  // sockets in their TLS handshake
};

}  // namespace

// One connection's one request: read within the caps and the time allowed, answered, then closed; or
// handed on as a WebSocket.
class HttpConnection : public QObject {
public:
    HttpConnection(QTcpSocket* socket, WebService& service, bool tls)
        : QObject(&service), socket_(socket), service_(service), tls_(tls) {
        // As a child the socket is deleted with the connection, unless release() takes it out
        // first.
        socket_->setParent(this);
        // Room for the largest request allowed and no more: beyond that the data waits in the
        // network instead of in memory.
        socket_->setReadBufferSize(http::kMostHeadBytes + http::kMostBodyBytes);
        deadline_.setSingleShot(true);
        // One timer serves two waits: for the request, which ends in a 408, and after the answer
        // for the client to take it, which ends in an abort.
        connect(&deadline_, &QTimer::timeout, this, [this] {
            if (answered_) {
                socket_->abort();
            } else {
                respond(Api(408));
            }
        });
        deadline_.start(CurrentDurations().webRequestLimit);
        connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::readable);
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
            // An error that leaves the socket connected does not end the connection; otherwise no
            // disconnected signal may follow, for instance, so it is ended here.
            if (socket_->state() != QAbstractSocket::ConnectedState) {
                deleteLater();
            }
        });
        // Bytes that came before readyRead was connected raise no signal of their own, so the
        // buffer is looked at once now.
        readable();
    }

    QHostAddress from() const { return PlainAddress(socket_->peerAddress()); }
    bool tls() const { return tls_; }

    // Writes the response and closes once it has gone; a client that does not take it is cut off when
    // the time runs out again.
    void respond(const http::Response& response) {
        // One connection gets one answer; whatever comes second is ignored.
        if (answered_) {
            return;
        }
        answered_ = true;
        waiting_ = false;
        socket_->write(http::FormatResponse(response));
        // Closes only after the bytes just written have gone out.
        socket_->disconnectFromHost();
        deadline_.start(CurrentDurations().webRequestLimit);
    }

    // Gives up the socket, its request unread, to be a WebSocket; the connection goes.
    QTcpSocket* release() {
        answered_ = true;
        // Cuts the handlers set in the constructor, so that nothing here acts on a socket that now
        // belongs to the service.
        socket_->disconnect(this);
        // Zero means no limit: the WebSocket sets its own on frames and messages.
        socket_->setReadBufferSize(0);
        // Without this the deletion of the connection would take the socket along.
        socket_->setParent(nullptr);
        QTcpSocket* socket = socket_;
        deleteLater();
        return socket;
    }

private:
    // The request is looked at where it lies in the socket's buffer, so one for /ws can be handed on
    // whole; it is taken from there once it is answered here.
    void readable() {
        // readyRead can come again while a login is being checked; the request must not be
        // answered twice.
        if (answered_ || waiting_) {
            return;
        }
        const QByteArray bytes = socket_->peek(socket_->bytesAvailable());
        // The head is judged before the rest, so a bad one is refused, and a /ws request handed
        // on, without waiting for a body.
        const http::Read head = http::ReadRequest(bytes, true);
        if (head.kind == http::Read::Kind::Refused) {
            respond(Api(head.status));
            return;
        }
        if (head.kind == http::Read::Kind::Incomplete) {
            return;
        }
        if (head.request.path == "/ws" && head.request.method == "GET") {
            // upgrade either responds or releases the socket, so there is nothing left to do here
            // after it.
            waiting_ = true;
            service_.upgrade(*this, head.request);
            return;
        }
        const http::Read whole = http::ReadRequest(bytes);
        if (whole.kind != http::Read::Kind::Complete) {
            return;
        }
        socket_->read(whole.request.headBytes + whole.request.bodyBytes);
        waiting_ = true;
        // The client has done its part, and a login may queue for its check; respond() starts the
        // timer again.
        deadline_.stop();
        // No response means that the answer comes later, through WebService::checked.
        if (const std::optional<http::Response> response = service_.answer(*this, whole.request)) {
            respond(*response);
        }
    }

    QTcpSocket* socket_;
    WebService& service_;
    bool tls_;
    QTimer deadline_;
    bool waiting_ = false;   // for its answer
    bool answered_ = false;
};

WebService::WebService(WebServer& owner, const WebServerOptions& options, quint64 generation)
    : owner_(owner),
      options_(options),
      generation_(generation),
      sockets_(QStringLiteral("Tavik"), QWebSocketServer::NonSecureMode) {
    // One thread means one slow hash at a time, so several logins at once do not multiply its
    // memory.
    checker_.setMaxThreadCount(1);
    checker_.setObjectName(QStringLiteral("WebLogins"));
    sockets_.setHandshakeTimeout(static_cast<int>(CurrentDurations().webRequestLimit.count()));
    connect(&sockets_, &QWebSocketServer::newConnection, this, &WebService::welcome);
    sweep_.setInterval(1000);
    connect(&sweep_, &QTimer::timeout, this, &WebService::sweep);
    sweep_.start();
}

// No login is checked after the service has gone, and its clients are told they left.
WebService::~WebService() {
    // Checks still queued are dropped and the running one is waited for, as its function uses this
    // object.
    checker_.clear();
    checker_.waitForDone();
    for (auto& [id, client] : clients_) {
        // Disconnected first: the abort would otherwise run the disconnected handler, which erases
        // from clients_ during this loop.
        client.socket->disconnect(this);
        client.socket->abort();
        delete client.socket;
        delete client.tcp.data();
        gone(id);
    }
    clients_.clear();
    // The connections and sockets in hand go while what they use is still here.
    qDeleteAll(findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly));
}

// Gives nothing when the server listens, otherwise the reason in words for the operator.
std::optional<QString> WebService::listen() {
    if (options_.tls) {
        const auto tls = ServerTls(options_);
        if (const QString* wrong = std::get_if<QString>(&tls)) {
            return *wrong;
        }
        // Connections in their handshake are not yet in connections(), so they are added to it
        // before the cap is applied.
        auto* server = new CappedSslServer(
            [this](int handshaking) { return connections() + handshaking < kMostConnections; }, this);
        server->setSslConfiguration(std::get<QSslConfiguration>(tls));
        server->setHandshakeTimeout(static_cast<int>(CurrentDurations().webRequestLimit.count()));
        server_ = server;
    } else {
        // Without TLS there is no handshake to count; accept alone applies the cap.
        server_ = new QTcpServer(this);
    }
    // Qt would hold back connections past its own count of those pending (TLS handshakes among them),
    // leaving them to wait unanswered: the cap above closes them at once instead.
    server_->setMaxPendingConnections(2 * kMostConnections);
    server_->setListenBacklogSize(kListenBacklog);
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &WebService::accept);
    if (server_->listen(options_.address.address, options_.address.port)) {
        return std::nullopt;
    }
    return ListenFailure(options_.address, server_->serverError(), server_->errorString());
}

ShareAddress WebService::address() const {
    return {server_->serverAddress(), server_->serverPort()};
}

QString WebService::url() const {
    return QStringLiteral("%1://%2/").arg(options_.tls ? QStringLiteral("https") : QStringLiteral("http"),
                                          address().text());
}

// A connection being upgraded counts in both requests_ and upgrading_ until its HttpConnection is
// deleted, so the sum can briefly run high, but not low, at that step.
int WebService::connections() const {
    return requests_ + static_cast<int>(clients_.size() + upgrading_.size());
}

double WebService::now() const {
    return owner_.clock_.seconds();
}

void WebService::accept() {
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (connections() >= kMostConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++requests_;
        // The constructor may already have answered the request, but it goes through deleteLater,
        // so this connection to destroyed is made in time and the count comes down again.
        connect(new HttpConnection(socket, *this, options_.tls), &QObject::destroyed, this, [this] { --requests_; });
    }
}

// Gives nothing when the answer comes later, as for a login sent to be checked. The three paths
// here take one method each: a GET of /login gets 405 with "Allow: POST".
std::optional<http::Response> WebService::answer(HttpConnection& connection, const http::Request& request) {
    const QByteArray& path = request.path;
    if (path == "/login" || path == "/logout" || path == "/session") {
        const QByteArray method = path == "/session" ? "GET" : "POST";
        if (request.method != method) {
            http::Response refused = Api(405);
            refused.headers.emplace_back("Allow", method);
            return refused;
        }
        if (path == "/login") {
            return login(connection, request);
        }
        if (path == "/logout") {
            return logout(request);
        }
        // Lets a page ask whether its cookie still stands for a session: 204 if so, 401 if not.
        return Api(sessionOf(request) ? 204 : 401);
    }
    return page(request);
}

http::Response WebService::page(const http::Request& request) const {
    for (const PageFile& file : kPageFiles) {
        // The path is only compared with the table and never made part of a file name, so "/../x"
        // finds nothing and gets the 404.
        if (request.path != file.path) {
            continue;
        }
        if (request.method != "GET") {
            http::Response refused = Api(405);
            refused.headers.emplace_back("Allow", "GET");
            return refused;
        }
        QFile page(options_.pageFolder + QLatin1Char('/') + QLatin1String(file.file));
        if (!page.open(QIODevice::ReadOnly)) {
            // A file of the page that cannot be opened is answered like an unknown path.
            break;
        }
        // The browser may keep a copy but has to ask before using it again, so a changed page is
        // picked up.
        return {200, file.type, page.readAll(), {{"Cache-Control", "no-cache"}}};
    }
    return {404, "text/plain; charset=utf-8", "Not found\n", {{"Cache-Control", "no-store"}}};
}

std::optional<http::Response> WebService::login(HttpConnection& connection, const http::Request& request) {
    const QHostAddress from = connection.from();
    // Asked before all else, so that an address that has to wait costs neither parsing nor a hash.
    if (const std::optional<int> wait = limits_.wait(from, now())) {
        http::Response refused = Api(429, "Too many failed logins: try again in " + QByteArray::number(*wait) + " s");
        refused.headers.emplace_back("Retry-After", QByteArray::number(*wait));
        return refused;
    }
    const std::optional<http::Login> login = http::ReadLogin(request.body);
    if (!login) {
        return Api(400, "The login is not {\"passphrase\":\"...\",\"name\":\"...\"}");
    }
    if (options_.passphraseHash.isEmpty()) {
        return Api(401, "No passphrase is set at the station: the operator sets one first");
    }
    // Bounds the logins queued and running together, since they go through one thread and each is
    // slow.
    if (checking_ >= kMostChecking) {
        http::Response busy = Api(503, "Too many logins at once: try again");
        busy.headers.emplace_back("Retry-After", "1");
        return busy;
    }
    // Both this count and the begin() below are settled in checked(), which must therefore run for
    // each check started, also when the browser has left.
    ++checking_;
    limits_.begin(from);
    // The browser may leave during the check; the pointer is then null and nobody is answered.
    const QPointer<HttpConnection> waiting(&connection);
    // The worker gets copies of the hash and its generation, as the members belong to the
    // service's thread and may change during the check.
    const QString hash = options_.passphraseHash;
    const quint64 hashGeneration = hashGeneration_;
    checker_.start([this, waiting, from, hash, hashGeneration, passphrase = login->passphrase,
                    name = login->name] {
        const bool matched = PassphraseMatches(hash, passphrase);
        // Queued to the service's thread, where sessions, limits and connections may be touched.
        QMetaObject::invokeMethod(this, [=, this] { checked(waiting, from, name, matched, hashGeneration); });
    });
    return std::nullopt;
}

void WebService::checked(QPointer<HttpConnection> connection, QHostAddress from, QString name, bool matched,
                         quint64 hashGeneration) {
    --checking_;
    // A login checked against a passphrase that changed meanwhile is refused, and not held against it.
    const bool current = hashGeneration == hashGeneration_;
    // Only a wrong passphrase under the current hash counts as a failure: matched false and
    // current true gives false, any other pair gives true. It counts even when the browser has
    // gone.
    limits_.finished(from, matched || !current, now());
    if (connection == nullptr) {
        return;
    }
    if (!matched || !current) {
        connection->respond(Api(401, "Wrong passphrase"));
        return;
    }
    // open() puts here the sessions that ended to make way for the new one; their clients are let
    // go as well.
    std::vector<QByteArray> ended;
    const QByteArray token = sessions_.open(name, now(), ended);
    endSessions(ended);
    http::Response opened = Api(204);
    // HttpOnly hides the cookie from scripts, and SameSite=Strict keeps the browser from sending
    // it with requests that other sites start.
    QByteArray cookie = kCookieName.toByteArray() + '=' + token + "; HttpOnly; SameSite=Strict; Path=/";
    // A browser does not send a Secure cookie over plain HTTP, so it is set so only where TLS is
    // used.
    if (connection->tls()) {
        cookie += "; Secure";
    }
    opened.headers.emplace_back("Set-Cookie", cookie);
    connection->respond(opened);
}

// Answers the same with or without a live session, so logging out twice does no harm. Max-Age=0
// makes the browser drop the cookie, which it finds by the same name and path.
http::Response WebService::logout(const http::Request& request) {
    if (const std::optional<QByteArray> token = sessionOf(request)) {
        sessions_.end(*token);
        endSessions({*token});
    }
    http::Response out = Api(204);
    out.headers.emplace_back("Set-Cookie", kCookieName.toByteArray() +
                                               "=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0");
    return out;
}

// Gives the token only if its session is still open now; a missing cookie and an ended session
// look alike to the callers.
std::optional<QByteArray> WebService::sessionOf(const http::Request& request) const {
    const std::optional<QByteArray> cookies = request.header("cookie");
    if (!cookies) {
        return std::nullopt;
    }
    const std::optional<QByteArray> token = http::CookieValue(*cookies, kCookieName);
    if (!token || sessions_.find(*token, now()) == nullptr) {
        return std::nullopt;
    }
    return token;
}

// A browser sends the page's own scheme, host and port as the Origin of a WebSocket it opens from it;
// another site's page has its own.
bool WebService::sameOrigin(const http::Request& request) const {
    const std::optional<QByteArray> origin = request.header("origin");
    const std::optional<QByteArray> host = request.header("host");
    // A request that lacks either header is refused, not let through as unknown.
    if (!origin || !host || host->isEmpty()) {
        return false;
    }
    const QByteArray own = (options_.tls ? "https://" : "http://") + *host;
    return origin->compare(own, Qt::CaseInsensitive) == 0;
}

void WebService::upgrade(HttpConnection& connection, const http::Request& request) {
    // All refusals come before release(), because after it the connection has no socket to answer
    // on.
    if (!request.headerHas("upgrade", "websocket") || !request.headerHas("connection", "upgrade") ||
        !request.header("sec-websocket-key") || request.header("sec-websocket-version") != "13") {
        connection.respond(Api(400, "Not a WebSocket request"));
        return;
    }
    const std::optional<QByteArray> token = sessionOf(request);
    const WebSessions::Session* session = token ? sessions_.find(*token, now()) : nullptr;
    if (session == nullptr || !sameOrigin(request)) {
        connection.respond(Api(403, session != nullptr ? "Another site's page" : "Not logged in"));
        return;
    }
    QTcpSocket* socket = connection.release();
    const QString key = PeerKey(socket->peerAddress(), socket->peerPort());
    // Noted before handleConnection, since the handshake may finish at once from the bytes already
    // in the socket, and welcome looks the entry up.
    upgrading_[key] = {*token, session->name, socket};
    // Each socketOpened needs one socketClosed: from the destroyed handler below while the upgrade
    // is pending, from welcome if the TCP socket is gone, or from the client's disconnected
    // handler.
    sessions_.socketOpened(*token);
    socket->setParent(this);
    // A handshake that fails leaves the socket to the service.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, key, token = *token] {
        // Once welcome has taken the entry this erases nothing, so the session's socket is not
        // counted closed twice.
        if (upgrading_.erase(key) > 0) {
            sessions_.socketClosed(token, now());
        }
    });
    sockets_.handleConnection(socket);
}

void WebService::welcome() {
    while (QWebSocket* socket = sockets_.nextPendingConnection()) {
        // The new WebSocket says nothing of its session; the peer's address and port lead back to
        // what upgrade noted.
        const auto found = upgrading_.find(PeerKey(socket->peerAddress(), socket->peerPort()));
        if (found == upgrading_.end()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A copy, because the entry is erased below while its token and name are still needed.
        const Upgrading upgraded = found->second;
        if (upgraded.tcp == nullptr) {
            socket->abort();
            socket->deleteLater();
            upgrading_.erase(found);
            sessions_.socketClosed(upgraded.token, now());
            continue;
        }
        upgrading_.erase(found);
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(kMostMessageBytes);
        socket->setMaxAllowedIncomingMessageSize(kMostMessageBytes);
        const quint64 id = owner_.nextClient_++;
        auto backlog = std::make_shared<WebBacklog>();
        {
            const std::lock_guard lock(owner_.backlogsMutex_);
            // In place before the station is told of the client, so a send from a slot of joined()
            // finds it.
            owner_.backlogs_[id] = backlog;
        }
        // The socket under it stays the service's, and goes after it.
        upgraded.tcp->disconnect(this);
        // Takes off the deleteLater set in upgrade; with it the TCP socket could go while the
        // QWebSocket still uses it.
        upgraded.tcp->disconnect(upgraded.tcp);
        clients_[id] = {socket, upgraded.tcp, upgraded.token, backlog};
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, id](const QString& text) { arrived(id, text.toUtf8(), true); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, id](const QByteArray& frame) { arrived(id, frame, false); });
        connect(socket, &QWebSocket::bytesWritten, this, [this, id] {
            if (const auto client = clients_.find(id); client != clients_.end()) {
                noteBuffered(client->second);
            }
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id] {
            const auto client = clients_.find(id);
            if (client == clients_.end()) {
                return;
            }
            // deleteLater, since this runs inside a signal of that very socket.
            client->second.socket->deleteLater();
            if (client->second.tcp != nullptr) {
                client->second.tcp->deleteLater();
            }
            sessions_.socketClosed(client->second.token, now());
            clients_.erase(client);
            gone(id);
        });
        const WebClient joined{id, upgraded.name,
                               {PlainAddress(socket->peerAddress()), socket->peerPort()},
                               QDateTime::currentDateTime()};
        owner_.tell(generation_, [owner = &owner_, joined] {
            // The id enters joined_ only when the station is told, on the interface thread, so
            // left() is emitted only for clients it knows.
            owner->joined_.insert(joined.id);
            emit owner->joined(joined);
        });
    }
}

// A client that sends faster than the interface thread takes its messages in is let go before they
// pile up there.
void WebService::arrived(quint64 id, const QByteArray& message, bool text) {
    const auto found = clients_.find(id);
    if (found == clients_.end()) {
        return;
    }
    const std::shared_ptr<WebBacklog> backlog = found->second.backlog;
    // With 1000000 bytes untold a message of 50000 makes 1050000, over the limit of 1048576, and
    // the client is cut off.
    if (backlog->untold + message.size() > WebServer::kMostUnsent) {
        letGo(id, {}, true);
        return;
    }
    backlog->untold += message.size();
    owner_.tell(generation_, [owner = &owner_, id, message, text, backlog] {
        // Runs on the interface thread; the shared pointer keeps the count alive even if the
        // client has gone by then.
        backlog->untold -= message.size();
        if (text) {
            emit owner->received(id, message);
        } else {
            emit owner->receivedMedia(id, message);
        }
    });
}

void WebService::gone(quint64 id) {
    {
        // Removing the backlog comes first: from here on a post from another thread finds no
        // client and is dropped.
        const std::lock_guard lock(owner_.backlogsMutex_);
        owner_.backlogs_.erase(id);
    }
    owner_.tell(generation_, [owner = &owner_, id] {
        // WebServer::letAllGo may have announced this client already; erase then gives 0 and
        // left() is not emitted again.
        if (owner->joined_.erase(id) > 0) {
            emit owner->left(id);
        }
    });
}

// What the socket holds unsent, with what TLS has yet to send of it.
void WebService::noteBuffered(const Client& client) {
    qint64 buffered = client.socket->bytesToWrite();
    if (auto* tls = qobject_cast<QSslSocket*>(client.tcp.data())) {
        buffered += tls->encryptedBytesToWrite();
    }
    // Set, not added to: it is the whole amount waiting at this moment.
    client.backlog->buffered = buffered;
}

void WebService::write(quint64 id, const QByteArray& data, bool text) {
    const auto found = clients_.find(id);
    if (found == clients_.end()) {
        return;
    }
    const Client& client = found->second;
    if (text) {
        client.socket->sendTextMessage(QString::fromUtf8(data));
    } else {
        client.socket->sendBinaryMessage(data);
    }
    // Takes off what WebServer::post added; what the socket has not sent yet is counted as
    // buffered next. For a client already gone neither count matters, as its backlog is out of the
    // map.
    client.backlog->posted -= data.size();
    noteBuffered(client);
}

// Nothing is erased here: the socket's disconnected signal does that, for both ways of closing.
// `atOnce` is for clients that fell behind, where a farewell would only queue after the rest.
void WebService::letGo(quint64 id, const QString& why, bool atOnce) {
    const auto found = clients_.find(id);
    if (found == clients_.end()) {
        return;
    }
    QWebSocket* socket = found->second.socket;
    if (atOnce) {
        socket->abort();
        return;
    }
    // A close frame has little room for its reason, 123 bytes, so a long one is cut.
    socket->close(QWebSocketProtocol::CloseCodeNormal, why.left(60));
    // The socket is the timer's context, so if it is deleted within the five seconds the abort
    // does not run.
    QTimer::singleShot(kCloseGraceMs, socket, &QWebSocket::abort);
}

void WebService::setPassphraseHash(const QString& hash) {
    options_.passphraseHash = hash;
    // Makes checked() refuse a login still being checked against the old hash, even one that
    // matched.
    ++hashGeneration_;
    endSessions(sessions_.endAll());
}

// The clients of sessions that ended are let go.
void WebService::endSessions(const std::vector<QByteArray>& tokens) {
    // The ids are gathered first, because closing a client can lead to its being erased from
    // clients_, which must not happen during the loop over it.
    std::vector<quint64> ending;
    for (const auto& [id, client] : clients_) {
        if (std::find(tokens.begin(), tokens.end(), client.token) != tokens.end()) {
            ending.push_back(id);
        }
    }
    for (const quint64 id : ending) {
        letGo(id, QStringLiteral("The session ended: log in again"), false);
    }
}

// Run by the sweep_ timer once a second, so a session that runs out takes its open WebSockets with
// it even when the browser sends nothing.
void WebService::sweep() {
    endSessions(sessions_.sweep(now()));
}
