// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareServer.h"

#include "RigctlServer.h"
#include "radio/LinkThread.h"

#include <memory>

ShareServer::ShareServer(LinkThread& link, const Clock& clock, ClientKeying* keying)
    : link_(link), clock_(clock), keying_(keying) {
    thread_.setObjectName(QStringLiteral("ShareServer"));
    onThread_.moveToThread(&thread_);
    thread_.start();
}

// The server and its clients are deleted on their thread before it ends: a deletion only posted there
// could be dropped as the thread quits, leaving the clients' sockets open.
ShareServer::~ShareServer() {
    ++generation_;
    QMetaObject::invokeMethod(&onThread_, [this] { replace(nullptr); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void ShareServer::start(const ShareAddress& address) {
    const quint64 generation = ++generation_;
    const LinkReport report = link_.report();
    QMetaObject::invokeMethod(&onThread_, [this, address, report, generation] {
        const std::optional<QString> failure = listen(address, report);
        const std::optional<ShareAddress> on =
            server_ != nullptr ? std::optional<ShareAddress>(server_->address()) : std::nullopt;
        QMetaObject::invokeMethod(this, [this, generation, failure, on] {
            if (generation != generation_) {
                return;
            }
            if (failure) {
                emit failed(*failure, on);
            } else {
                emit listening(*on);
            }
        });
        if (server_ != nullptr) {
            QObject::disconnect(server_, &RigctlServer::clientsChanged, &onThread_, nullptr);
            connect(server_, &RigctlServer::clientsChanged, &onThread_, [this, generation] { tellClients(generation); });
        }
        tellClients(generation);
    });
}

// The new server listens beside the old one, which it then replaces. When the old one may hold what
// the new one asks for (a port in use), the old one goes first; it comes back where it was when the new
// one cannot listen even so.
std::optional<QString> ShareServer::listen(const ShareAddress& address, const LinkReport& report) {
    const auto tryListen = [this, &report](const ShareAddress& where) {
        auto server = std::make_unique<RigctlServer>(link_, clock_, report, keying_);
        std::optional<QString> failure = server->listen(where);
        if (!failure) {
            replace(server.release());
        }
        return failure;
    };
    std::optional<QString> failure = tryListen(address);
    if (failure && server_ != nullptr && server_->address().port == address.port) {
        const ShareAddress previous = server_->address();
        replace(nullptr);
        failure = tryListen(address);
        if (failure) {
            tryListen(previous);
        }
    }
    return failure;
}

void ShareServer::stop() {
    ++generation_;
    QMetaObject::invokeMethod(&onThread_, [this] { replace(nullptr); });
}

void ShareServer::replace(RigctlServer* server) {
    delete server_;
    server_ = server;
}

void ShareServer::tellClients(quint64 generation) {
    std::vector<ShareClient> clients = server_ != nullptr ? server_->clients() : std::vector<ShareClient>{};
    QMetaObject::invokeMethod(this, [this, generation, clients = std::move(clients)] {
        if (generation == generation_) {
            emit clientsChanged(clients);
        }
    });
}
