// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctlServer.h"

#include "platform/Durations.h"

#include <QPointer>
#include <QTcpSocket>

#include <string_view>

namespace {

// Takes in TCP clients and gives each a session that turns its bytes into lines, the lines into
// requests and the radio's answers into text. A session has one request at the radio at a time:
// serveLines hands it over and sets waiting_, and answered clears that and takes the loop up
// again. Socket signals, the silence timer and the radio's callback all lead back into the
// session, so serving_ keeps the loop from nesting and ended_ makes the end happen once. The
// server drops a client from its list when the session is destroyed.
constexpr qint64 kReadChunk = 4096;
// Connections the system may hold before the server takes them (it caps this at net.core.somaxconn):
// a burst of clients beyond the usual 50 would otherwise wait a second or more to connect again.
constexpr int kListenBacklog = 4096;

// A client on this machine.
bool IsLoopback(const QHostAddress& address) {
    return PlainAddress(address).isLoopback();
}

}  // namespace

RigctlSession::RigctlSession(QTcpSocket* socket, SharedRadio& radio, quint64 id, QObject* parent)
    : QObject(parent), socket_(socket), radio_(radio), client_{id, IsLoopback(socket->peerAddress())} {
    socket_->setParent(this);
    // Qt stops reading from the system once 4 * 1024 = 4096 bytes wait here; without a limit, a
    // client not being served could fill the memory.
    socket_->setReadBufferSize(static_cast<qint64>(rigctl::kLongestLine) * 4);
    silence_.setSingleShot(true);
    silence_.setTimerType(Qt::PreciseTimer);
    silence_.setInterval(CurrentDurations().pttSilence);
    connect(&silence_, &QTimer::timeout, this, [this] {
        // Cleared as well, so the client's next line does not start the timer again for a key it
        // no longer holds.
        holdsPtt_ = false;
        radio_.releasePtt(client_.id);
    });
    connect(socket_, &QTcpSocket::readyRead, this, &RigctlSession::readable);
    connect(socket_, &QTcpSocket::bytesWritten, this, &RigctlSession::readable);
    connect(socket_, &QTcpSocket::disconnected, this, &RigctlSession::ended);
    connect(socket_, &QTcpSocket::errorOccurred, this, &RigctlSession::ended);
    // Bytes that came before readyRead was connected are not signalled again, so they are looked
    // for once here.
    readable();
}

RigctlSession::~RigctlSession() {
    // Cut off before abort(), which emits disconnected and would call ended() on a session already
    // being destroyed.
    socket_->disconnect(this);
    socket_->abort();
    // A session deleted along with the server has not been through ended(), so the radio is told
    // here too.
    radio_.clientGone(client_.id);
}

void RigctlSession::readable() {
    if (!serving_) {
        serveLines();
    }
}

