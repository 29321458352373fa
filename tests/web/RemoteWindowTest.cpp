// SPDX-License-Identifier: GPL-3.0-or-later
// The Remote station window: the whole program on the simulated radio, the window opened from the Radio
// menu, real listeners holding ports, the settings file on disk across a restart.
#include "LinkStatusLine.h"
#include "RemoteRig.h"

#include "web/WebCertificate.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using Menu = TavikWindow::Menu;

const QString kPassphrase = QStringLiteral("correct horse battery staple");

QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The new item comes after the sharing's two, so every index the menu had stays; it opens the window
// at the defaults, and its check says whether the station is open whatever the click made of it.
TEST(RemoteWindowTest, TheItemOpensTheWindowAtTheDefaultsAndItsCheckFollowsTheStation) {
    RemoteRig rig(QString{});
    TavikWindow& main = rig.program().main();
    EXPECT_EQ(main.item(Menu::Radio, 9), main.item("ShareRadio"));
    EXPECT_EQ(main.item(Menu::Radio, 10)->text(), "S&hare the radio...");
    QAction* item = main.item(Menu::Radio, kRemoteItem);
    EXPECT_EQ(item->text(), "R&emote station...");
    RemoteWindowOf w(rig);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(w.window->windowTitle(), "Remote station");
    EXPECT_EQ(w.fields(), "0 127.0.0.1 (this computer only) 8073 [] [] 0 3");
    EXPECT_FALSE(w.label("Warning").isVisible());
    EXPECT_EQ(w.label("PassphraseState").text(),
              "No passphrase is set: type one twice and Set. The station opens only with one.");
    EXPECT_EQ(w.label("State").text(), "Not open now.");
    EXPECT_EQ(w.passphrase().echoMode(), QLineEdit::Password);

    rig.program().settings.values().setValue(RemoteAccess::kPassphraseKey, HashPassphrase(kPassphrase).value());
    rig.program().remote->start({QHostAddress(QHostAddress::LocalHost), FreePort()});
    ProgramRig::waitFor([&] { return rig.program().remote->isListening(); });
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
}

// With no passphrase the station stays closed and says how to set one: in the window that asked, or in
// a box when the settings open it at start-up.
TEST(RemoteWindowTest, WithoutAPassphraseTheStationStaysClosedAndSaysHowToSetOne) {
    const QString told = "Set a passphrase first: Radio > Remote station..., or tavik --web-passphrase";
    RemoteRig rig(QString{});
    RemoteWindowOf w(rig);
    w.on().setChecked(true);
    w.port().setValue(FreePort());
    const QStringList boxes = rig.messages();
    EXPECT_EQ(w.press("ApplyButton", [] { return false; }), told);
    EXPECT_EQ(rig.messages(), boxes);
    EXPECT_FALSE(rig.remote().on());
    EXPECT_FALSE(rig.settings().value(RemoteAccess::kEnabledKey).toBool());
    w.window->close();

    rig.settings().setValue(RemoteAccess::kEnabledKey, true);
    rig.remote().StartRemote(std::nullopt);
    ProgramRig::waitFor([&] { return rig.messages().size() > boxes.size(); });
    EXPECT_EQ(rig.messages().mid(boxes.size()), QStringList{told});
    EXPECT_EQ(rig.rig.dialogs->titles().constLast(), "Remote station");
    EXPECT_FALSE(rig.remote().on());
}

