// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's page in a real browser (headless Chromium through chromedriver), served by the
// whole program against the simulated radio, its DTR recorded: what an operator away from the radio
// does with it, and what keeps the radio safe when the page or the network goes.
#include "BrowserDriver.h"
#include "ProgramRig.h"
#include "SoundSupport.h"
#include "TonePlayer.h"
#include "web/RemoteAccess.h"
#include "web/WebPassphrase.h"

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

// The whole program against the simulated radio, its DTR recorded, with the remote station open as the
// operator's window opens it, at `address` on a free port (TLS beyond the loopback address): the
// passphrase kept, remote transmit allowed.
class RemoteRig : public ProgramRig {
public:
    explicit RemoteRig(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost)) {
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

// The strongest frequency the page's audio analyser hears, once it is within 25 Hz of `hz` and strong
// (4096 points at 48 kHz: 11.7 Hz a bin).
double HeardNear(BrowserDriver& page, double hz) {
    return page
        .waitFor(QStringLiteral(
                     "(() => { const a = TavikPage.station.player.analyser; if (!a) return null;"
                     " const l = new Float32Array(a.frequencyBinCount); a.getFloatFrequencyData(l);"
                     " let b = 1; for (let i = 1; i < l.length; ++i) if (l[i] > l[b]) b = i;"
                     " const hz = b * a.context.sampleRate / a.fftSize;"
                     " return l[b] > -60 && Math.abs(hz - %1) < 25 && hz; })()")
                     .arg(hz))
        .toDouble();
}

TEST(RemoteBrowserTest, TheScopesRowsArriveAndAToneInTheSinkIsHeardInThePage) {
    RemoteRig rig;
    const TonePlayer tone(1000, 48000, 8000, 8000);
    ASSERT_TRUE(tone.playing()) << tone.error();
    Page page(rig.url, "garden");
    ASSERT_TRUE(page.login.value("ok").toBool());
    page.waitFor("Number(document.getElementById('waterfall').dataset.rows) >= 5");
    EXPECT_NEAR(HeardNear(page, 1000), 1000, 25);
    EXPECT_TRUE(page.waitFor("/^Delay: \\d+ ms$/.test(document.getElementById('delay').textContent)").toBool());
}

// The browser's microphone plays a 1500 Hz tone. Keyed, it goes into the radio's audio input, the
// suite's sink, whose monitor the station hears: the page then hears its own microphone.
TEST(RemoteBrowserTest, TheMicrophoneReachesTheRadiosInputWhilePttIsHeld) {
    RemoteRig rig;
    const QString microphone = rig.path(QStringLiteral("microphone.wav"));
    ASSERT_TRUE(WriteToneWav(microphone, 1500, 10, 48000, 8000));
    BrowserDriver page;
    page.must(QStringLiteral("open %1 1280 800 microphone=%2").arg(rig.url, microphone));
    page.must(QStringLiteral("login %1 garden").arg(BrowserDriver::quoted(kPassphrase)));
    page.waitFor("!document.getElementById('ptt').disabled");
    page.must("click microphone");
    page.waitFor("TavikPage.station.microphone.stream !== null");
    page.must("hold ptt");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.port->dtr(); }));
    EXPECT_NEAR(HeardNear(page, 1500), 1500, 25);
    page.must("release ptt");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.port->dtr(); }));
}

TEST(RemoteBrowserTest, TheSpaceBarHoldsPttAndItsReleaseLetsGo) {
    RemoteRig rig;
    Page page(rig.url, "garden");
    ASSERT_TRUE(page.login.value("ok").toBool());
    page.waitFor("!document.getElementById('ptt').disabled");
    page.must("press Space");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.port->dtr(); }));
    EXPECT_TRUE(page.waitFor("document.getElementById('control-line').textContent.endsWith('you hold PTT')").toBool());
    page.must("lift Space");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.port->dtr(); }));
}

// The ways an operator's page lets PTT go without its button: hidden behind another tab (still
// connected), closed as its window closes, or its browser killed (no goodbye).
class PageLeft : public ::testing::TestWithParam<const char*> {};

TEST_P(PageLeft, DropsTheTransmitterItKeyed) {
    RemoteRig rig;
    Page page(rig.url, "garden");
    ASSERT_TRUE(page.login.value("ok").toBool());
    WaitLinked(page);
    page.waitFor("!document.getElementById('ptt').disabled");
    page.must("hold ptt");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.port->dtr(); }));
    const auto left = std::chrono::steady_clock::now();
    page.must(GetParam());
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.port->dtr(); }));
    const auto dropped = rig.port->changes().back().at;
    std::printf("DTR dropped %.0f ms after the page was left (%s)\n",
                std::chrono::duration<double, std::milli>(dropped - left).count(), GetParam());
    if (std::string(GetParam()) == "hide") {
        EXPECT_EQ(rig.remote().clients().size(), 1U);
    }
}

INSTANTIATE_TEST_SUITE_P(RemoteBrowserTest, PageLeft, ::testing::Values("hide", "close", "kill"));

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
    RemoteRig rig(*address);
    BrowserDriver page;
    page.must(QStringLiteral("open %1 1280 800 insecure").arg(rig.url));
    const QString fingerprint = page.must("certificate").value("fingerprint").toString();
    EXPECT_EQ(fingerprint, rig.remote().fingerprint());
    EXPECT_FALSE(fingerprint.isEmpty());
    page.must(QStringLiteral("login %1 garden").arg(BrowserDriver::quoted(kPassphrase)));
}

}  // namespace
