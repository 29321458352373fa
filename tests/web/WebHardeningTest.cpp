// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's server as one that faces a network: logins limited per address and checked off
// its thread, sessions that end, requests and messages within their caps and their time, a client that
// stops reading let go before it costs memory, and a bounded number of connections.
#include "DurationsForTest.h"
#include "WebRig.h"
#include "web/WebCertificate.h"

#include <sodium.h>

#include <QMutex>
#include <QTimer>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace webtest;
using namespace std::chrono_literals;

namespace {

const QHostAddress kHere(QHostAddress::LocalHost);
const QHostAddress kNeighbour(QStringLiteral("127.0.0.2"));

// Every message the program logs while it lives.
class LogCatcher {
public:
    LogCatcher() { previous_ = qInstallMessageHandler(&LogCatcher::take); }
    ~LogCatcher() { qInstallMessageHandler(previous_); }
    static QString all() {
        const QMutexLocker lock(&mutex());
        return text();
    }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& message) {
        const QMutexLocker lock(&mutex());
        text() += message + QLatin1Char('\n');
    }
    static QMutex& mutex() {
        static QMutex held;
        return held;
    }
    static QString& text() {
        static QString logged;
        return logged;
    }
    QtMessageHandler previous_;
};

// Five wrong passphrases in a minute from one address, and the right one is refused there too until
// the minute has passed; another address logs in meanwhile. No passphrase reaches a log.
TEST(WebHardeningTest, FailedLoginsAreLimitedPerAddress) {
    const LogCatcher log;
    WebRig rig;
    rig.clock.freeze();
    rig.start();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.login("guess number " + QByteArray::number(i)).status, 401);
        rig.clock.advance(1);
    }
    const HttpReply limited = rig.login(kPassphrase);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.header("retry-after"), "55");
    EXPECT_EQ(limited.body, R"({"error":"Too many failed logins: try again in 55 s"})");
    EXPECT_EQ(rig.login(kPassphrase, kNeighbour).status, 204);

    rig.clock.advance(54.5);
    EXPECT_EQ(rig.login(kPassphrase).header("retry-after"), "1");
    rig.clock.advance(0.5);  // the first failure is a minute old: one more try
    EXPECT_EQ(rig.login("guess number 5").status, 401);
    EXPECT_EQ(rig.login(kPassphrase).status, 429);
    rig.clock.advance(1);
    EXPECT_EQ(rig.login(kPassphrase).status, 204);

    for (const QString& secret : {QStringLiteral("guess number"), QString::fromLatin1(kPassphrase)}) {
        EXPECT_FALSE(LogCatcher::all().contains(secret)) << LogCatcher::all().toStdString();
    }
}

// A hash far slower than the program's own, so the logins below queue for it.
QString SlowHash() {
    static const QString hash = [] {
        char text[crypto_pwhash_STRBYTES];
        const int made = crypto_pwhash_str(text, kPassphrase, sizeof kPassphrase - 1, 8 * crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE);
        return made == 0 ? QString::fromLatin1(text) : QString();
    }();
    return hash;
}

// Logins wait for the hash one at a time on a thread of their own: the server answers everything else
// meanwhile, and beyond a few logins waiting at once (from any number of addresses) the rest are told
// to come back, so a flood holds neither the server nor its memory.
TEST(WebHardeningTest, LoginsAreCheckedOffTheServersThreadOneAtATime) {
    WebRig rig;
    rig.options.passphraseHash = SlowHash();
    rig.start();
    std::vector<std::unique_ptr<QTcpSocket>> logins;
    for (int i = 0; i < 10; ++i) {
        logins.push_back(rig.connection(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1))));
        logins.back()->write(rig.postText("/login", WebRig::loginBody("wrong")));
    }
    const auto answered = [&logins](const QByteArray& status) {
        return std::count_if(logins.begin(), logins.end(), [&status](const auto& socket) {
            return socket->peek(12) == "HTTP/1.1 " + status;
        });
    };
    ASSERT_TRUE(WaitFor([&] { return answered("503") == 2; }));
    EXPECT_EQ(answered("401"), 0);
    EXPECT_EQ(rig.get("/session").status, 401);
    EXPECT_EQ(rig.get("/").status, 200);
    EXPECT_EQ(answered("401"), 0) << "the server answered only after the logins were checked";
    ASSERT_TRUE(WaitFor([&] { return answered("401") == 8; }, 120));
    for (const auto& socket : logins) {
        if (socket->peek(12) == "HTTP/1.1 503") {
            EXPECT_EQ(ReadReply(socket->readAll()).header("retry-after"), "1");
        }
    }
}