// The passphrase is typed twice; what does not match is told and nothing is set. OK with it typed sets
// it first and then opens the station: the settings file holds only the slow hash, which verifies.
TEST(RemoteWindowTest, ThePassphraseIsKeptOnlyAsAHashThatVerifies) {
    RemoteRig rig(QString{});
    RemoteWindowOf w(rig);
    const std::pair<QString, QString> wrong[] = {{"abc", "abd"}, {"abc", ""}, {"", "abc"}};
    for (const auto& [first, second] : wrong) {
        w.typePassphrase(first, second);
        EXPECT_EQ(w.press("SetButton", [] { return false; }), "The two passphrases differ; type it again in both.");
        EXPECT_EQ(w.passphrase().text(), first);
        EXPECT_FALSE(rig.remote().hasPassphrase());
    }
    w.typePassphrase({}, {});
    EXPECT_EQ(w.press("SetButton", [] { return false; }), "Type the new passphrase in both fields first.");

    w.typePassphrase(kPassphrase, kPassphrase);
    w.on().setChecked(true);
    const quint16 port = FreePort();
    w.port().setValue(port);
    w.click("OkButton");
    ProgramRig::waitFor([&] { return w.window == nullptr || !w.label("Problem").text().isEmpty(); });
    ASSERT_EQ(w.window, nullptr) << w.label("Problem").text().toStdString();
    EXPECT_TRUE(rig.remote().isListening());
    const QString hash = rig.settings().value(RemoteAccess::kPassphraseKey).toString();
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_TRUE(PassphraseMatches(hash, kPassphrase));
    EXPECT_FALSE(PassphraseMatches(hash, kPassphrase + "!"));
    rig.program().settings.flush();
    const QByteArray file = FileText(rig.program().settings.fileName());
    EXPECT_TRUE(file.contains("$argon2id$"));
    EXPECT_FALSE(file.contains("horse"));

    RemoteWindowOf again(rig);
    EXPECT_EQ(again.fields(), QStringLiteral("1 127.0.0.1 (this computer only) %1 [] [] 0 3").arg(port));
    EXPECT_EQ(again.label("PassphraseState").text(), "A passphrase is set. Type a new one twice and Set to change it.");
}

// A port really held by another listener is told in the window, not in a box: nothing opens or is kept
// and the fields stay as typed. Another port then, with OK: open there, the whole choice kept in the
// settings, the window closed, the menu's item checked and the status line saying so.
TEST(RemoteWindowTest, APortInUseIsToldInTheWindowAndOkOpensOnceAnotherIsChosen) {
    RemoteRig rig;
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    RemoteWindowOf w(rig);
    w.on().setChecked(true);
    w.port().setValue(holder.serverPort());
    w.mayTransmit().setChecked(true);
    w.timeout().setValue(5);
    const QString typed = w.fields();
    const QStringList boxes = rig.messages();
    const QString told = w.press("ApplyButton", [&] { return rig.remote().isListening(); });
    EXPECT_EQ(told, QStringLiteral("The remote station cannot listen on 127.0.0.1:%1: the port is in use (another Tavik may listen there).")
                        .arg(holder.serverPort()));
    EXPECT_EQ(rig.messages(), boxes);
    EXPECT_FALSE(rig.remote().on());
    EXPECT_EQ(w.fields(), typed);
    EXPECT_FALSE(rig.settings().value(RemoteAccess::kEnabledKey).toBool());

    const quint16 free = FreePort();
    w.port().setValue(free);
    w.click("OkButton");
    ProgramRig::waitFor([&] { return w.window == nullptr; });
    EXPECT_TRUE(rig.remote().isListening());
    const QString where = QStringLiteral("127.0.0.1:%1").arg(free);
    EXPECT_EQ(rig.settings().value(RemoteAccess::kEnabledKey).toBool(), true);
    EXPECT_EQ(rig.settings().value(RemoteAccess::kAddressKey).toString(), where);
    EXPECT_EQ(rig.settings().value(RemoteAccess::kMayTransmitKey).toBool(), true);
    EXPECT_EQ(rig.settings().value(RemoteAccess::kTransmitTimeoutKey).toInt(), 300);
    EXPECT_TRUE(rig.program().main().item(Menu::Radio, kRemoteItem)->isChecked());
    LinkStatusLine& line = rig.program().main().StatusLine();
    EXPECT_EQ(line.remoteText(), "Remote: 0 clients");
    EXPECT_TRUE(line.findChild<QLabel*>("Remote")->toolTip().contains(QStringLiteral("http://%1/").arg(where)));
}

