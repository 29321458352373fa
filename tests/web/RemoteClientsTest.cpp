// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's clients as the operator sees them: real browsers' sessions through the real server
// (logged in, their WebSockets open), in the Remote station window and on the status line, with the
// operator's Give control and Take back; and the certificate a browser gets beyond the loopback address.
#include "LinkStatusLine.h"
#include "RemoteRig.h"
#include "share/RadioSharing.h"

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTimer>

namespace {

const QString kPassphrase = QStringLiteral("correct horse battery staple");

// An IPv4 address of this machine's that is not the loopback's, when it has one.
std::optional<QHostAddress> NetworkAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return address;
        }
    }
    return std::nullopt;
}

// The window lists each client by the name it gave, where it connects from and whether it has control;
// the first to log in has it until the operator gives it to another. A client that leaves goes from
// the list and from the status line's count.
TEST(RemoteClientsTest, TheWindowListsTheClientsAndTheOperatorGivesControl) {
    RemoteRig rig(kPassphrase);
    rig.open();
    RemoteWindowOf w(rig);
    auto first = std::make_unique<BrowserClient>(rig.remote().url(), kPassphrase, "Anna's phone");
    BrowserClient second(rig.remote().url(), kPassphrase, "Kitchen laptop");
    ASSERT_EQ(first->status, 204);
    ASSERT_EQ(second.status, 204);
    ProgramRig::waitFor([&] { return w.clients().size() == 2; });
    const auto rows = [&w] {
        QStringList shown;
        for (const QString& row : w.clients()) {
            const QStringList cells = row.split('|');
            shown << cells[0] + "|" + cells[1] + "|" + cells[3] + "|" + cells[4];
        }
        return shown;
    };
    EXPECT_EQ(rows(), (QStringList{"Anna's phone|127.0.0.1|yes|", "Kitchen laptop|127.0.0.1||"}));
    EXPECT_EQ(rig.program().main().StatusLine().remoteText(), "Remote: 2 clients");
    EXPECT_FALSE(w.button("GiveControlButton").isEnabled());

    auto& list = control<QTreeWidget>(*w.window, "Clients");
    list.topLevelItem(1)->setSelected(true);
    ASSERT_TRUE(w.button("GiveControlButton").isEnabled());
    w.click("GiveControlButton");
    ProgramRig::waitFor([&] { return rows()[1].endsWith("|yes|"); });
    EXPECT_EQ(rows(), (QStringList{"Anna's phone|127.0.0.1||", "Kitchen laptop|127.0.0.1|yes|"}));

    first.reset();
    ProgramRig::waitFor([&] { return w.clients().size() == 1; });
    EXPECT_EQ(rows(), QStringList{"Kitchen laptop|127.0.0.1|yes|"});
    EXPECT_EQ(rig.program().main().StatusLine().remoteText(), "Remote: 1 client");
}

// A client holding PTT is named on the status line with a Take back; that click, or the window's "Take
// back the transmitter", drops DTR at once (the client keeps pinging meanwhile, so nothing else would)
// and tells the client why; it stays connected.
TEST(RemoteClientsTest, TheOperatorsTakeBackDropsTheRemoteClientsPtt) {
    for (const char* button : {"the status line's", "the window's"}) {
        SCOPED_TRACE(button);
        RemoteRig rig(kPassphrase);
        rig.open();
        RemoteWindowOf w(rig);
        w.mayTransmit().setChecked(true);
        w.click("ApplyButton");
        BrowserClient client(rig.remote().url(), kPassphrase, "Anna's phone");
        ASSERT_EQ(client.status, 204);
        QTimer pings;
        QObject::connect(&pings, &QTimer::timeout, &client.socket,
                         [&client] { client.send({{"t", "ping"}, {"c", 0}}); });
        pings.start(200);
        client.send({{"t", "ptt"}, {"on", true}});
        ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.rig.port->dtr(); }));
        LinkStatusLine& line = rig.program().main().StatusLine();
        ProgramRig::waitFor([&] { return !line.holderText().isEmpty(); });
        EXPECT_EQ(line.holderText(), "TX: Anna's phone (127.0.0.1), remote");
        ProgramRig::waitFor([&] { return w.button("TakeBackButton").isEnabled(); });
        EXPECT_EQ(w.clients(),
                  QStringList{"Anna's phone|127.0.0.1|" + w.clients().constFirst().split('|')[2] + "|yes|on air"});

        auto* takeBack = line.findChild<QPushButton*>("TakeBack");
        ASSERT_FALSE(takeBack->isHidden());
        const auto clicked = std::chrono::steady_clock::now();
        QTest::mouseClick(button == std::string("the window's") ? &w.button("TakeBackButton") : takeBack,
                          Qt::LeftButton);
        ProgramRig::waitFor([&] { return !rig.rig.port->dtr(); });
        const std::vector<ModemLineRecorder::LineChange> changes = rig.rig.port->changes();
        ASSERT_FALSE(changes.empty());
        EXPECT_FALSE(changes.back().on);
        EXPECT_GE(changes.back().at, clicked);
        ProgramRig::waitFor([&] { return line.holderText().isEmpty(); });
        EXPECT_TRUE(takeBack->isHidden());
        const auto told = [&client] {
            return client.messages.filter("the operator took the transmitter back").size();
        };
        ProgramRig::waitFor([&] { return told() > 0; });
        EXPECT_EQ(told(), 1);
        EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
    }
}

