// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station over TLS: the certificate Tavik makes once and keeps, the one the operator names,
// what is wrong with either in words, and a server that speaks HTTPS alone with it.
#include "WebRig.h"
#include "web/WebCertificate.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <QSslCertificateExtension>
#include <QSslKey>

#include <sys/stat.h>

using namespace webtest;

namespace {

// Checks how EnsureCertificate makes, keeps and rejects a certificate and its key, then runs a
// server with such a pair. The result is a variant, either a WebCertificate with the paths and
// fingerprint or a QString saying what is wrong, so the tests check which one it holds before
// using it. One test calls it twice on the same paths, one spoils a file between two calls, and
// the last compares the fingerprint with the certificate a TLS client receives. Contents returns
// an empty array for a file it cannot open.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file; it is closed on return, so the next reader sees the new contents.
// ASSERT_TRUE returns from the function it stands in, which therefore has to return void.
void Write(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Worked out here from the certificate itself, as a check on the fingerprint EnsureCertificate
// reports: the SHA-256 digest as upper-case hex pairs with colons, a byte of 10 becoming 0A.
QString Fingerprint(const QSslCertificate& certificate) {
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

TEST(WebTlsTest, TheCertificateIsMadeOnceAndKept) {
    QTemporaryDir folder;
    const QString cert = folder.filePath("tavik-web.crt");
    const QString key = folder.filePath("tavik-web.key");
    const auto made = EnsureCertificate(cert, key, QHostAddress(QStringLiteral("10.1.2.3")));
    // The text after << is evaluated only when the assertion fails, which is when the variant
    // holds the QString; std::get would throw otherwise.
    ASSERT_TRUE(std::holds_alternative<WebCertificate>(made)) << std::get<QString>(made).toStdString();
    const WebCertificate& first = std::get<WebCertificate>(made);
    EXPECT_EQ(first.certificateFile, cert);
    EXPECT_EQ(first.keyFile, key);
    // 31 pairs with a colon and one without make the 32 bytes of SHA-256, 95 characters in all.
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2}:){31}[0-9A-F]{2}$").match(first.fingerprint).hasMatch())
        << first.fingerprint.toStdString();

    struct stat keyMode {};
    ASSERT_EQ(::stat(key.toLocal8Bit().constData(), &keyMode), 0);
    // The mask removes the file type bits. The key must be readable and writable by its owner and
    // by nobody else.
    EXPECT_EQ(keyMode.st_mode & 0777, 0600U);

    const QList<QSslCertificate> read = QSslCertificate::fromPath(cert);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(Fingerprint(read.front()), first.fingerprint);
    EXPECT_EQ(read.front().publicKey().algorithm(), QSsl::Ec);
    EXPECT_GT(read.front().expiryDate(), QDateTime::currentDateTime().addYears(5));
    // A start date in the future would make clients reject the certificate today.
    EXPECT_LE(read.front().effectiveDate(), QDateTime::currentDateTime());
    // A client compares the host it connects to with these names, so the given address, localhost
    // and the machine's own name must all be listed.
    const auto names = read.front().subjectAlternativeNames();
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains("10.1.2.3"));
    EXPECT_TRUE(names.values(QSsl::DnsEntry).contains("localhost"));
    EXPECT_TRUE(names.values(QSsl::DnsEntry).contains(QHostInfo::localHostName()));

    // Taken before the second call, so that a pair made anew would show as changed bytes.
    const QByteArray certBytes = Contents(cert);
    const QByteArray keyBytes = Contents(key);
    const auto again = EnsureCertificate(cert, key, QHostAddress(QStringLiteral("10.1.2.3")));
    ASSERT_TRUE(std::holds_alternative<WebCertificate>(again));
    EXPECT_EQ(std::get<WebCertificate>(again), first);
    EXPECT_EQ(Contents(cert), certBytes);
    EXPECT_EQ(Contents(key), keyBytes);
}

struct BadRow {
    const char* name;
    // Changes the good pair at cert and key; other is the path of a second good pair without its
    // suffix.
    std::function<void(const QString& cert, const QString& key, const QString& other)> spoil;
    // A part of the message, not the whole of it.
    const char* says;
};

