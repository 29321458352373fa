// SPDX-License-Identifier: GPL-3.0-or-later
// The Share the radio window: the whole program on the simulated radio, the window opened from the Radio
// menu, real listeners holding ports and real clients connected.
#include "LinkStatusLine.h"
#include "ShareRig.h"
#include "TavikWindow.h"
#include "share/ShareWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

namespace {

using Menu = TavikWindow::Menu;

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// An address of this machine's that is not the loopback's, when it has one.
std::optional<QHostAddress> NetworkAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return address;
        }
    }
    return std::nullopt;
}

// The window as the operator opens it, from the Radio menu, and its fields.
class ShareWindowOf {
public:
    explicit ShareWindowOf(PanelRig& rig) {
        rig.program().main().item(Menu::Radio, 10)->trigger();
        window = rig.program().windows.find<ShareWindow>();
        if (window == nullptr) {
            throw std::logic_error("Radio > Share the radio... showed no window");
        }
    }

    QCheckBox& shared() { return control<QCheckBox>(*window, "Shared"); }
    QComboBox& address() { return control<QComboBox>(*window, "Address"); }
    QSpinBox& port() { return control<QSpinBox>(*window, "Port"); }
    QCheckBox& mayKey() { return control<QCheckBox>(*window, "ClientsMayKey"); }
    QLabel& warning() { return control<QLabel>(*window, "Warning"); }
    QLabel& state() { return control<QLabel>(*window, "State"); }
    QLabel& problem() { return control<QLabel>(*window, "Problem"); }
    void click(const char* button) { QTest::mouseClick(&control<QPushButton>(*window, button), Qt::LeftButton); }
    // Apply, and what came of it: the problem told, or none once the sharing is where the window says.
    QString apply(const std::function<bool()>& applied) {
        click("ApplyButton");
        ProgramRig::waitFor([&] { return !problem().text().isEmpty() || applied(); });
        return problem().text();
    }
    // The rows of the client list: the address each connects from.
    QStringList clients() {
        const auto& list = control<QTreeWidget>(*window, "Clients");
        QStringList rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            rows << list.topLevelItem(row)->text(0);
        }
        return rows;
    }
    // Everything the operator can set, as the window shows it.
    QString fields() {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(shared().isChecked())
            .arg(address().currentText())
            .arg(port().value())
            .arg(mayKey().isChecked());
    }

    QPointer<ShareWindow> window;
};

QString ClientText(const RawClient& client) {
    return QStringLiteral("127.0.0.1:%1").arg(client.socket.localPort());
}

// The new item comes after the toggle, so every index the menu had stays; the window opens showing
// where the radio is shared and who is connected, and follows the clients as they come and go.
TEST(ShareWindowTest, TheWindowShowsTheSharingAndTheClientsConnectedNow) {
    ShareRig rig;
    TavikWindow& main = rig.program().main();
    EXPECT_EQ(main.item(Menu::Radio, 9), main.item("ShareRadio"));
    EXPECT_EQ(main.item(Menu::Radio, 10)->text(), "S&hare the radio...");
    ShareWindowOf w(rig);
    EXPECT_EQ(w.fields(), QStringLiteral("1 127.0.0.1 (this computer only) %1 0").arg(rig.port()));
    EXPECT_FALSE(w.warning().isVisible());
    EXPECT_EQ(w.clients(), QStringList{});

    auto first = std::make_unique<RawClient>(rig.port());
    RawClient second(rig.port());
    const QStringList both = {ClientText(*first), ClientText(second)};
    ProgramRig::waitFor([&] { return w.clients() == both; });
    EXPECT_EQ(w.clients(), both);
    EXPECT_EQ(w.state().text(), QStringLiteral("Shared on 127.0.0.1:%1, 2 clients connected now:").arg(rig.port()));

    first.reset();
    ProgramRig::waitFor([&] { return w.clients().size() == 1; });
    EXPECT_EQ(w.clients(), QStringList{ClientText(second)});
    EXPECT_EQ(second.ask("f"), "14195000\n");
    EXPECT_EQ(main.StatusLine().sharingText(), "Shared: 1 client");
}

