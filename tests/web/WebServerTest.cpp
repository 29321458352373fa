// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's server over real sockets on the loopback address: the page's files and nothing
// else, the login and its session cookie, and the clients' WebSockets both ways.
#include "WebRig.h"

#include <thread>

using namespace webtest;

namespace {

// Runs a server on the loopback address through a WebRig that each test builds and starts for
// itself, so no session or socket carries over between tests. Plain requests are judged by the
// status, body and headers of the reply; sockets are judged from both ends, the client's
// QWebSocket and the HubLog, which records what the server reports. Where a HubLog is used it is
// made before start(). Socket events come in through the event loop, so a test waits with WaitFor
// for a count before it reads what was recorded.
struct PathRow {
    const char* name;
    // The request line alone; the loop adds the line end, the Host header and the blank line that
    // ends the request.
    QByteArray request;
    int status;
    // Empty when the row makes no claim about the body.
    QByteArray body;
    QByteArray type;
};

// Only the four names are served, from the page's folder; nothing the request names reaches the disk.
TEST(WebServerTest, ServesThePagesFilesAndNothingElse) {
    WebRig rig;
    rig.start();
    // The refusals differ by cause. An unknown path is 404 whatever the method (PUT /x), a known
    // path with the wrong method is 405 (DELETE /, GET /login), and a target that does not begin
    // with a slash is 400. Names are compared as sent: /app%2Ejs is not found, though it would
    // decode to /app.js.
    const std::vector<PathRow> rows = {
        {"the page", "GET / HTTP/1.1", 200, "contents of index.html", "text/html; charset=utf-8"},
        {"its script", "GET /app.js HTTP/1.1", 200, "contents of app.js", "text/javascript; charset=utf-8"},
        {"its style", "GET /style.css HTTP/1.1", 200, "contents of style.css", "text/css; charset=utf-8"},
        {"its icon", "GET /icon.svg HTTP/1.1", 200, "contents of icon.svg", "image/svg+xml"},
        {"a query", "GET /app.js?v=2 HTTP/1.1", 200, "contents of app.js", "text/javascript; charset=utf-8"},
        {"HTTP/1.0", "GET / HTTP/1.0", 200, "contents of index.html", "text/html; charset=utf-8"},
        {"the page by its name", "GET /index.html HTTP/1.1", 404, "Not found\n", {}},
        {"another file of the folder", "GET /secret.txt HTTP/1.1", 404, "Not found\n", {}},
        {"up and back", "GET /../page/app.js HTTP/1.1", 404, "Not found\n", {}},
        {"dots", "GET /./app.js HTTP/1.1", 404, "Not found\n", {}},
        {"an encoded slash", "GET /%2e%2e%2fpage%2fapp.js HTTP/1.1", 404, "Not found\n", {}},
        {"an encoded name", "GET /app%2Ejs HTTP/1.1", 404, "Not found\n", {}},
        {"a double slash", "GET //app.js HTTP/1.1", 404, "Not found\n", {}},
        {"an absolute path", "GET /etc/passwd HTTP/1.1", 404, "Not found\n", {}},
        {"an absolute URL", "GET http://127.0.0.1/app.js HTTP/1.1", 400, {}, {}},
        {"a path without its slash", "GET app.js HTTP/1.1", 400, {}, {}},
        {"another method", "DELETE / HTTP/1.1", 405, {}, {}},
        {"another method elsewhere", "PUT /x HTTP/1.1", 404, "Not found\n", {}},
        {"a GET of the login", "GET /login HTTP/1.1", 405, {}, {}},
        {"HTTP/2", "GET / HTTP/2.0", 505, {}, {}},
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.name);
        const HttpReply reply = rig.request(row.request + "\r\nHost: " + rig.host() + "\r\n\r\n");
        EXPECT_EQ(reply.status, row.status);
        if (!row.body.isEmpty()) {
            EXPECT_EQ(reply.body, row.body);
        }
        if (!row.type.isEmpty()) {
            EXPECT_EQ(reply.header("content-type"), row.type);
        }
        // These stand outside the conditions above, so error replies must carry the three headers
        // as well as the files.
        EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
        EXPECT_EQ(reply.header("content-security-policy"), "default-src 'self'; connect-src 'self'; img-src 'self' data:");
        EXPECT_EQ(reply.header("referrer-policy"), "no-referrer");
    }
    // A file the folder lacks is not found either.
    QFile::remove(rig.folder.filePath("page/icon.svg"));
    // The same path gave 200 in the loop, so an earlier reply must not keep a removed file
    // available.
    EXPECT_EQ(rig.get("/icon.svg").status, 404);
}

