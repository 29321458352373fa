// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareServer.h"

#include "RigctlServer.h"
#include "radio/LinkThread.h"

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
        replace(nullptr);  // its port is free again before the new server binds
        auto* server = new RigctlServer(link_, clock_, report, keying_);
        const std::optional<QString> failure = server->listen(address);
        const ShareAddress bound = failure ? address : server->address();
        if (failure) {
            delete server;
        } else {
            replace(server);
        }
        QMetaObject::invokeMethod(this, [this, generation, failure, bound] {
            if (generation != generation_) {
                return;
            }
            if (failure) {
                emit failed(*failure);
            } else {
                emit listening(bound);
            }
        });
        if (server_ != nullptr) {
            connect(server_, &RigctlServer::clientsChanged, this, [this, generation](int count) {
                if (generation == generation_) {
                    emit clientsChanged(count);
                }
            });
        }
    });
}

void ShareServer::stop() {
    ++generation_;
    QMetaObject::invokeMethod(&onThread_, [this] { replace(nullptr); });
}

void ShareServer::replace(RigctlServer* server) {
    delete server_;
    server_ = server;
}