// A session ends 12 h after its login, open socket or not; 30 min after its last socket closed (or its
// login, when it never opened one); and with every other when the passphrase changes.
TEST(WebHardeningTest, SessionsEnd) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.clock.freeze();
    rig.start();
    const QByteArray day = rig.session();
    const std::unique_ptr<QWebSocket> open = rig.openSocket(day, rig.origin());
    ASSERT_EQ(open->state(), QAbstractSocket::ConnectedState);
    const QByteArray idle = rig.session();
    const QByteArray closed = rig.session();
    rig.openSocket(closed, rig.origin())->close();
    ASSERT_TRUE(WaitFor([&] { return hub.left.size() == 1; }));

    rig.clock.advance(29 * 60);
    for (const QByteArray& session : {day, idle, closed}) {
        EXPECT_EQ(rig.get("/session", session).status, 204);
    }
    rig.clock.advance(61);
    EXPECT_EQ(rig.get("/session", day).status, 204);
    EXPECT_EQ(rig.get("/session", idle).status, 401);
    EXPECT_EQ(rig.get("/session", closed).status, 401);
    EXPECT_NE(rig.openSocket(closed, rig.origin())->state(), QAbstractSocket::ConnectedState);

    rig.clock.advance(12 * 3600 - (29 * 60 + 61) - 1);
    EXPECT_EQ(rig.get("/session", day).status, 204);
    EXPECT_EQ(open->state(), QAbstractSocket::ConnectedState);
    rig.clock.advance(2);
    ASSERT_TRUE(WaitFor([&] { return open->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(rig.get("/session", day).status, 401);

    // A new passphrase ends every session, and only it logs in from then on.
    const QByteArray before = rig.session();
    const std::unique_ptr<QWebSocket> watching = rig.openSocket(before, rig.origin());
    ASSERT_EQ(watching->state(), QAbstractSocket::ConnectedState);
    rig.server.setPassphraseHash(HashPassphrase(QStringLiteral("a new one")).value());
    ASSERT_TRUE(WaitFor([&] { return watching->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(rig.get("/session", before).status, 401);
    EXPECT_EQ(rig.login(kPassphrase).status, 401);
    EXPECT_EQ(rig.login("a new one").status, 204);
}

struct CapRow {
    const char* name;
    QByteArray request;
    int status;
};

// Headers past 8 kB, bodies past 4 kB and requests that do not come whole in time are answered with
// their status and the connection closed.
TEST(WebHardeningTest, RequestsAreCappedInSizeAndTime) {
    EXPECT_EQ(Durations{}.webRequestLimit, 10s);
    const DurationsForTest shorter({.webRequestLimit = 300ms});
    WebRig rig;
    rig.start();
    const std::vector<CapRow> rows = {
        {"headers past the cap", "GET / HTTP/1.1\r\nX-Long: " + QByteArray(9000, 'a') + "\r\n\r\n", 431},
        {"headers that never end", "GET / HTTP/1.1\r\nX-Long: " + QByteArray(20000, 'a'), 431},
        {"a body past the cap", rig.postText("/login", QByteArray(4097, ' ')), 413},
        {"a body said to be longer", "POST /login HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n{", 413},
        {"a head that stops", "GET / HTTP/1.1\r\nHost: 127", 408},
        {"a body that stops", "POST /login HTTP/1.1\r\nContent-Length: 40\r\n\r\n{\"pass", 408},
        {"nothing at all", "", 408},
    };
    for (const CapRow& row : rows) {
        SCOPED_TRACE(row.name);
        const HttpReply reply = rig.request(row.request);
        EXPECT_EQ(reply.status, row.status);
    }
    // A body at the cap is read.
    EXPECT_EQ(rig.post("/login", R"({"passphrase":"x","name":")" + QByteArray(4096 - 29, 'n') + "\"}").status, 401);
}

// Messages up to 64 kB from a client are taken; a larger one closes its socket unread.
TEST(WebHardeningTest, AClientsMessagesAreCapped) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.start();
    const std::unique_ptr<QWebSocket> socket = rig.openSocket(rig.session(), rig.origin());
    socket->sendTextMessage(QString(64 * 1024, QLatin1Char('a')));
    socket->sendBinaryMessage(QByteArray(64 * 1024, 'b'));
    ASSERT_TRUE(WaitFor([&] { return hub.received.size() == 1 && hub.media.size() == 1; }));
    socket->sendBinaryMessage(QByteArray(64 * 1024 + 1, 'c'));
    ASSERT_TRUE(WaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_EQ(hub.media.size(), 1U);
    ASSERT_TRUE(WaitFor([&] { return hub.left.size() == 1; }));
}

// A WebSocket client that reads the answer to its handshake and then nothing, with the smallest
// receive buffer the system allows, so what the server sends it piles up at the server.
class StuckClient {
public:
    StuckClient(quint16 port, const QByteArray& cookie, const QByteArray& origin) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 1024;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        const QByteArray handshake = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" +
                                     cookie + "Origin: " + origin +
                                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        EXPECT_EQ(::write(fd_, handshake.constData(), static_cast<size_t>(handshake.size())), handshake.size());
        QByteArray answer;
        pollfd wait{fd_, POLLIN, 0};
        while (!answer.contains("\r\n\r\n") && ::poll(&wait, 1, 30000) == 1) {
            char byte = 0;
            if (::read(fd_, &byte, 1) != 1) {
                break;
            }
            answer += byte;
        }
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 101")) << answer.toStdString();
    }
    ~StuckClient() { ::close(fd_); }

private:
    int fd_ = -1;
};

// Media frames for a client that stops reading are dropped once 256 kB wait unsent, and text past 1 MB
// lets it go; a client that reads, sent the same, keeps everything. The bytes waiting never pass the caps.
TEST(WebHardeningTest, AClientThatStopsReadingIsDroppedBeforeItCostsMemory) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.start();
    const QByteArray session = rig.session();
    const std::unique_ptr<QWebSocket> reader = rig.openSocket(session, rig.origin());
    int texts = 0;
    int frames = 0;
    QObject::connect(reader.get(), &QWebSocket::textMessageReceived, [&texts] { ++texts; });
    QObject::connect(reader.get(), &QWebSocket::binaryMessageReceived, [&frames] { ++frames; });
    ASSERT_TRUE(WaitFor([&] { return hub.joined.size() == 1; }));
    const StuckClient stuck(rig.port(), session, rig.origin());
    ASSERT_TRUE(WaitFor([&] { return hub.joined.size() == 2; }));
    const quint64 readerId = hub.joined[0].id;
    const quint64 stuckId = hub.joined[1].id;

    const QByteArray frame(16 * 1024, 'f');
    qint64 most = 0;
    int sent = 0;
    int afterFull = 0;
    // Until the system's buffers are full and the server holds back, then a while more.
    while (afterFull < 100 && sent < 5000) {
        rig.server.sendMedia(stuckId, frame);
        rig.server.sendMedia(readerId, frame);
        ++sent;
        ASSERT_TRUE(WaitFor([&] { return frames == sent; })) << sent;
        most = std::max(most, rig.server.unsent(stuckId));
        afterFull += most > WebServer::kMostUnsentMedia ? 1 : 0;
    }
    EXPECT_EQ(afterFull, 100);
    EXPECT_LE(most, WebServer::kMostUnsentMedia + frame.size());
    EXPECT_TRUE(hub.left.empty());

    const QByteArray text(16 * 1024, 't');
    for (sent = 0; hub.left.empty() && sent < 5000;) {
        rig.server.send(stuckId, text);
        rig.server.send(readerId, text);
        ++sent;
        ASSERT_TRUE(WaitFor([&] { return texts == sent; })) << sent;
        most = std::max(most, rig.server.unsent(stuckId));
    }
    ASSERT_TRUE(WaitFor([&] { return !hub.left.empty(); }));
    EXPECT_EQ(hub.left, std::vector<quint64>{stuckId});
    EXPECT_LE(most, WebServer::kMostUnsent);
    EXPECT_EQ(rig.server.unsent(stuckId), 0);
    EXPECT_EQ(reader->state(), QAbstractSocket::ConnectedState);
}

// A client that sends faster than the station takes its messages in is let go before they pile up:
// while the interface thread is busy elsewhere, what waits for it from that client stays within 1 MB.
TEST(WebHardeningTest, AClientThatFloodsTheStationIsLetGo) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.start();
    const QByteArray cookie = rig.session();
    std::atomic<bool> ended = false;
    // The client on a thread of its own, so this one takes in nothing meanwhile.
    std::thread flooder([&] {
        QEventLoop loop;
        QWebSocket socket(QString::fromLatin1(rig.origin()));
        QNetworkRequest request(QUrl(QString::fromLatin1("ws://" + rig.host() + "/ws")));
        request.setRawHeader("Cookie", cookie.mid(cookie.indexOf(':') + 1).trimmed());
        QObject::connect(&socket, &QWebSocket::connected, &socket, [&socket] {
            for (int i = 0; i < 1024; ++i) {
                socket.sendBinaryMessage(QByteArray(4096, 'm'));
            }
        });
        QObject::connect(&socket, &QWebSocket::disconnected, &loop, [&] {
            ended = true;
            loop.quit();
        });
        socket.open(request);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    });
    for (int waited = 0; !ended && waited < 120000; waited += 10) {
        std::this_thread::sleep_for(10ms);
    }
    flooder.join();
    EXPECT_TRUE(ended);
    ASSERT_TRUE(WaitFor([&] { return hub.left.size() == 1; }));
    qint64 told = 0;
    for (const auto& [client, frame] : hub.media) {
        told += frame.size();
    }
    EXPECT_GT(told, 0);
    EXPECT_LE(told, WebServer::kMostUnsent);
}

// Beyond the connections the server takes at once (TLS handshakes among them), a new one is closed
// unanswered; once one goes, another is served.
TEST(WebHardeningTest, ConnectionsAreLimited) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        QTemporaryDir certificates;
        WebRig rig(tls);
        rig.options.certificateFile = certificates.filePath("web.crt");
        rig.options.keyFile = certificates.filePath("web.key");
        ASSERT_TRUE(std::holds_alternative<WebCertificate>(
            EnsureCertificate(rig.options.certificateFile, rig.options.keyFile, kHere)));
        rig.start();
        // Connections that send nothing: a request never begun, or a TLS handshake never begun.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 32; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(kHere, rig.port());
        }
        ASSERT_TRUE(WaitFor([&] {
            return std::all_of(idle.begin(), idle.end(),
                               [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; });
        }));
        EXPECT_EQ(rig.get("/").status, 0);
        idle.front()->abort();
        ASSERT_TRUE(WaitFor([&] { return rig.get("/").status == 200; }));
        EXPECT_TRUE(std::all_of(idle.begin() + 1, idle.end(),
                                [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; }));
    }
}

}  // namespace
