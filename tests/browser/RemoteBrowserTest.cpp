// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's page in a real browser (headless Chromium through chromedriver), served by the
// whole program against the simulated radio, its DTR recorded: what an operator away from the radio
// does with it, and what keeps the radio safe when the page or the network goes.
#include "BrowserDriver.h"
#include "ProgramRig.h"
#include "TonePlayer.h"
#include "platform/Clock.h"
#include "spectrum/ModelScopeRadio.h"
#include "web/RemoteAccess.h"
#include "web/RemoteMedia.h"
#include "web/RemoteStation.h"
#include "web/WebPassphrase.h"
#include "web/WebServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

constexpr char kPassphrase[] = "garden shed antenna 42";

quint16 FreePort(const QHostAddress& address) {
    QTcpServer server;
    server.listen(address, 0);
    return server.serverPort();
}

const QString& PassphraseHash() {
    static const QString hash = HashPassphrase(QString::fromLatin1(kPassphrase)).value_or(QString());
    return hash;
}

// The whole program against the simulated radio, with the remote station open as the operator's window
// opens it, at `address` on a free port (TLS beyond the loopback address): the passphrase kept, remote
// transmit allowed.
class AccessRig : public ProgramRig {
public:
    explicit AccessRig(const QHostAddress& address) {
        program->settings.values().setValue(RemoteAccess::kPassphraseKey, PassphraseHash());
        startUp();
        std::optional<QString> failure;
        bool done = false;
        remote().apply({true, {address, FreePort(address)}, true, std::chrono::seconds(180)},
                       [&](const std::optional<QString>& outcome) {
                           failure = outcome;
                           done = true;
                       });
        waitFor([&] { return done; });
        EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
        waitFor([&] { return remote().isListening(); });
        url = remote().url();
    }

    RemoteAccess& remote() { return *program->remote; }

    QString url;
};

// The whole program against the simulated radio, its DTR recorded, with the remote station's server,
// the station and its media on the program's own model, link, transmitter holder, configuration and
// sound input, open on a free port of the loopback address; remote transmit allowed.
class RemoteRig : public ProgramRig {
public:
    RemoteRig() {
        startUp();
        station = std::make_unique<RemoteStation>(server, program->model, program->link, *program->transmitter,
                                                  program->configuration);
        station->setMayTransmit(true);
        media = std::make_unique<RemoteMedia>(RemoteMediaParts{
            std::make_unique<ModelScopeRadio>(program->model, program->link), *program->waveIn, program->settings.values()});
        media->serve(*station, [](const QString&) {});
        QObject::connect(&server, &WebServer::listening, &server, [this](const ShareAddress&, const QString& at) { url = at; });
        server.start({{QHostAddress(QHostAddress::LocalHost), 0}, QStringLiteral(TAVIK_WEB_FOLDER), PassphraseHash(), false, {}, {}});
        waitFor([this] { return !url.isEmpty(); });
    }
    ~RemoteRig() {
        station->setMedia(nullptr);
        media.reset();
        station.reset();
    }

    Clock clock;
    WebServer server{clock};
    std::unique_ptr<RemoteStation> station;
    std::unique_ptr<RemoteMedia> media;
    QString url;
};

// A browser on the rig's page, logged in (or refused) as `name`.
struct Page : BrowserDriver {
    Page(const QString& url, const QString& name, const QString& size = QStringLiteral("1280 800")) {
        must(QStringLiteral("open %1 %2 insecure").arg(url, size));
        login = ask(QStringLiteral("login %1 %2").arg(quoted(kPassphrase), quoted(name)));
    }
    QJsonObject login;
};

// The page once the station has told it the radio's state.
void WaitLinked(Page& page) {
    page.waitFor(QStringLiteral("TavikPage.station.state && TavikPage.station.state.linked"));
}

bool HasCommand(const std::vector<std::string>& sent, const std::string& command) {
    return std::find(sent.begin(), sent.end(), command) != sent.end();
}

TEST(RemoteBrowserTest, ThePageTunesTheRadioByItsDigitsAndFollowsItsFrontPanel) {
    RemoteRig rig;
    Page page(rig.url, "garden");
    ASSERT_TRUE(page.login.value("ok").toBool()) << page.login.value("error").toString().toStdString();
    WaitLinked(page);
    EXPECT_EQ(page.waitFor("document.getElementById('vfo-A').dataset.frequency").toString(), "14195000");
    EXPECT_EQ(page.waitFor("document.getElementById('control-line').textContent").toString(), "You have control");

    // One notch up over the kHz digit of VFO A, then the arrow keys on the 100 Hz digit.
    rig.clearLog();
    page.must("wheel A 3 up");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.sim.state().freqA == 14196000; }));
    EXPECT_TRUE(HasCommand(rig.sent(), "FA00014196000;"));
    page.must("key \"#vfo-A .digit[data-place='2']\" Down Left Up");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.sim.state().freqA == 14196900; }));

    // The radio's own panel: the page follows what the program reads.
    rig.sim.frontPanel("vfoa 7074000");
    rig.sim.frontPanel("mode lsb");
    EXPECT_EQ(page.waitFor("document.getElementById('vfo-A').dataset.frequency === '7074000' &&"
                           " document.querySelector('#modes .chosen').textContent").toString(), "LSB");

    // The memory channels listed, and one recalled.
    page.must("click list-memories");
    page.waitFor("document.querySelectorAll('#memory-table tbody tr').length === 100");
    page.must("click \"#memory-table tbody tr:nth-child(8) button\"");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.sim.state().channel == 7; }));
    page.waitFor("TavikPage.station.state.channel === '07'");
}

