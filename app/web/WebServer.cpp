// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebServer.h"

#include "WebService.h"

// Runs a WebService on a thread of its own and carries calls and events between it and the
// interface thread. Calls are posted to onThread_, so they run in the order posted, and the
// service is made, used and deleted only there. Its events come back through tell, which drops
// those of a generation that start or stop has since replaced. Sending looks at the client's
// WebBacklog first, so a slow client cannot pile up data without limit.
WebServer::WebServer(const Clock& clock) : clock_(clock) {
    thread_.setObjectName(QStringLiteral("WebServer"));
    onThread_.moveToThread(&thread_);
    thread_.start();
}

// The service and its clients are deleted on their thread before it ends.
WebServer::~WebServer() {
    // The call below blocks because the service's destructor still uses this object's backlogs and
    // generation.
    ++generation_;
    QMetaObject::invokeMethod(
        &onThread_,
        [this] {
            delete service_;
            service_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void WebServer::start(const WebServerOptions& options) {
    // The old clients are told gone before the generation moves on, since the old service's own
    // events are dropped from then on.
    letAllGo();
    const quint64 generation = ++generation_;
    QMetaObject::invokeMethod(&onThread_, [this, options, generation] {
        delete service_;
        service_ = new WebService(*this, options, generation);
        if (const std::optional<QString> failure = service_->listen()) {
            delete service_;
            service_ = nullptr;
            tell(generation, [this, reason = *failure] { emit failed(reason); });
            return;
        }
        tell(generation, [this, address = service_->address(), url = service_->url()] {
            emit listening(address, url);
        });
    });
}

void WebServer::stop() {
    letAllGo();
    ++generation_;
    QMetaObject::invokeMethod(&onThread_, [this] {
        delete service_;
        service_ = nullptr;
    });
}

// The clients of a server that stops are gone at once for the station; nothing more is told of them.
void WebServer::letAllGo() {
    // The set is emptied before the signals go out, so a slot that calls stop() or start() does
    // not announce the same clients again.
    const std::set<quint64> leaving = std::exchange(joined_, {});
    for (const quint64 client : leaving) {
        emit left(client);
    }
}

void WebServer::setPassphraseHash(const QString& hash) {
    QMetaObject::invokeMethod(&onThread_, [this, hash] {
        if (service_ != nullptr) {
            service_->setPassphraseHash(hash);
        }
    });
}

void WebServer::tell(quint64 generation, std::function<void()> event) {
    QMetaObject::invokeMethod(this, [this, generation, event = std::move(event)] {
        // Compared when the event runs, not when it is posted, so events already waiting in the
        // queue are dropped too.
        if (generation == generation_) {
            event();
        }
    });
}

std::shared_ptr<WebBacklog> WebServer::backlog(quint64 client) const {
    const std::lock_guard lock(backlogsMutex_);
    const auto found = backlogs_.find(client);
    return found != backlogs_.end() ? found->second : nullptr;
}

void WebServer::post(quint64 client, const QByteArray& data, bool text) {
    const std::shared_ptr<WebBacklog> out = backlog(client);
    if (out == nullptr) {
        return;
    }
    // With 300000 bytes unsent a media frame is dropped (the limit is 262144), while a text of
    // 1000 bytes still goes, being under 1048576.
    const qint64 unsent = out->unsent();
    if (!text && unsent > kMostUnsentMedia) {
        return;
    }
    if (unsent + data.size() > kMostUnsent) {
        QMetaObject::invokeMethod(&onThread_, [this, client] {
            if (service_ != nullptr) {
                service_->letGo(client, {}, true);
            }
        });
        return;
    }
    // Counted before the write is queued, so that WebService::write cannot subtract the bytes
    // before they were added.
    out->posted += data.size();
    QMetaObject::invokeMethod(&onThread_, [this, client, data, text] {
        if (service_ != nullptr) {
            service_->write(client, data, text);
        }
    });
}

void WebServer::send(quint64 client, const QByteArray& json) {
    post(client, json, true);
}

void WebServer::sendMedia(quint64 client, const QByteArray& frame) {
    post(client, frame, false);
}

void WebServer::disconnect(quint64 client, const QString& why) {
    QMetaObject::invokeMethod(&onThread_, [this, client, why] {
        if (service_ != nullptr) {
            service_->letGo(client, why, false);
        }
    });
}

qint64 WebServer::unsent(quint64 client) const {
    const std::shared_ptr<WebBacklog> out = backlog(client);
    return out != nullptr ? out->unsent() : 0;
}