TEST(WebServerTest, TellsWhereItListens) {
    WebRig rig;
    rig.start();
    EXPECT_NE(rig.port(), 0);
    EXPECT_EQ(rig.url, QStringLiteral("http://127.0.0.1:%1/").arg(rig.port()));
    // A second server on the same port fails with the reason in words.
    WebRig second;
    // The address includes the port the first server still holds, so the second asks for one that
    // is taken.
    second.options.address = rig.address;
    second.start();
    EXPECT_TRUE(second.failure.contains("port is in use")) << second.failure.toStdString();
    EXPECT_TRUE(second.failure.contains(rig.address.text())) << second.failure.toStdString();
}

// The right passphrase gives a session cookie the API knows; a wrong one, a body that is no login and
// a server with no passphrase set give none.
TEST(WebServerTest, LoginOpensASessionAndLogoutEndsIt) {
    WebRig rig;
    rig.start();
    // From here on /session is the probe: 204 means the cookie names a live session, 401 that it
    // does not.
    EXPECT_EQ(rig.get("/session").status, 401);

    const HttpReply wrong = rig.login("wrong passphrase");
    EXPECT_EQ(wrong.status, 401);
    // A refusal must not hand out a token.
    EXPECT_EQ(wrong.header("set-cookie"), "");
    EXPECT_EQ(wrong.header("content-type"), "application/json");
    EXPECT_EQ(wrong.body, R"({"error":"Wrong passphrase"})");
    EXPECT_EQ(wrong.header("cache-control"), "no-store");

    const HttpReply right = rig.login(kPassphrase);
    EXPECT_EQ(right.status, 204);
    EXPECT_EQ(right.header("cache-control"), "no-store");
    const QByteArray cookie = right.header("set-cookie");
    // The token is 64 hex digits, which is 256 bits. The pattern is anchored at both ends, so the
    // order of the attributes counts and a Secure attribute would fail it; that one belongs to
    // TLS.
    EXPECT_TRUE(QRegularExpression("^tavik_session=[0-9a-f]{64}; HttpOnly; SameSite=Strict; Path=/$")
                    .match(QString::fromLatin1(cookie))
                    .hasMatch())
        << cookie.toStdString();
    // A client sends back only the name and value, so the attributes after the first semicolon are
    // cut off. The result is a whole header line with its line end, ready to put into a request.
    const QByteArray session = "Cookie: " + cookie.left(cookie.indexOf(';')) + "\r\n";
    EXPECT_EQ(rig.get("/session", session).status, 204);
    // Dropping the 8 characters of "Cookie: " leaves the bare pair, here placed second to show
    // that the session is found among other cookies.
    EXPECT_EQ(rig.get("/session", "Cookie: other=1; " + session.mid(8)).status, 204);

    // Another token, one cut short, or one of another length is no session.
    QByteArray forged = session;
    // Changes only the first digit of the token, to b if it was a and to a otherwise, so the
    // forged one surely differs but keeps its length of 64.
    forged[forged.indexOf('=') + 1] = forged[forged.indexOf('=') + 1] == 'a' ? 'b' : 'a';
    EXPECT_EQ(rig.get("/session", forged).status, 401);
    // The last 4 characters are two digits of the token and the line end; with the line end put
    // back, a token of 62 digits is sent.
    EXPECT_EQ(rig.get("/session", session.left(session.size() - 4) + "\r\n").status, 401);
    EXPECT_EQ(rig.get("/session", "Cookie: tavik_session=\r\n").status, 401);

    const HttpReply out = rig.post("/logout", {}, session);
    EXPECT_EQ(out.status, 204);
    // Max-Age=0 makes the browser drop its cookie. The next check sends the old token anyway,
    // since the server has to forget it too.
    EXPECT_TRUE(out.header("set-cookie").contains("Max-Age=0"));
    EXPECT_EQ(rig.get("/session", session).status, 401);

    // In turn: no JSON, JSON that is no object, an object without the passphrase, and a passphrase
    // that is no string. These are 400, while a well-formed wrong passphrase is 401.
    for (const QByteArray& body : {QByteArray("not json"), QByteArray("[]"), QByteArray(R"({"name":"x"})"),
                                  QByteArray(R"({"passphrase":5})")}) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(rig.post("/login", body).status, 400);
    }

    // The passphrase that worked above is refused once the server is started again without a hash.
    rig.options.passphraseHash.clear();
    rig.start();
    const HttpReply unset = rig.login(kPassphrase);
    EXPECT_EQ(unset.status, 401);
    EXPECT_TRUE(unset.body.contains("No passphrase is set"));
}