// What the window chose is what the next run opens, and shows.
TEST(RemoteWindowTest, TheChoiceIsKeptAcrossARestart) {
    RemoteRig rig;
    const quint16 port = FreePort();
    {
        RemoteWindowOf w(rig);
        w.on().setChecked(true);
        w.port().setValue(port);
        w.mayTransmit().setChecked(true);
        w.timeout().setValue(1.5);
        EXPECT_EQ(w.press("ApplyButton", [&] { return rig.remote().isListening(); }), "");
    }
    const QString hash = rig.settings().value(RemoteAccess::kPassphraseKey).toString();
    rig.rig.restart();
    rig.rig.startUp();
    EXPECT_FALSE(rig.remote().on());
    rig.remote().StartRemote(std::nullopt);
    ProgramRig::waitFor([&] { return rig.remote().isListening(); });
    EXPECT_EQ(rig.remote().address().text(), QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_EQ(rig.settings().value(RemoteAccess::kPassphraseKey).toString(), hash);
    RemoteWindowOf w(rig);
    EXPECT_EQ(w.fields(), QStringLiteral("1 127.0.0.1 (this computer only) %1 [] [] 1 1.5").arg(port));
}

// The command line's address is for this run only: the settings keep what the window chose.
TEST(RemoteWindowTest, TheCommandLinesAddressIsNotKept) {
    RemoteRig rig;
    const quint16 port = FreePort();
    rig.remote().StartRemote(ShareAddress{QHostAddress(QHostAddress::LocalHost), port});
    ProgramRig::waitFor([&] { return rig.remote().isListening(); });
    EXPECT_EQ(rig.remote().url(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_FALSE(rig.settings().contains(RemoteAccess::kEnabledKey));
    EXPECT_FALSE(rig.settings().contains(RemoteAccess::kAddressKey));
}

// Beyond the loopback address the station speaks TLS with a certificate made in the working folder on
// first use, and the window shows its fingerprint and the https URL; the warning says it is open.
TEST(RemoteWindowTest, BeyondLoopbackTheWindowShowsTheCertificatesFingerprint) {
    RemoteRig rig;
    RemoteWindowOf w(rig);
    w.address().setEditText("0.0.0.0");
    EXPECT_TRUE(w.label("Warning").isVisible());
    w.on().setChecked(true);
    const quint16 port = FreePort();
    w.port().setValue(port);
    EXPECT_EQ(w.press("ApplyButton", [&] { return rig.remote().isListening(); }), "");
    EXPECT_EQ(w.label("Url").text(), QStringLiteral("https://0.0.0.0:%1/").arg(port));
    EXPECT_EQ(w.label("Fingerprint").text(), rig.remote().fingerprint());
    EXPECT_FALSE(rig.remote().fingerprint().isEmpty());
    EXPECT_TRUE(w.label("Fingerprint").textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(QFile::exists(rig.rig.path(RemoteAccess::kOwnCertificate)));
    EXPECT_TRUE(QFile::exists(rig.rig.path(RemoteAccess::kOwnKey)));
}

// Certificate files the settings name are used as they are, and never made in their place when missing.
TEST(RemoteWindowTest, TheOperatorsNamedCertificateIsUsedAndNeverMade) {
    RemoteRig rig;
    const QString certificate = rig.rig.path("mine/station.crt");
    const QString key = rig.rig.path("mine/station.key");
    rig.settings().setValue(RemoteAccess::kCertificateKey, certificate);
    rig.settings().setValue(RemoteAccess::kKeyKey, key);
    RemoteWindowOf w(rig);
    w.address().setEditText("0.0.0.0");
    w.on().setChecked(true);
    w.port().setValue(FreePort());
    EXPECT_EQ(w.press("ApplyButton", [&] { return rig.remote().isListening(); }),
              QStringLiteral("The remote station cannot listen on 0.0.0.0:%1 over HTTPS. The certificate file %2 that "
                             "the settings name does not exist.")
                  .arg(w.port().value())
                  .arg(certificate));
    EXPECT_FALSE(QFile::exists(certificate));
    EXPECT_FALSE(QFile::exists(rig.rig.path(RemoteAccess::kOwnCertificate)));

    ASSERT_TRUE(QDir().mkpath(rig.rig.path("mine")));
    const auto made = EnsureCertificate(certificate, key, QHostAddress(QHostAddress::AnyIPv4));
    ASSERT_TRUE(std::holds_alternative<WebCertificate>(made)) << std::get<QString>(made).toStdString();
    EXPECT_EQ(w.press("ApplyButton", [&] { return rig.remote().isListening(); }), "");
    EXPECT_EQ(w.label("Fingerprint").text(), std::get<WebCertificate>(made).fingerprint);
    EXPECT_FALSE(QFile::exists(rig.rig.path(RemoteAccess::kOwnCertificate)));
}

}  // namespace