// A rigctl client of the sharing holds the transmitter the same way: named on the status line, and the
// one click drops DTR.
TEST(RemoteClientsTest, TheStatusLinesTakeBackDropsARigctlClientsPttToo) {
    RemoteRig rig(kPassphrase);
    rig.settings().setValue(RadioSharing::kDtrForPttKey, true);
    RadioSharing& sharing = *rig.program().sharing;
    sharing.start({QHostAddress(QHostAddress::LocalHost), 0});
    ASSERT_TRUE(ProgramRig::waitFor([&] { return sharing.isListening(); }));
    QTcpSocket client;
    client.connectToHost(QHostAddress(QHostAddress::LocalHost), sharing.address().port);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    // The holder is named from the clients list, which the server tells the interface thread a moment
    // after the connection.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return sharing.clients().size() == 1; }));
    client.write("T 1\n");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.rig.port->dtr(); }));
    LinkStatusLine& line = rig.program().main().StatusLine();
    EXPECT_TRUE(line.holderText().startsWith("TX: rigctl client at 127.0.0.1")) << line.holderText().toStdString();
    QTest::mouseClick(line.findChild<QPushButton*>("TakeBack"), Qt::LeftButton);
    ProgramRig::waitFor([&] { return !rig.rig.port->dtr(); });
    EXPECT_FALSE(rig.rig.port->dtr());
    EXPECT_EQ(line.holderText(), "");
}

// The program's own station sends a browser the radio's audio and the scope's rows, and the scope message
// that places them on the dial.
TEST(RemoteClientsTest, ABrowserGetsTheAudioAndTheScopeRows) {
    RemoteRig rig(kPassphrase);
    rig.open();
    BrowserClient client(rig.remote().url(), kPassphrase, "Anna's phone");
    ASSERT_EQ(client.status, 204);
    const auto got = [&client](char kind) {
        return std::any_of(client.frames.begin(), client.frames.end(),
                           [kind](const QByteArray& frame) { return !frame.isEmpty() && frame[0] == kind; });
    };
    EXPECT_TRUE(ProgramRig::waitFor([&] { return got(1) && got(2); }));
    EXPECT_FALSE(client.messages.filter(QRegularExpression(R"("t":"scope")")).isEmpty());
}

// Beyond the loopback address the browser gets the certificate whose fingerprint the window shows.
TEST(RemoteClientsTest, TheCertificateServedIsTheOneTheWindowShows) {
    const std::optional<QHostAddress> address = NetworkAddress();
    if (!address) {
        GTEST_SKIP() << "this machine has no address but the loopback's";
    }
    RemoteRig rig(kPassphrase);
    rig.open(*address);
    ASSERT_TRUE(rig.remote().url().startsWith("https://"));
    RemoteWindowOf w(rig);
    QSslSocket browser;
    browser.setPeerVerifyMode(QSslSocket::VerifyNone);
    browser.connectToHostEncrypted(address->toString(), rig.remote().address().port);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return browser.isEncrypted(); }));
    const QByteArray digest = browser.peerCertificate().digest(QCryptographicHash::Sha256);
    EXPECT_EQ(w.label("Fingerprint").text(), QString::fromLatin1(digest.toHex(':').toUpper()));
    BrowserClient client(rig.remote().url(), kPassphrase, "Away");
    EXPECT_EQ(client.status, 204);
}

}  // namespace