// What is wrong is told with the file it is in; nothing is made over files the operator named.
TEST(WebTlsTest, ABadCertificateOrKeyIsToldInWords) {
    const std::vector<BadRow> rows = {
        {"the key is not PEM", [](auto&, auto& key, auto&) { Write(key, "not a key"); },
         "is not a PEM private key"},
        {"the certificate is not PEM", [](auto& cert, auto&, auto&) { Write(cert, "not a certificate"); },
         "is not a PEM certificate"},
        {"the key of another certificate",
         [](auto&, auto& key, auto& other) { Write(key, Contents(other + ".key")); }, "is not the key of the certificate"},
        {"the key missing", [](auto&, auto& key, auto&) { QFile::remove(key); }, "is missing"},
        {"the certificate missing", [](auto& cert, auto&, auto&) { QFile::remove(cert); }, "is missing"},
        {"the certificate a folder",
         [](auto& cert, auto&, auto&) {
             // The file has to go before a folder can take its name. The path then exists but is
             // no readable file, which must be told apart from a missing one.
             QFile::remove(cert);
             QDir().mkpath(cert);
         },
         "cannot be read"},
    };
    QTemporaryDir folder;
    const QString other = folder.filePath("other");
    ASSERT_TRUE(std::holds_alternative<WebCertificate>(
        EnsureCertificate(other + ".crt", other + ".key", QHostAddress(QHostAddress::LocalHost))));
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has files named after itself, such as "the key missing.crt", so what one row
        // spoils cannot affect the next.
        const QString cert = folder.filePath(QStringLiteral("%1.crt").arg(row.name));
        const QString key = folder.filePath(QStringLiteral("%1.key").arg(row.name));
        // Starts from a good pair, so the only thing wrong afterwards is what the row spoiled.
        ASSERT_TRUE(std::holds_alternative<WebCertificate>(EnsureCertificate(cert, key, QHostAddress(QHostAddress::LocalHost))));
        row.spoil(cert, key, other);
        // With both files absent this same call makes a pair. With one absent it must report that
        // instead, because a new pair would replace the file that is left.
        const auto read = EnsureCertificate(cert, key, QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        const QString& says = std::get<QString>(read);
        EXPECT_TRUE(says.contains(QLatin1String(row.says))) << says.toStdString();
        EXPECT_TRUE(says.contains(QFileInfo(cert).fileName()) || says.contains(QFileInfo(key).fileName()))
            << says.toStdString();
    }
    // A server given a key that is none fails, saying so.
    WebRig rig(true);
    rig.options.certificateFile = other + ".crt";
    // A certificate file is valid PEM but holds no private key, so the check must look at the kind
    // of PEM and not just the format.
    rig.options.keyFile = other + ".crt";
    rig.start();
    EXPECT_TRUE(rig.failure.contains("is not a PEM private key")) << rig.failure.toStdString();
}

// With TLS the server speaks HTTPS alone: the certificate the client sees is the one whose fingerprint
// the operator was shown, the cookie is Secure, the WebSocket works over it, and plain HTTP gets no page.
TEST(WebTlsTest, TheServerSpeaksHttpsAlone) {
    WebRig rig(true);
    const auto made = EnsureCertificate(rig.folder.filePath("tavik-web.crt"), rig.folder.filePath("tavik-web.key"),
                                        QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(std::holds_alternative<WebCertificate>(made));
    const WebCertificate& certificate = std::get<WebCertificate>(made);
    rig.options.certificateFile = certificate.certificateFile;
    rig.options.keyFile = certificate.keyFile;
    HubLog hub(rig.server);
    rig.start();
    ASSERT_TRUE(rig.failure.isEmpty()) << rig.failure.toStdString();
    EXPECT_EQ(rig.url, QStringLiteral("https://127.0.0.1:%1/").arg(rig.port()));

    const std::unique_ptr<QTcpSocket> socket = rig.connection();
    // The cast relies on the rig having been built for TLS, where the connection is a QSslSocket.
    auto* tls = static_cast<QSslSocket*>(socket.get());
    // The peer's certificate is known only after the handshake.
    ASSERT_TRUE(WaitFor([tls] { return tls->isEncrypted(); }));
    EXPECT_EQ(Fingerprint(tls->peerCertificate()), certificate.fingerprint);
    const HttpReply page = ReadReply(Exchange(*socket, "GET / HTTP/1.1\r\nHost: " + rig.host() + "\r\n\r\n"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "contents of index.html");

    const HttpReply login = rig.login(kPassphrase);
    EXPECT_EQ(login.status, 204);
    // Secure keeps a browser from sending the cookie over plain HTTP.
    EXPECT_TRUE(login.header("set-cookie").endsWith("; HttpOnly; SameSite=Strict; Path=/; Secure"))
        << login.header("set-cookie").toStdString();

    const std::unique_ptr<QWebSocket> client = rig.openSocket(rig.session(), rig.origin());
    ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState);
    QString heard;
    QObject::connect(client.get(), &QWebSocket::textMessageReceived, [&heard](const QString& text) { heard = text; });
    ASSERT_TRUE(WaitFor([&] { return hub.joined.size() == 1; }));
    rig.server.send(hub.joined.front().id, R"({"t":"hello"})");
    client->sendTextMessage(R"({"t":"ping"})");
    ASSERT_TRUE(WaitFor([&] { return !heard.isEmpty() && hub.received.size() == 1; }));
    EXPECT_EQ(heard, R"({"t":"hello"})");
    // The page's origin over plain HTTP is another.
    EXPECT_NE(rig.openSocket(rig.session(), "http://" + rig.host())->state(), QAbstractSocket::ConnectedState);

    QTcpSocket plain;
    plain.connectToHost(QHostAddress::LocalHost, rig.port());
    const QByteArray answer = Exchange(plain, "GET / HTTP/1.1\r\nHost: " + rig.host() + "\r\n\r\n");
    // The answer need not be empty, since a TLS endpoint may send an alert for bytes that are no
    // handshake. What must not appear is an HTTP reply or the page.
    EXPECT_FALSE(answer.contains("HTTP/1.1")) << answer.toStdString();
    EXPECT_FALSE(answer.contains("contents of")) << answer.toStdString();
}

}  // namespace
