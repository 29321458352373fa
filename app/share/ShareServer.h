// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShareAddress.h"

#include <QObject>
#include <QThread>

#include <optional>
#include <vector>

class ClientKeying;
class Clock;
class LinkThread;
class RigctlServer;
struct LinkReport;

// The rigctld-compatible server on a thread of its own, seen from the interface thread: it starts and
// stops there without waiting for the network, and tells what came of it as signals. The server
// reaches the radio only through the link's thread, as the windows do.
class ShareServer : public QObject {
    Q_OBJECT

public:
    // `keying` keys the transmitter for clients, on the interface thread; none refuses PTT.
    ShareServer(LinkThread& link, const Clock& clock, ClientKeying* keying);
    ~ShareServer() override;
    ShareServer(const ShareServer&) = delete;
    ShareServer& operator=(const ShareServer&) = delete;

    // Listens on `address` in place of a server that runs; listening() or failed() follows. A server that
    // runs keeps running, with its clients, when the new one cannot listen, unless it held what the new
    // one asked for (the same port), and that could not be had either.
    void start(const ShareAddress& address);
    // Stops listening and lets every client go.
    void stop();

signals:
    // Where it listens, the port chosen when port 0 was asked for.
    void listening(const ShareAddress& address);
    // `stillOn`: where the server that ran before still listens, when it does.
    void failed(const QString& reason, const std::optional<ShareAddress>& stillOn);
    // The clients connected now, after each start and whenever they change.
    void clientsChanged(const std::vector<ShareClient>& clients);

private:
    // On the server's thread.
    std::optional<QString> listen(const ShareAddress& address, const LinkReport& report);
    void replace(RigctlServer* server);
    void tellClients(quint64 generation);

    LinkThread& link_;
    const Clock& clock_;
    ClientKeying* keying_;
    QThread thread_;
    QObject onThread_;                // the server's thread runs what is posted to it
    RigctlServer* server_ = nullptr;  // touched only on the server's thread
    quint64 generation_ = 0;          // the last start or stop; older outcomes are not told
};
