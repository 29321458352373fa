// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WebHub.h"
#include "share/ShareAddress.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

class Clock;
class WebService;

struct WebServerOptions {
    ShareAddress address;
    QString pageFolder;       // the page's files: index.html, app.js, style.css, icon.svg
    QString passphraseHash;   // empty: every login is refused
    bool tls = false;         // HTTPS only, with the certificate and key below
    QString certificateFile, keyFile;  // PEM
};

// What a client has been sent that the network has not taken yet (posted to the server's thread, and
// in its socket's buffer), and what it sent that the station has not been told yet. Read and added to
// from any thread.
struct WebBacklog {
    std::atomic<qint64> posted{0};
    std::atomic<qint64> buffered{0};
    std::atomic<qint64> untold{0};

    qint64 unsent() const { return posted.load() + buffered.load(); }
};

// The remote station's server on a thread of its own: the page's files, the login, the sessions and
// the clients' WebSockets. It starts and stops from the interface thread without waiting on the
// network; what comes of it, and what clients send, arrives there as signals.
class WebServer : public WebHub {
    Q_OBJECT

public:
    // Media frames are dropped for a client with more unsent than this; past kMostUnsent it is let go,
    // as it is when what it sent waits untold for the station past kMostUnsent.
    static constexpr qint64 kMostUnsentMedia = 256 * 1024;
    static constexpr qint64 kMostUnsent = 1024 * 1024;

    // `clock` times the sessions and the login limits.
    explicit WebServer(const Clock& clock);
    ~WebServer() override;
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens as `options` say in place of a server that runs, whose clients go; listening() or
    // failed() follows.
    void start(const WebServerOptions& options);
    // Stops listening and lets every client go.
    void stop();
    // Logins from now on are checked against `hash`; every session of the old one ends.
    void setPassphraseHash(const QString& hash);

    void send(quint64 client, const QByteArray& json) override;
    void sendMedia(quint64 client, const QByteArray& frame) override;
    void disconnect(quint64 client, const QString& why) override;

    // Bytes sent to `client` that the network has not taken yet; 0 for a client that is not connected.
    qint64 unsent(quint64 client) const;

signals:
    // url: http(s)://address:port/, the port chosen when 0 was asked for.
    void listening(const ShareAddress& address, const QString& url);
    void failed(const QString& reason);

private:
    friend class WebService;

    // Called on the server's thread; told on the interface thread unless a start or stop came since.
    void tell(quint64 generation, std::function<void()> event);
    void post(quint64 client, const QByteArray& data, bool text);
    std::shared_ptr<WebBacklog> backlog(quint64 client) const;
    void letAllGo();

    const Clock& clock_;
    QThread thread_;
    QObject onThread_;               // the server's thread runs what is posted to it
    WebService* service_ = nullptr;  // touched only on the server's thread
    std::atomic<quint64> generation_{0};
    std::atomic<quint64> nextClient_{1};
    mutable std::mutex backlogsMutex_;
    std::map<quint64, std::shared_ptr<WebBacklog>> backlogs_;
    std::set<quint64> joined_;  // on the interface thread: told joined, not yet left
};