// Takes lines until one waits for the radio or the answers pile up unsent; the socket is read only once
// every line taken is served. The answers' draining (bytesWritten) takes it up again.
void RigctlSession::serveLines() {
    serving_ = true;
    while (!waiting_ && !ended_ && socket_->bytesToWrite() <= kMostUnsent) {
        const std::optional<ClientLines::Line> line = lines_.next();
        if (!line) {
            if (socket_->bytesAvailable() <= 0) {
                break;
            }
            const QByteArray bytes = socket_->read(kReadChunk);
            lines_.take(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            continue;
        }
        // Counted before the line is read, so an empty or refused line also shows that the client
        // is alive.
        if (holdsPtt_) {
            silence_.start();
        }
        const std::optional<rigctl::Request> request =
            line->overlong ? rigctl::OverlongLine() : rigctl::ReadLine(line->text);
        if (!request) {
            continue;
        }
        if (request->code != rigctl::kOk) {
            write(rigctl::FormatAnswer(*request, {request->code, {}}));
        } else if (request->verb == rigctl::Verb::Quit) {
            write(rigctl::FormatAnswer(*request, {}));
            // Handed to the system now, because the deletion that ended() posts leads to abort(),
            // which drops whatever is still buffered.
            socket_->flush();
            socket_->disconnectFromHost();
            ended();
        } else {
            // Set before the call, since the answer may come before serve() returns: answered()
            // then clears it and this loop goes on. Set afterwards, it would stay true with no
            // answer left to clear it.
            waiting_ = true;
            radio_.serve(*request, client_,
                         [session = QPointer(this), request = *request](const rigctl::Answer& answer) {
                             // The session may be deleted before the radio answers. The request is
                             // copied for the same reason: the loop's own is gone by then.
                             if (session) {
                                 session->answered(request, answer);
                             }
                         });
        }
    }
    serving_ = false;
}

void RigctlSession::answered(const rigctl::Request& request, const rigctl::Answer& answer) {
    waiting_ = false;
    // Letting go counts even when the radio refuses it, but keying counts only once it succeeds. A
    // refused "T 1" thus leaves an earlier hold, and its timer, as they were.
    if (request.verb == rigctl::Verb::SetPtt && (!request.on || answer.code == rigctl::kOk)) {
        holdsPtt_ = request.on;
        if (holdsPtt_) {
            silence_.start();
        } else {
            silence_.stop();
        }
    }
    write(rigctl::FormatAnswer(request, answer));
    // When the answer comes from inside serveLines, that loop carries on by itself; calling it
    // here would nest once for each line of a burst.
    if (!serving_) {
        serveLines();
    }
}

void RigctlSession::write(const std::string& text) {
    if (!ended_) {
        socket_->write(text.data(), static_cast<qint64>(text.size()));
    }
}

// The client went, or its line failed: whatever it asked later goes unanswered, and DTR drops.
void RigctlSession::ended() {
    // One lost connection can bring both errorOccurred and disconnected, and Quit calls this
    // directly as well.
    if (ended_) {
        return;
    }
    ended_ = true;
    holdsPtt_ = false;
    silence_.stop();
    radio_.clientGone(client_.id);
    // Not deleted at once: the caller may be the socket's own signal or serveLines, which still
    // touches members afterwards.
    deleteLater();
}

RigctlServer::RigctlServer(LinkThread& link, const Clock& clock, const LinkReport& report,
                           ClientKeying* keying)
    : radio_(link, clock, report, keying) {
    connect(&server_, &QTcpServer::newConnection, this, &RigctlServer::accept);
    tell_.setSingleShot(true);
    tell_.setInterval(0);
    connect(&tell_, &QTimer::timeout, this, &RigctlServer::clientsChanged);
}

// The sessions go before the radio they use.
RigctlServer::~RigctlServer() {
    blockSignals(true);
    // Done here and not left to QObject's destructor, because each session's destroyed handler
    // still uses clients_ and tell_, which are gone by then.
    qDeleteAll(findChildren<RigctlSession*>(QString(), Qt::FindDirectChildrenOnly));
}

std::optional<QString> RigctlServer::listen(const ShareAddress& address) {
    server_.setListenBacklogSize(kListenBacklog);
    if (server_.listen(address.address, address.port)) {
        return std::nullopt;
    }
    return ListenFailure(address, server_.serverError(), server_.errorString());
}

ShareAddress RigctlServer::address() const {
    return {server_.serverAddress(), server_.serverPort()};
}

std::vector<ShareClient> RigctlServer::clients() const {
    std::vector<ShareClient> connected;
    connected.reserve(clients_.size());
    // The map is sorted by id and ids only rise, which gives the order of connecting.
    for (const auto& [id, client] : clients_) {
        connected.push_back(client);
    }
    return connected;
}

void RigctlServer::accept() {
    // One newConnection may stand for several waiting clients, so all of them are taken.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const quint64 id = nextClient_++;
        clients_[id] = {id, {PlainAddress(socket->peerAddress()), socket->peerPort()}, QDateTime::currentDateTime()};
        auto* session = new RigctlSession(socket, radio_, id, this);
        connect(session, &QObject::destroyed, this, [this, id] {
            clients_.erase(id);
            tellClients();
        });
        tellClients();
    }
}

void RigctlServer::tellClients() {
    if (!tell_.isActive()) {
        tell_.start();
    }
}

QString ListenFailure(const ShareAddress& address, QAbstractSocket::SocketError error,
                      const QString& reason) {
    return QStringLiteral("Tavik cannot share the radio on %1: %2.")
        .arg(address.text(), ListenProblem(error, reason, QStringLiteral("another Tavik, or rigctld,")));
}