// A client's WebSocket: joined with the name it logged in with, messages and frames both ways, and
// left when it closes.
TEST(WebServerTest, TheWebSocketCarriesMessagesBothWays) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.start();
    const std::unique_ptr<QWebSocket> socket = rig.openSocket(rig.session("Anna's phone"), rig.origin());
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    ASSERT_TRUE(WaitFor([&] { return hub.joined.size() == 1; }));
    const WebClient client = hub.joined.front();
    EXPECT_EQ(client.name, "Anna's phone");
    EXPECT_EQ(client.from.address, QHostAddress(QHostAddress::LocalHost));
    // The socket's local port is the remote port as the server sees it, so this ties the reported
    // client to this very connection.
    EXPECT_EQ(client.from.port, socket->localPort());

    std::vector<QString> texts;
    std::vector<QByteArray> frames;
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&](const QString& text) { texts.push_back(text); });
    QObject::connect(socket.get(), &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray& frame) { frames.push_back(frame); });

    rig.server.send(client.id, R"({"t":"hello","name":"Grüße"})");
    // The length 4 is given because the bytes contain zeros; without it the array would end at the
    // first one and hold a single byte. The whole frame is 304 bytes, more than the 125 a
    // WebSocket header's short length can express.
    rig.server.sendMedia(client.id, QByteArray("\x01\x00\x03\x00", 4) + QByteArray(300, 'x'));
    // Goes to an id that is not this client's, so the text received must still be the first one.
    rig.server.send(client.id + 100, R"({"t":"nobody"})");
    ASSERT_TRUE(WaitFor([&] { return texts.size() == 1 && frames.size() == 1; }));
    EXPECT_EQ(texts.front(), QString::fromUtf8(R"({"t":"hello","name":"Grüße"})"));
    EXPECT_EQ(frames.front(), QByteArray("\x01\x00\x03\x00", 4) + QByteArray(300, 'x'));

    // Frames from another thread (the media's worker) arrive whole and in order.
    std::thread worker([&rig, id = client.id] {
        for (int i = 0; i < 100; ++i) {
            rig.server.sendMedia(id, QByteArray::number(i));
        }
    });
    // While this thread waits in join() its event loop does not run, so the frames are counted
    // only from WaitFor on.
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return frames.size() == 101; }));
    for (int i = 0; i < 100; ++i) {
        // Index 0 holds the frame sent earlier, so number 0 is at index 1 and number 99 at index
        // 100.
        EXPECT_EQ(frames[static_cast<std::size_t>(i) + 1], QByteArray::number(i));
    }

    socket->sendTextMessage(R"({"t":"ping","c":1})");
    socket->sendBinaryMessage(QByteArray("\x03\x00\x01\x00", 4));
    ASSERT_TRUE(WaitFor([&] { return hub.received.size() == 1 && hub.media.size() == 1; }));
    EXPECT_EQ(hub.received.front(), std::make_pair(client.id, QByteArray(R"({"t":"ping","c":1})")));
    EXPECT_EQ(hub.media.front(), std::make_pair(client.id, QByteArray("\x03\x00\x01\x00", 4)));

    socket->close();
    ASSERT_TRUE(WaitFor([&] { return hub.left.size() == 1; }));
    EXPECT_EQ(hub.left.front(), client.id);
}