TEST(RemoteBrowserTest, TheScopesRowsArriveAndAToneInTheSinkIsHeardInThePage) {
    RemoteRig rig;
    const TonePlayer tone(1000, 48000, 8000, 8000);
    ASSERT_TRUE(tone.playing()) << tone.error();
    Page page(rig.url, "garden");
    ASSERT_TRUE(page.login.value("ok").toBool());
    page.waitFor("Number(document.getElementById('waterfall').dataset.rows) >= 5");
    // The analyser's strongest bin within a bin or two of the tone (4096 points at 48 kHz: 11.7 Hz each).
    const QJsonValue peak = page.waitFor(
        "(() => { const a = TavikPage.station.player.analyser; if (!a) return null;"
        " const l = new Float32Array(a.frequencyBinCount); a.getFloatFrequencyData(l);"
        " let b = 1; for (let i = 1; i < l.length; ++i) if (l[i] > l[b]) b = i;"
        " const hz = b * a.context.sampleRate / a.fftSize;"
        " return l[b] > -60 && Math.abs(hz - 1000) < 25 && hz; })()");
    EXPECT_NEAR(peak.toDouble(), 1000, 25);
}

// The ways a page goes while it holds PTT: closed as its window closes, or its browser killed.
class PageGone : public ::testing::TestWithParam<const char*> {};

TEST_P(PageGone, DropsTheTransmitterItKeyed) {
    RemoteRig rig;
    Page page(rig.url, "garden");
    ASSERT_TRUE(page.login.value("ok").toBool());
    WaitLinked(page);
    page.waitFor("!document.getElementById('ptt').disabled");
    page.must("hold ptt");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.port->dtr(); }));
    const auto gone = std::chrono::steady_clock::now();
    page.must(GetParam());
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.port->dtr(); }));
    const auto dropped = rig.port->changes().back().at;
    std::printf("DTR dropped %.0f ms after the page went (%s)\n",
                std::chrono::duration<double, std::milli>(dropped - gone).count(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(RemoteBrowserTest, PageGone, ::testing::Values("close", "kill"));

TEST(RemoteBrowserTest, ASecondClientWatchesWithoutControl) {
    RemoteRig rig;
    Page first(rig.url, "garden");
    ASSERT_TRUE(first.login.value("ok").toBool());
    first.waitFor("document.getElementById('control-line').textContent === 'You have control'");
    Page second(rig.url, "kitchen", "390 844");
    ASSERT_TRUE(second.login.value("ok").toBool());
    WaitLinked(second);
    EXPECT_EQ(second.waitFor("document.getElementById('control-line').textContent.includes('garden') &&"
                             " document.getElementById('control-line').textContent").toString(),
              "garden has control: you are watching");
    EXPECT_TRUE(second.must("eval document.getElementById('ptt').disabled").value("value").toBool());
    EXPECT_TRUE(second.must("eval document.getElementById('take-control').hidden").value("value").toBool());

    // The watcher's wheel tunes nothing; what the one with control tunes shows on both.
    rig.clearLog();
    second.must("wheel A 3 up");
    first.must("wheel A 4 up");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.sim.state().freqA == 14205000; }));
    second.waitFor("document.getElementById('vfo-A').dataset.frequency === '14205000'");
    for (const std::string& command : rig.sent()) {
        EXPECT_NE(command, "FA00014196000;");
    }
}

// One of this machine's own addresses beyond loopback.
std::optional<QHostAddress> NonLoopbackAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return address;
        }
    }
    return std::nullopt;
}

// A dummy interface of the test's own with an address of its own, as root, removed when it ends.
class DummyInterface {
public:
    DummyInterface() {
        if (geteuid() == 0 && run({"link", "add", kName, "type", "dummy"}) &&
            run({"addr", "add", "10.213.77.1/32", "dev", kName}) && run({"link", "set", kName, "up"})) {
            address = QHostAddress(QStringLiteral("10.213.77.1"));
        }
    }
    ~DummyInterface() { run({"link", "delete", kName}); }

    std::optional<QHostAddress> address;

private:
    static constexpr const char* kName = "tavikweb0";
    static bool run(const QStringList& arguments) {
        QProcess ip;
        ip.start(QStringLiteral("ip"), arguments);
        return ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
    }
};

TEST(RemoteBrowserTest, OverTlsTheBrowserIsGivenTheCertificateTheProgramShows) {
    std::optional<DummyInterface> dummy;
    std::optional<QHostAddress> address = NonLoopbackAddress();
    if (!address) {
        dummy.emplace();
        address = dummy->address;
    }
    if (!address) {
        GTEST_SKIP() << "this machine has no address beyond loopback, and the test may not add one";
    }
    AccessRig rig(*address);
    BrowserDriver page;
    page.must(QStringLiteral("open %1 1280 800 insecure").arg(rig.url));
    const QString fingerprint = page.must("certificate").value("fingerprint").toString();
    EXPECT_EQ(fingerprint, rig.remote().fingerprint());
    EXPECT_FALSE(fingerprint.isEmpty());
    page.must(QStringLiteral("login %1 garden").arg(BrowserDriver::quoted(kPassphrase)));
}

}  // namespace