// From off: a port really held by another listener is told in the window, not in a box; nothing is
// shared or kept and the fields stay as typed. Another port then, with OK: shared there, kept in the
// settings as the menu keeps it, and the window closes.
TEST(ShareWindowTest, APortInUseIsToldInTheWindowAndOkSharesOnceAnotherIsChosen) {
    PanelRig rig;
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    ShareWindowOf w(rig);
    RadioSharing& sharing = *rig.program().sharing;
    QSettings& settings = rig.program().settings.values();
    EXPECT_FALSE(w.shared().isChecked());
    EXPECT_EQ(w.port().value(), 4532);

    w.shared().setChecked(true);
    w.port().setValue(holder.serverPort());
    w.mayKey().setChecked(true);
    const QString typed = w.fields();
    const QStringList boxes = rig.messages();
    EXPECT_EQ(w.apply([&] { return sharing.isListening(); }),
              QStringLiteral("Tavik cannot share the radio on 127.0.0.1:%1: the port is in use (another Tavik, or "
                             "rigctld, may listen there).")
                  .arg(holder.serverPort()));
    EXPECT_EQ(rig.messages(), boxes);
    EXPECT_FALSE(sharing.on());
    EXPECT_EQ(w.fields(), typed);
    EXPECT_FALSE(settings.value(RadioSharing::kEnabledKey).toBool());
    EXPECT_TRUE(w.window->isVisible());

    const quint16 free = FreePort();
    w.port().setValue(free);
    w.click("OkButton");
    ProgramRig::waitFor([&] { return w.window == nullptr; });
    EXPECT_TRUE(sharing.isListening());
    EXPECT_EQ(sharing.address().text(), QStringLiteral("127.0.0.1:%1").arg(free));
    EXPECT_TRUE(settings.value(RadioSharing::kEnabledKey).toBool());
    EXPECT_EQ(settings.value(RadioSharing::kAddressKey).toString(), QStringLiteral("127.0.0.1:%1").arg(free));
    EXPECT_TRUE(settings.value(RadioSharing::kDtrForPttKey).toBool());
    RawClient client(free);
    EXPECT_EQ(client.ask("f"), "14195000\n");
}

// While shared with a client connected, a change that cannot be had is told in the window and changes
// nothing: the sharing goes on where it was, the client keeps its connection, the settings what they had.
TEST(ShareWindowTest, AChangeThatCannotBeHadLeavesTheSharingAndItsClientsAsTheyWere) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    ASSERT_FALSE(QNetworkInterface::allAddresses().contains(QHostAddress(QStringLiteral("192.0.2.1"))));
    struct Row {
        const char* name;
        QString address;
        quint16 port;
        QString told;
    };
    const Row rows[] = {
        {"a port held by another listener", "127.0.0.1", holder.serverPort(),
         QStringLiteral("Tavik cannot share the radio on 127.0.0.1:%1: the port is in use (another Tavik, or "
                        "rigctld, may listen there).")
             .arg(holder.serverPort())},
        // 192.0.2.1 is for documentation, never an address of this machine.
        {"an address not this machine's", "192.0.2.1", 4600,
         "Tavik cannot share the radio on 192.0.2.1:4600: the address is not one of this machine's."},
        {"a name for an address", "radio.local", 4600,
         "Tavik cannot share the radio there: 'radio.local' is not an IP address."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShareRig rig;
        const QString shared = rig.sharing().address().text();
        RawClient client(rig.port());
        ShareWindowOf w(rig);
        ProgramRig::waitFor([&] { return w.clients().size() == 1; });
        w.address().setEditText(row.address);
        w.port().setValue(row.port);
        const QString typed = w.fields();
        const QStringList boxes = rig.messages();
        EXPECT_EQ(w.apply([] { return false; }), row.told);
        EXPECT_EQ(rig.messages(), boxes);
        EXPECT_EQ(w.fields(), typed);
        EXPECT_TRUE(rig.sharing().isListening());
        EXPECT_EQ(rig.sharing().address().text(), shared);
        EXPECT_EQ(rig.program().settings.values().value(RadioSharing::kAddressKey).toString(), shared);
        EXPECT_EQ(client.ask("f"), "14195000\n");
        EXPECT_EQ(w.clients(), QStringList{ClientText(client)});
    }
}

