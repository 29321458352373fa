// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser (headless Chromium through chromedriver) against the real server alone,
// with its real files and headers: the login as a browser meets it, and the page's WebSocket.
#include "BrowserDriver.h"
#include "ProgramRig.h"
#include "platform/Clock.h"
#include "web/WebPassphrase.h"
#include "web/WebServer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

constexpr char kPassphrase[] = "garden shed antenna 42";

// The server on a free port of the loopback address, serving the page's own folder.
class ServerRig {
public:
    ServerRig() {
        static const QString hash = HashPassphrase(QString::fromLatin1(kPassphrase)).value_or(QString());
        QObject::connect(&server, &WebServer::listening, &server, [this](const ShareAddress&, const QString& at) { url = at; });
        QObject::connect(&server, &WebServer::joined, &server, [this](const WebClient& client) { joined.push_back(client); });
        QObject::connect(&server, &WebServer::received, &server,
                         [this](quint64, const QByteArray& json) { received.push_back(QJsonDocument::fromJson(json).object()); });
        server.start({{QHostAddress(QHostAddress::LocalHost), 0}, QStringLiteral(TAVIK_WEB_FOLDER), hash, false, {}, {}});
        ProgramRig::waitFor([this] { return !url.isEmpty(); });
    }

    Clock clock;
    WebServer server{clock};
    QString url;
    std::vector<WebClient> joined;
    std::vector<QJsonObject> received;
};

TEST(ServerBrowserTest, SixWrongPassphrasesAreRefusedAndTheRightOneTooWhileTheWaitLasts) {
    ServerRig rig;
    BrowserDriver page;
    page.must(QStringLiteral("open %1").arg(rig.url));
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const QJsonObject answer = page.ask(QStringLiteral("login wrong%1").arg(attempt));
        EXPECT_FALSE(answer.value("ok").toBool()) << attempt;
        EXPECT_FALSE(answer.value("error").toString().startsWith("Too many")) << attempt;
    }
    for (const QString& passphrase : {QStringLiteral("wrong6"), BrowserDriver::quoted(kPassphrase)}) {
        const QJsonObject answer = page.ask(QStringLiteral("login %1").arg(passphrase));
        EXPECT_FALSE(answer.value("ok").toBool()) << passphrase.toStdString();
        EXPECT_TRUE(answer.value("error").toString().startsWith("Too many failed logins: try again in "))
            << answer.value("error").toString().toStdString();
    }
    EXPECT_TRUE(rig.joined.empty());
}

TEST(ServerBrowserTest, ThePageLogsInUnderTheServersPolicyOpensItsSocketAndLogsOut) {
    ServerRig rig;
    BrowserDriver page;
    page.must(QStringLiteral("open %1").arg(rig.url));
    page.must("eval (window.violations = [], document.addEventListener('securitypolicyviolation',"
              " (e) => window.violations.push(e.violatedDirective)), true)");
    page.must(QStringLiteral("click login-button"));  // an empty passphrase is not sent at all
    EXPECT_TRUE(rig.joined.empty());

    page.must(QStringLiteral("login %1 garden").arg(BrowserDriver::quoted(kPassphrase)));
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.joined.empty(); }));
    EXPECT_EQ(rig.joined.front().name, "garden");
    ASSERT_TRUE(ProgramRig::waitFor([&] {
        return std::any_of(rig.received.begin(), rig.received.end(), [](const QJsonObject& m) { return m.value("t") == "ping"; });
    }));
    EXPECT_EQ(page.must("eval window.violations").value("value").toArray().size(), 0);

    // A page opened again with the session's cookie goes straight to the station.
    page.must(QStringLiteral("go %1").arg(rig.url));
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.joined.size() == 2; }));
    page.must("click logout");
    page.waitFor("!document.getElementById('login').hidden");
    page.must(QStringLiteral("go %1").arg(rig.url));
    EXPECT_FALSE(page.must("eval document.getElementById('login').hidden").value("value").toBool());
}

}  // namespace
