// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing the radio: Hamlib's rigctl and raw clients against the whole program on the simulated
// radio, what reaches the radio, what the open panels then show, and what is refused.
#include "DurationsForTest.h"
#include "LinkStatusLine.h"
#include "ShareRig.h"
#include "TavikWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "share/RigctlServer.h"
#include "share/TransmitterHolder.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTcpServer>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

bool Sent(const Strings& sent, const std::string& command) {
    return Count(sent, command) > 0;
}

// Whether any command chose the radio's receive or transmit VFO.
bool SwitchesVfo(const Strings& sent) {
    return std::any_of(sent.begin(), sent.end(), [](const std::string& command) {
        return command.starts_with("FR") || command.starts_with("FT");
    });
}

// What rigctl printed for the commands it read from its standard input: the command and its first
// value on one line, each further value on a line of its own; blank lines dropped.
QStringList Printed(const QString& output) {
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SharingTest, RigctlReadsAndSetsFrequencyModeVfoAndSplitAndTheOpenPanelsFollow) {
    ShareRig rig;
    VfoWindow& vfoA = rig.open<VfoWindow>(VfoWindow::kVfoAName);
    ModesWindow& modes = rig.open<ModesWindow>();
    RxTxWindow& rxtx = rig.open<RxTxWindow>();
    rig.settle();

    // rigctl names the VFO each command addresses (currVFO: the one in use).
    EXPECT_EQ(rig.rigctl({"f", "currVFO", "m", "currVFO", "v", "s", "currVFO"}), "14195000\nUSB\n0\nVFOA\n0\nVFOA\n");

    rig.clearLog();
    rig.rigctl({"F", "currVFO", "7074000", "M", "currVFO", "LSB", "2400"});
    const Strings set = rig.sent();
    EXPECT_TRUE(Sent(set, "FA00007074000;"));
    EXPECT_TRUE(Sent(set, "MD1;"));
    rig.poll();
    EXPECT_EQ(control<QComboBox>(vfoA, "Frequency").currentText(), "7,074,000");
    EXPECT_TRUE(control<QRadioButton>(modes, "LSB").isChecked());

    rig.clearLog();
    rig.rigctl({"V", "VFOB"});
    EXPECT_TRUE(Sent(rig.sent(), "FR1;"));
    EXPECT_EQ(rig.sim().state().rxSource, 1);
    rig.poll();
    EXPECT_TRUE(control<QRadioButton>(rxtx, "RXVFOB").isChecked());

    // Split: receive on B, transmit on A, and A's frequency set as the transmit frequency.
    rig.clearLog();
    rig.rigctl({"S", "currVFO", "1", "VFOA", "I", "currVFO", "7010000"});
    EXPECT_TRUE(Sent(rig.sent(), "FT0;"));
    EXPECT_TRUE(Sent(rig.sent(), "FA00007010000;"));
    EXPECT_EQ(rig.sim().state().rxSource, 1);
    EXPECT_EQ(rig.sim().state().txSource, 0);
    rig.clearLog();
    EXPECT_EQ(rig.rigctl({"s", "currVFO", "i", "currVFO", "f", "currVFO"}), "1\nVFOA\n7010000\n7050000\n");
    // rigctl reads both VFOs when it connects, each by name: the radio's VFOs and split stay.
    EXPECT_FALSE(SwitchesVfo(rig.sent()));
    EXPECT_EQ(rig.sim().state().rxSource, 1);
    EXPECT_EQ(rig.sim().state().txSource, 0);
}