// The warning follows the address as it is chosen or typed: any address but the loopback's is open to
// a network. Applied, any address takes clients from this machine's network address too.
TEST(ShareWindowTest, AnyAddressIsToldOpenToTheNetworkAndTakesClientsFromIt) {
    PanelRig rig;
    ShareWindowOf w(rig);
    const std::pair<QString, bool> typed[] = {
        {"127.0.0.1", false}, {"localhost", false}, {"::1", false},     {"0.0.0.0", true},
        {"::", true},         {"192.0.2.1", true},  {"radio.", false},
    };
    for (const auto& [address, open] : typed) {
        w.address().setEditText(address);
        EXPECT_EQ(w.warning().isVisible(), open) << address.toStdString();
    }
    EXPECT_EQ(w.warning().text(), "Open to the network: any program on it can change the radio.");

    const int any = w.address().findData(QStringLiteral("0.0.0.0"));
    ASSERT_EQ(any, w.address().count() - 1);
    EXPECT_EQ(w.address().itemData(0).toString(), "127.0.0.1");
    w.address().setCurrentIndex(any);
    EXPECT_TRUE(w.warning().isVisible());
    w.shared().setChecked(true);
    const quint16 port = FreePort();
    w.port().setValue(port);
    RadioSharing& sharing = *rig.program().sharing;
    EXPECT_EQ(w.apply([&] { return sharing.isListening(); }), "");
    EXPECT_EQ(sharing.address().text(), QStringLiteral("0.0.0.0:%1").arg(port));
    EXPECT_TRUE(rig.program().main().StatusLine().findChild<QLabel*>("Sharing")->toolTip().contains(
        "open to the network: any program on it can change the radio"));

    const QHostAddress from = NetworkAddress().value_or(QHostAddress(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(from, port);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    const QString row = QStringLiteral("%1:%2").arg(from.toString()).arg(client.localPort());
    ProgramRig::waitFor([&] { return w.clients() == QStringList{row}; });
    EXPECT_EQ(w.clients(), QStringList{row});
}

// Withdrawing the clients' keying lets a client holding the transmitter go at once, and the next
// client's PTT is refused.
TEST(ShareWindowTest, ClientsMayNoLongerKeyDropsDtrAtOnce) {
    ShareRig rig;
    rig.program().settings.values().setValue(RadioSharing::kDtrForPttKey, true);
    RawClient client(rig.port());
    EXPECT_EQ(client.ask("T 1"), "RPRT 0\n");
    ASSERT_TRUE(rig.rig.port->dtr());
    ShareWindowOf w(rig);
    EXPECT_TRUE(w.mayKey().isChecked());
    w.mayKey().setChecked(false);
    w.click("ApplyButton");
    EXPECT_FALSE(rig.rig.port->dtr());
    EXPECT_FALSE(rig.program().settings.values().value(RadioSharing::kDtrForPttKey).toBool());
    EXPECT_EQ(client.ask("T 1"), "RPRT -11\n");
    EXPECT_EQ(w.clients(), QStringList{ClientText(client)});  // still connected
}

// Shared off in the window, the clients go and the address chosen is kept: the menu's toggle shares
// there next. Cancel changes nothing.
TEST(ShareWindowTest, SharedOffTheClientsGoAndTheMenuSharesWhereTheWindowSaid) {
    ShareRig rig;
    RawClient client(rig.port());
    const quint16 next = FreePort();
    {
        ShareWindowOf w(rig);
        w.port().setValue(next);
        w.shared().setChecked(false);
        w.click("CancelButton");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.window, nullptr);
    }
    EXPECT_TRUE(rig.sharing().isListening());
    EXPECT_EQ(client.ask("f"), "14195000\n");

    ShareWindowOf w(rig);
    w.port().setValue(next);
    w.shared().setChecked(false);
    w.click("OkButton");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.window, nullptr);
    EXPECT_FALSE(rig.sharing().on());
    ProgramRig::waitFor([&client] { return client.socket.state() == QAbstractSocket::UnconnectedState; });
    EXPECT_EQ(client.socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(rig.program().settings.values().value(RadioSharing::kEnabledKey).toBool());

    rig.program().main().item("ShareRadio")->trigger();
    ProgramRig::waitFor([&rig] { return rig.sharing().isListening(); });
    EXPECT_EQ(rig.sharing().address().text(), QStringLiteral("127.0.0.1:%1").arg(next));
}

}  // namespace
