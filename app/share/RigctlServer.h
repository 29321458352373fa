// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClientLines.h"
#include "ShareAddress.h"
#include "SharedRadio.h"

#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <optional>
#include <vector>

class QTcpSocket;

// One client of the server: reads its lines and answers them one at a time, in order, so a client that
// sends several at once gets its answers in the same order. While the radio works on one, or while
// more of its answers wait to be sent than kMostUnsent (a client that does not read them), the rest
// stays in the socket, so what a client holds of the server's memory is bounded. A client holding the
// transmitter keyed that falls silent, or goes, lets it go.
class RigctlSession : public QObject {
public:
    // Answers a client may leave unsent before it is read no further, in bytes.
    static constexpr qint64 kMostUnsent = 64 * 1024;

    RigctlSession(QTcpSocket* socket, SharedRadio& radio, quint64 id, QObject* parent);
    ~RigctlSession() override;

private:
    void readable();
    void serveLines();
    void answered(const rigctl::Request& request, const rigctl::Answer& answer);
    void write(const std::string& text);
    void ended();

    QTcpSocket* socket_;
    SharedRadio& radio_;
    SharedRadio::Client client_;
    ClientLines lines_;
    QTimer silence_;
    bool waiting_ = false;  // for the radio's answer to the line in hand
    bool serving_ = false;  // inside serveLines
    bool holdsPtt_ = false;
    bool ended_ = false;
};

// The rigctld-compatible server: listens on one address, takes any number of clients, each in a
// session of its own, all served by one SharedRadio. It lives on the server's own thread.
class RigctlServer : public QObject {
    Q_OBJECT

public:
    RigctlServer(LinkThread& link, const Clock& clock, const LinkReport& report, ClientKeying* keying);
    ~RigctlServer() override;

    // Starts listening. What went wrong, in words for the operator, when it cannot.
    std::optional<QString> listen(const ShareAddress& address);
    // Where it listens: port 0 asked for any free port.
    ShareAddress address() const;
    // The clients connected now, in the order they connected.
    std::vector<ShareClient> clients() const;

signals:
    // Once for clients connecting or going in the same turn of the event loop, so a burst of them is
    // told once.
    void clientsChanged();

private:
    void accept();
    void tellClients();

    QTcpServer server_;
    SharedRadio radio_;
    quint64 nextClient_ = 1;
    std::map<quint64, ShareClient> clients_;
    QTimer tell_;
};

// Why a bind failed, for the operator.
QString ListenFailure(const ShareAddress& address, QAbstractSocket::SocketError error, const QString& reason);