// Hamlib's clients read and set VFO B by its name while the radio receives on A: FB on the wire, and the
// radio's VFO never switched, neither when they connect nor when they read.
TEST(SharingTest, HamlibClientsWorkVfoBWithoutSwitchingTheRadio) {
    ShareRig rig;
    rig.clearLog();
    EXPECT_EQ(rig.rigctl({"f", "VFOB", "F", "VFOB", "7030000", "f", "VFOB", "f", "VFOA"}),
              "7050000\n7030000\n14195000\n")
        << rig.lastErrors.toStdString();
    EXPECT_TRUE(Sent(rig.sent(), "FB00007030000;"));
    EXPECT_FALSE(SwitchesVfo(rig.sent()));

    rig.clearLog();
    QProcess client;
    client.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVIK_HAMLIB_VFO_B), QString::number(rig.port())});
    ASSERT_TRUE(ProgramRig::waitFor([&client] { return client.state() == QProcess::NotRunning; }, 60));
    EXPECT_EQ(QString::fromLatin1(client.readAllStandardOutput()), "7030000\n0\n7031000\n14195000\n0\nUSB\n")
        << client.readAllStandardError().toStdString();
    const Strings sent = rig.sent();
    EXPECT_FALSE(SwitchesVfo(sent));
    EXPECT_TRUE(Sent(sent, "FB00007031000;"));
    EXPECT_TRUE(Sent(sent, "MD2;"));  // PKTUSB is sent as USB
    const radiosim::RadioModel radio = rig.sim().state();
    EXPECT_EQ(radio.freqB, 7031000);
    EXPECT_EQ(radio.freqA, 14195000);
    EXPECT_EQ(radio.rxSource, 0);
    EXPECT_EQ(radio.txSource, 0);

    // Only an explicit choice of VFO changes the radio's.
    rig.clearLog();
    rig.rigctl({"V", "VFOB"});
    EXPECT_EQ(rig.sim().state().rxSource, 1);
}

// A set is one command on the wire, with nothing read before it once the VFO in use is known, and a
// read of one frequency is that VFO's read: 14 characters back instead of the status's 38.
TEST(SharingTest, ASetIsOneExchangeAndAFrequencyIsOneVfosRead) {
    ShareRig rig;
    rig.poll();
    RawClient client(rig.port());
    rig.clearLog();
    EXPECT_EQ(client.ask("F 7074000"), "RPRT 0\n");
    EXPECT_EQ(rig.sent(), Strings{"FA00007074000;"});
    EXPECT_EQ(client.ask("f"), "7074000\n");  // known from the set until the next reading
    EXPECT_EQ(client.ask("F VFOB 7030000"), "RPRT 0\n");
    EXPECT_EQ(client.ask("f VFOB"), "7030000\n");
    rig.rig.drain();
    EXPECT_EQ(rig.sent(), (Strings{"FA00007074000;", "FB00007030000;"}));

    // A second later nothing read is fresh: each read asks its own VFO, the status's VFO as last known.
    rig.program().clock.advance(1.5);
    rig.clearLog();
    EXPECT_EQ(client.ask("f"), "7074000\n");
    EXPECT_EQ(client.ask("f VFOB"), "7030000\n");
    EXPECT_EQ(client.ask("F 7075000"), "RPRT 0\n");
    EXPECT_EQ(rig.sent(), (Strings{"FA;", "FB;", "FA00007075000;"}));
}