TEST(WebServerTest, TheServerLetsAClientGoWithTheReason) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.start();
    const std::unique_ptr<QWebSocket> socket = rig.openSocket(rig.session(), rig.origin());
    ASSERT_TRUE(WaitFor([&] { return hub.joined.size() == 1; }));
    rig.server.disconnect(hub.joined.front().id, QStringLiteral("The operator let you go"));
    ASSERT_TRUE(WaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket->closeReason(), QStringLiteral("The operator let you go"));
    ASSERT_TRUE(WaitFor([&] { return hub.left.size() == 1; }));

    // Stopping lets every client go at once, as far as the station is told.
    const std::unique_ptr<QWebSocket> again = rig.openSocket(rig.session(), rig.origin());
    ASSERT_TRUE(WaitFor([&] { return hub.joined.size() == 2; }));
    rig.server.stop();
    // Checked without waiting: stop() must have reported the leaving before it returns, while the
    // client's own socket learns of it later through the event loop.
    EXPECT_EQ(hub.left.size(), 2U);
    ASSERT_TRUE(WaitFor([&] { return again->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(rig.get("/").status, 0);
}

// One refused handshake. The values are functions because the session and the origin depend on the
// running server and its port, so they can be made only after start().
struct RefusalRow {
    const char* name;
    std::function<QByteArray(WebRig&)> cookie;
    std::function<QByteArray(WebRig&)> origin;
};

// /ws needs a live session and the page's own origin; nothing else gets a socket.
TEST(WebServerTest, TheWebSocketIsRefusedWithoutASessionOrFromAnotherOrigin) {
    WebRig rig;
    HubLog hub(rig.server);
    rig.start();
    // Each row spoils either the cookie or the origin and keeps the other good, so the refusal can
    // only come from the part it names.
    const std::vector<RefusalRow> rows = {
        {"no cookie", [](WebRig&) { return QByteArray(); }, [](WebRig& r) { return r.origin(); }},
        {"a made-up session", [](WebRig&) { return "Cookie: tavik_session=" + QByteArray(64, 'a') + "\r\n"; },
         [](WebRig& r) { return r.origin(); }},
        {"a session logged out",
         [](WebRig& r) {
             // The token was live once, so this row fails only if logging out leaves it usable.
             const QByteArray session = r.session();
             r.post("/logout", {}, session);
             return session;
         },
         [](WebRig& r) { return r.origin(); }},
        {"another site", [](WebRig& r) { return r.session(); }, [](WebRig&) { return QByteArray("http://evil.example"); }},
        {"another port", [](WebRig& r) { return r.session(); }, [](WebRig&) { return QByteArray("http://127.0.0.1:1"); }},
        {"another scheme", [](WebRig& r) { return r.session(); }, [](WebRig& r) { return "https://" + r.host(); }},
        {"no origin", [](WebRig& r) { return r.session(); }, [](WebRig&) { return QByteArray(); }},
    };
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray cookie = row.cookie(rig);
        const QByteArray origin = row.origin(rig);
        // The upgrade headers are complete, so the 403 cannot be due to a malformed handshake.
        const HttpReply reply = rig.get("/ws", cookie + (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n") +
                                                   "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                                   "Sec-WebSocket-Version: 13\r\n");
        EXPECT_EQ(reply.status, 403);
        const std::unique_ptr<QWebSocket> socket = rig.openSocket(cookie, origin);
        EXPECT_NE(socket->state(), QAbstractSocket::ConnectedState);
    }
    // Not a WebSocket's request at all.
    EXPECT_EQ(rig.get("/ws", rig.session() + "Origin: " + rig.origin() + "\r\n").status, 400);
    // Lets pending events run, so that a join reported late would be in the log before it is
    // checked.
    QTest::qWait(0);
    EXPECT_TRUE(hub.joined.empty());
}

}  // namespace