// Data and teletype modes are set as the radio's modes, and read back as the radio has them.
TEST(SharingTest, DataAndTeletypeModesAreTheRadiosModes) {
    ShareRig rig;
    RawClient client(rig.port());
    const struct {
        const char* word;
        const char* command;
        const char* readBack;
    } rows[] = {
        {"PKTUSB", "MD2;", "USB"},
        {"PKTLSB", "MD1;", "LSB"},
        {"RTTY", "MD6;", "RTTY"},
        {"RTTYR", "MD9;", "RTTYR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        rig.clearLog();
        EXPECT_EQ(client.ask(QByteArray("M ") + row.word + " 0"), "RPRT 0\n");
        EXPECT_EQ(rig.sent().front(), row.command);
        rig.poll();
        EXPECT_EQ(client.ask("m", 2), QStringLiteral("%1\n0\n").arg(QLatin1String(row.readBack)));
    }
}

TEST(SharingTest, ALoggersScriptOfCallsGetsItsAnswers) {
    ShareRig rig;
    rig.sim().update([](radiosim::RadioModel& radio) { radio.sMeter = 20; });  // S9 + 20 dB
    // rigctl answers the passband of a mode it has just set from what it set.
    QFile script(QStringLiteral(TAVIK_LOGGER_SESSION));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QStringList printed = Printed(rig.rigctl({"-"}, script.readAll()));
    EXPECT_EQ(printed, (QStringList{"f currVFO 14195000",
                                    "m currVFO USB",
                                    "0",
                                    "s currVFO 0",
                                    "VFOA",
                                    "t currVFO 0",
                                    "F currVFO 14074000 ",
                                    "M currVFO USB 2400 ",
                                    "f currVFO 14074000",
                                    "m currVFO USB",
                                    "2400",
                                    "S currVFO 1 VFOB ",
                                    "I currVFO 14075500 ",
                                    "s currVFO 1",
                                    "VFOB",
                                    "i currVFO 14075500",
                                    "x currVFO USB",
                                    "0",
                                    "l currVFO STRENGTH 20",
                                    "J currVFO 120 ",
                                    "j currVFO 120",
                                    "S currVFO 0 VFOA ",
                                    "s currVFO 0",
                                    "VFOA",
                                    "t currVFO 0"}))
        << rig.lastErrors.toStdString();
    const radiosim::RadioModel radio = rig.sim().state();
    EXPECT_EQ(radio.freqA, 14074000);
    EXPECT_EQ(radio.freqB, 14075500);
    EXPECT_EQ(radio.ritOffset, 120);
    EXPECT_EQ(radio.txSource, 0);
}

// Each client's answers come to it, in the order it asked, while another asks at the same time.
TEST(SharingTest, TwoClientsAtOnceGetTheirOwnAnswers) {
    ShareRig rig;
    QByteArray first;
    QByteArray second;
    for (int i = 0; i < 20; ++i) {
        first += "f\n";
        second += "+m\n";
    }
    RawClient a(rig.port());
    RawClient b(rig.port());
    a.send(first);
    b.send(second);
    QString expectedA;
    QString expectedB;
    for (int i = 0; i < 20; ++i) {
        expectedA += "14195000\n";
        expectedB += "get_mode:\nMode: USB\nPassband: 0\nRPRT 0\n";
    }
    EXPECT_EQ(a.lines(20), expectedA);
    EXPECT_EQ(b.lines(80), expectedB);
    ProgramRig::waitFor([&rig] { return rig.sharing().statusText() == "Shared: 2 clients"; });

    // Two rigctl at once, one setting what the other reads. The reader sees VFO A before and after the
    // set, never VFO B: the setter, connecting, reads B by name instead of switching the radio to it.
    QProcess reader;
    QProcess setter;
    rig.startRigctl(reader, {"-"}, QByteArray("f currVFO\n").repeated(20));
    rig.startRigctl(setter, {"-"}, "F currVFO 7074000\nf currVFO\nM currVFO CW 0\nm currVFO\n");
    EXPECT_EQ(Printed(rig.output(setter)), (QStringList{"F currVFO 7074000 ", "f currVFO 7074000",
                                                        "M currVFO CW 0 ", "m currVFO CW", "0"}));
    for (const QString& line : Printed(rig.output(reader))) {
        EXPECT_TRUE(line == "f currVFO 14195000" || line == "f currVFO 7074000") << line.toStdString();
    }
}

TEST(SharingTest, TheExtendedResponseModeEchoesEachCommand) {
    ShareRig rig;
    RawClient client(rig.port());
    EXPECT_EQ(client.ask("+\\get_freq", 3), "get_freq:\nFrequency: 14195000\nRPRT 0\n");
    EXPECT_EQ(client.ask(";\\get_mode"), "get_mode:;Mode: USB;Passband: 0;RPRT 0\n");
    rig.clearLog();
    EXPECT_EQ(client.ask("|M CW 500"), "set_mode: CW 500|RPRT 0\n");
    EXPECT_EQ(rig.sent(), Strings{"MD3;"});
    EXPECT_EQ(client.ask("+V VFOC", 2), "set_vfo: VFOC\nRPRT -16\n");
    EXPECT_EQ(client.ask("f"), "14195000\n");  // the next line in the default mode
}

// The VFO check, the levels and the modes, answered as rigctld answers them.
TEST(SharingTest, TheServerTellsWhatTheRadioHas) {
    ShareRig rig;
    rig.sim().update([](radiosim::RadioModel& radio) { radio.sMeter = 14; });  // S9
    RawClient client(rig.port());
    EXPECT_EQ(client.ask("+\\chk_vfo", 3), "chk_vfo:\nChkVFO: 1\nRPRT 0\n");
    EXPECT_EQ(client.ask("l ?"), "STRENGTH \n");
    EXPECT_EQ(client.ask("+l VFOA STRENGTH", 3), "get_level: VFOA STRENGTH\n0\nRPRT 0\n");
    EXPECT_EQ(client.ask("\\get_modes", 2), "AM CW USB LSB RTTY FM CWR RTTYR PKTLSB PKTUSB \nBandwidths:\n");
}

// Bad lines are each answered with their code, the client stays connected, and the radio hears
// nothing of them: the status read after them is the only command on the wire.
TEST(SharingTest, BadInputIsRefusedAndNothingReachesTheRadio) {
    ShareRig rig;
    rig.clearLog();
    RawClient client(rig.port());
    const std::pair<QByteArray, QString> rows[] = {
        {QByteArray(1024 * 1024, 'F'), "RPRT -8\n"},
        {QByteArray("\x00\x01\xff\xfe garbage", 12), "RPRT -8\n"},
        {"\\set_antenna 2", "RPRT -4\n"},
        {"F 99999", "RPRT -1\n"},
        {"F 14074000 extra", "RPRT -1\n"},
        {"M PKTFM 0", "RPRT -1\n"},
        {"J 9000", "RPRT -1\n"},
        {"T 7", "RPRT -1\n"},
        {"\\set_powerstat 0", "RPRT -11\n"},
        {"l SWR", "RPRT -11\n"},
    };
    for (const auto& [line, answer] : rows) {
        EXPECT_EQ(client.ask(line), answer) << line.left(40).toStdString();
    }
    EXPECT_EQ(client.ask("v"), "VFOA\n");
    EXPECT_EQ(rig.sent(), Strings{"IF;"});

    // Half a command and a client gone before its answer leave the server serving the next.
    {
        RawClient half(rig.port());
        half.send("F 1407");
        RawClient gone(rig.port());
        gone.send("f\nm\n");
    }
    RawClient next(rig.port());
    EXPECT_EQ(next.ask("f"), "14195000\n");
    EXPECT_EQ(rig.sim().state().freqA, 14195000);
    ProgramRig::waitFor([&rig] { return rig.sharing().statusText() == "Shared: 2 clients"; });
}

// The Radio menu's last entry turns sharing on where the settings say and off again, letting every
// client go; the status line counts the clients meanwhile.
TEST(SharingTest, TheRadioMenuSharesAndTheStatusLineCountsTheClients) {
    PanelRig rig;
    quint16 port = 0;
    {
        QTcpServer probe;  // a port that is free now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    rig.program().settings.values().setValue(RadioSharing::kAddressKey,
                                             QStringLiteral("127.0.0.1:%1").arg(port));
    TavikWindow& main = rig.program().main();
    QAction& share = *main.item("ShareRadio");
    const LinkStatusLine& line = main.StatusLine();
    EXPECT_EQ(share.text(), "&Share the radio");
    EXPECT_EQ(line.sharingText(), "");

    share.trigger();
    ProgramRig::waitFor([&line] { return line.sharingText() == "Shared: 0 clients"; });
    EXPECT_TRUE(share.isChecked());
    RawClient client(port);
    ProgramRig::waitFor([&line] { return line.sharingText() == "Shared: 1 client"; });
    EXPECT_EQ(client.ask("f"), "14195000\n");

    share.trigger();
    EXPECT_FALSE(share.isChecked());
    EXPECT_EQ(line.sharingText(), "");
    ProgramRig::waitFor([&client] { return client.socket.state() == QAbstractSocket::UnconnectedState; });
}

TEST(SharingTest, TheRadioIsNotSharedUntilTheOperatorSharesIt) {
    PanelRig rig;
    RadioSharing& sharing = *rig.program().sharing;
    sharing.StartSharing(std::nullopt);
    EXPECT_FALSE(sharing.on());
    EXPECT_EQ(sharing.statusText(), "");
    EXPECT_FALSE(rig.program().settings.values().contains(RadioSharing::kEnabledKey));
    // Turned on, it listens on the loopback address and rigctld's port unless told otherwise.
    EXPECT_EQ(sharing.address().text(), "127.0.0.1:4532");
}

// The choice is kept: sharing starts again at the next start, where it listened.
TEST(SharingTest, TheChoiceIsKeptInTheSettings) {
    ShareRig rig;
    QSettings& settings = rig.program().settings.values();
    EXPECT_TRUE(settings.value(RadioSharing::kEnabledKey).toBool());
    EXPECT_EQ(settings.value(RadioSharing::kAddressKey).toString(), rig.sharing().address().text());
    EXPECT_FALSE(settings.value(RadioSharing::kDtrForPttKey).toBool());
    const QString kept = rig.sharing().address().text();
    rig.sharing().toggle();
    EXPECT_FALSE(rig.sharing().on());
    EXPECT_FALSE(settings.value(RadioSharing::kEnabledKey).toBool());

    // A start that finds it on shares again where it listened.
    settings.setValue(RadioSharing::kEnabledKey, true);
    rig.sharing().StartSharing(std::nullopt);
    ProgramRig::waitFor([&rig] { return rig.sharing().statusText().startsWith("Shared"); });
    EXPECT_EQ(rig.sharing().address().text(), kept);
}

// A second program sharing on the port the first listens on is told why, and stays as it was.
TEST(SharingTest, ABindThatFailsIsReportedAndChangesNothing) {
    ShareRig first;
    PanelRig second;
    RadioSharing& sharing = *second.program().sharing;
    sharing.start({QHostAddress(QHostAddress::LocalHost), first.port()});
    ProgramRig::waitFor([&second] { return !second.messages().isEmpty(); });
    EXPECT_FALSE(sharing.on());
    // The box points to where another port can be chosen.
    EXPECT_TRUE(second.messages().constLast().contains("the port is in use"))
        << second.messages().constLast().toStdString();
    EXPECT_TRUE(second.messages().constLast().endsWith("Choose another address or port in Radio > Share the radio..."))
        << second.messages().constLast().toStdString();
    EXPECT_FALSE(second.program().settings.values().contains(RadioSharing::kEnabledKey));
    RawClient client(first.port());
    EXPECT_EQ(client.ask("f"), "14195000\n");

    // An address that is not this machine's is refused by the system (192.0.2.1 is for documentation).
    sharing.start({QHostAddress(QStringLiteral("192.0.2.1")), ShareAddress::kDefaultPort});
    ProgramRig::waitFor([&second] { return second.messages().size() == 2; });
    EXPECT_EQ(second.messages().constLast(),
              "Tavik cannot share the radio on 192.0.2.1:4532: the address is not one of this machine's. "
              "Choose another address or port in Radio > Share the radio...");
    EXPECT_FALSE(sharing.on());
}

// PTT keys DTR only when the settings allow it, and a client that goes drops it at once.
TEST(SharingTest, PttKeysDtrWhenAllowedAndDropsItWhenTheClientGoes) {
    ShareRig rig;
    {
        RawClient client(rig.port());
        EXPECT_EQ(client.ask("T 1"), "RPRT -11\n");
    }
    EXPECT_FALSE(rig.rig.port->dtr());

    rig.program().settings.values().setValue(RadioSharing::kDtrForPttKey, true);
    {
        RawClient client(rig.port());
        EXPECT_EQ(client.ask("T 1"), "RPRT 0\n");
        EXPECT_TRUE(rig.rig.port->dtr());
        EXPECT_EQ(client.ask("t"), "1\n");
        RawClient other(rig.port());
        EXPECT_EQ(other.ask("T 1"), "RPRT -9\n");
    }
    ProgramRig::waitFor([&rig] { return !rig.rig.port->dtr(); });

    RawClient client(rig.port());
    EXPECT_EQ(client.ask("T 1"), "RPRT 0\n");
    EXPECT_EQ(client.ask("T 0"), "RPRT 0\n");
    EXPECT_FALSE(rig.rig.port->dtr());
}

// The program takes the transmitter back (the operator's click, a keyed voice message): the client is
// no longer told it holds it, and may key again.
TEST(SharingTest, ATransmitterTakenBackIsNoLongerTheClients) {
    ShareRig rig;
    rig.program().settings.values().setValue(RadioSharing::kDtrForPttKey, true);
    RawClient client(rig.port());
    EXPECT_EQ(client.ask("T 1"), "RPRT 0\n");
    EXPECT_EQ(rig.program().transmitter->holderText(), "rigctl client at 127.0.0.1");
    rig.program().transmitter->releaseAll();
    EXPECT_FALSE(rig.rig.port->dtr());
    EXPECT_EQ(client.ask("t"), "0\n");
    EXPECT_EQ(client.ask("T 1"), "RPRT 0\n");
    EXPECT_TRUE(rig.rig.port->dtr());
}

// Holding PTT and saying nothing for the silence limit drops DTR, and the client is told no more.
TEST(SharingTest, AClientThatFallsSilentWhileKeyedLosesDtr) {
    const DurationsForTest durations({.pttSilence = 300ms});
    ShareRig rig;
    rig.program().settings.values().setValue(RadioSharing::kDtrForPttKey, true);
    RawClient client(rig.port());
    const auto keyed = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ask("T 1"), "RPRT 0\n");
    ProgramRig::waitFor([&rig] { return !rig.rig.port->dtr(); }, 30);
    EXPECT_GE(std::chrono::steady_clock::now() - keyed, CurrentDurations().pttSilence);
    EXPECT_EQ(client.ask("t"), "0\n");
}

}  // namespace
