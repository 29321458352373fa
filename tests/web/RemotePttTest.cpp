// SPDX-License-Identifier: GPL-3.0-or-later
// A remote client's PTT on the whole program: DTR (through the modem-line recorder, as a pty has no
// modem lines) held while the client holds the button and dropped for every cause, keyed only for the
// client with control while remote transmit is allowed, and one holder shared with the rigctl clients.
#include "DurationsForTest.h"
#include "ShareRig.h"
#include "SoundSupport.h"
#include "StationRig.h"

#include "share/RadioSharing.h"
#include "spectrum/ModelScopeRadio.h"
#include "voice/VoiceKeyer.h"
#include "web/RemoteMedia.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Line = ModemLineRecorder::LineChange::Line;
using Clock = std::chrono::steady_clock;

// The station with remote transmit allowed and Anna, who joined first, in control.
struct PttRig : StationRig {
    PttRig() {
        station->setMayTransmit(true);
        hub.join(1, QStringLiteral("Anna"));
        mark = rig.port->changes().size();
    }

    // DTR's changes since the rig was made (the connection lowers it), as the radio saw them.
    std::vector<bool> dtr() const {
        std::vector<bool> changes;
        const auto all = rig.port->changes();
        for (std::size_t k = mark; k < all.size(); ++k) {
            if (all[k].line == Line::Dtr) {
                changes.push_back(all[k].on);
            }
        }
        return changes;
    }
    void keyAnna() {
        hub.say(1, R"({"t":"ptt","on":true})");
        ASSERT_TRUE(rig.port->dtr());
        EXPECT_EQ(station->transmitting(), 1u);
        EXPECT_EQ(program().transmitter->holderText(), "Anna (127.0.0.1), remote");
        EXPECT_EQ(hub.last(1, QStringLiteral("clients"))["ptt"], 1);
    }
    QString tone(const char* name, double seconds) {
        const QString path = rig.path(QString::fromLatin1(name));
        EXPECT_TRUE(WriteToneWav(path, 1000, seconds));
        return path;
    }

    std::size_t mark = 0;
};

// Each cause lets DTR go, within its bound, and nothing raises it again.
TEST(RemotePttTest, PttDropsForEveryCauseAndStaysDown) {
    struct Row {
        const char* cause;
        Durations durations;
        std::function<void(PttRig&)> act;
        std::chrono::milliseconds notBefore;  // the earliest it may drop; 0: at once
        const char* told;                     // in the notice to Anna, when she is still there
    };
    const Durations silence{.remoteSilence = 300ms, .transmitTimeout = 1h};
    const Durations timeout{.remoteSilence = 1h, .transmitTimeout = 300ms};
    const Durations plain{.remoteSilence = 1h, .transmitTimeout = 1h};
    const Row rows[] = {
        {"the button let go", plain, [](PttRig& r) { r.hub.say(1, R"({"t":"ptt","on":false})"); }, 0ms,
         nullptr},
        {"the socket closed", plain, [](PttRig& r) { r.hub.leave(1); }, 0ms, nullptr},
        {"the page fell silent", silence, [](PttRig&) {}, 300ms, "nothing came from this page"},
        {"the transmit time-out", timeout,
         // The page goes on pinging: the time-out holds even so.
         [](PttRig& r) {
             for (int i = 0; i < 5; ++i) {
                 r.hub.say(1, R"({"t":"ping","c":1})");
             }
         },
         300ms, "the transmit time-out has passed"},
        {"the time-out shortened while keyed", plain,
         [](PttRig& r) { r.station->setTransmitTimeout(std::chrono::seconds(0)); }, 0ms,
         "the transmit time-out has passed"},
        {"the operator took it back", plain, [](PttRig& r) { r.station->takeBackTransmitter(); }, 0ms,
         "the operator took the transmitter back"},
        {"transmit no longer allowed", plain, [](PttRig& r) { r.station->setMayTransmit(false); }, 0ms,
         "no longer allows remote transmit"},
        {"control given to another", plain,
         [](PttRig& r) {
             r.hub.join(2, QStringLiteral("Bert"));
             r.station->grantControl(2);
         },
         0ms, "gave control to another client"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cause);
        const DurationsForTest durations(row.durations);
        PttRig rig;
        rig.keyAnna();
        const auto keyed = Clock::now();
        row.act(rig);
        if (row.notBefore == 0ms) {
            EXPECT_FALSE(rig.rig.port->dtr()) << "down at once, before any event runs";
        }
        ASSERT_TRUE(ProgramRig::waitFor([&rig] { return !rig.rig.port->dtr(); }, 30));
        EXPECT_GE(Clock::now() - keyed, row.notBefore);
        EXPECT_EQ(rig.station->transmitting(), std::nullopt);
        EXPECT_EQ(rig.program().transmitter->holderText(), QString());
        if (row.told != nullptr) {
            EXPECT_TRUE(rig.lastNotice(1).contains(QString::fromLatin1(row.told)))
                << rig.lastNotice(1).toStdString();
            EXPECT_TRUE(rig.hub.last(1, QStringLiteral("clients"))["ptt"].isNull());
        }
        rig.hub.say(1, R"({"t":"ping","c":2})");
        ProgramRig::runEvents(50);
        EXPECT_EQ(rig.dtr(), (std::vector<bool>{true, false}));
    }
}

// A keyed voice message takes the transmitter: the client's PTT lets go before the message raises DTR,
// and while it plays no client keys.
TEST(RemotePttTest, AVoiceMessageTakesTheTransmitterAndNoClientKeysWhileItPlays) {
    PttRig rig;
    rig.keyAnna();
    rig.program().keyer->PlayWave(rig.tone("id.wav", 5.0), true, VoiceKeyer::Failures::Told);
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return rig.dtr().size() == 3; }));
    EXPECT_EQ(rig.dtr(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(rig.station->transmitting(), std::nullopt);
    EXPECT_TRUE(rig.lastNotice(1).contains(QStringLiteral("released"))) << rig.lastNotice(1).toStdString();

    rig.hub.say(1, R"({"t":"ptt","on":true})");
    EXPECT_EQ(rig.lastNotice(1), "The program is sending a voice message.");
    EXPECT_EQ(rig.station->transmitting(), std::nullopt);
    rig.program().keyer->StopPlayback();
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return !rig.rig.port->dtr(); }));
    EXPECT_EQ(rig.dtr(), (std::vector<bool>{true, false, true, false}));
}

// Keying is refused with the reason, and DTR never rises: transmit not allowed, a client without
// control, the transmitter held by a rigctl client.
TEST(RemotePttTest, PttIsRefusedWithoutLeaveWithoutControlAndWhileAnotherHoldsIt) {
    PttRig rig;
    rig.station->setMayTransmit(false);
    rig.hub.say(1, R"({"t":"ptt","on":true})");
    EXPECT_EQ(rig.lastNotice(1), "Remote transmit is off: the operator has not allowed it.");
    EXPECT_EQ(rig.hub.last(1, QStringLiteral("clients"))["mayTransmit"], false);

    rig.station->setMayTransmit(true);
    EXPECT_EQ(rig.hub.last(1, QStringLiteral("clients"))["mayTransmit"], true);
    rig.hub.join(2, QStringLiteral("Bert"));
    rig.hub.say(2, R"({"t":"ptt","on":true})");
    EXPECT_EQ(rig.lastNotice(2), "Anna (127.0.0.1) has control: only that client can change the radio.");

    rig.program().sharing->start({QHostAddress(QHostAddress::LocalHost), 0});
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return rig.program().sharing->isListening(); }));
    rig.program().settings.values().setValue(RadioSharing::kDtrForPttKey, true);
    RawClient rigctl(rig.program().sharing->address().port);
    ASSERT_EQ(rigctl.ask("T 1"), "RPRT 0\n");
    EXPECT_EQ(rig.program().transmitter->holderText(), "rigctl client at 127.0.0.1");
    rig.hub.say(1, R"({"t":"ptt","on":true})");
    EXPECT_EQ(rig.lastNotice(1), "The transmitter is held by rigctl client at 127.0.0.1.");
    EXPECT_EQ(rig.station->transmitting(), std::nullopt);
    ASSERT_EQ(rigctl.ask("T 0"), "RPRT 0\n");
    EXPECT_EQ(rig.dtr(), (std::vector<bool>{true, false}));

    // And the other way round: a remote client's PTT keeps the rigctl clients from keying.
    rig.keyAnna();
    EXPECT_EQ(rigctl.ask("T 1"), "RPRT -9\n");
    rig.hub.leave(1);
    EXPECT_FALSE(rig.rig.port->dtr());
}

// A frame's kind: its first byte.
std::vector<int> Kinds(const std::vector<QByteArray>& frames, std::size_t from = 0) {
    std::vector<int> kinds;
    for (std::size_t k = from; k < frames.size(); ++k) {
        kinds.push_back(frames[k].isEmpty() ? -1 : frames[k][0]);
    }
    return kinds;
}

QByteArray Microphone(const QByteArray& packet) {
    return WriteMediaFrame({MediaKind::Microphone, 960, 0, packet});
}

// The media run while a client wants the audio or the scope, their frames go to the clients that want
// their kind, a scope click is the client with control's, and the microphone opens while it is keyed.
TEST(RemotePttTest, TheMediaFollowWhatTheClientsWantControlAndPtt) {
    PttRig rig;
    Program& program = rig.program();
    RemoteMedia media({std::make_unique<ModelScopeRadio>(program.model, program.link), *program.waveIn,
                       program.settings.values()});
    QStringList told;
    media.serve(*rig.station, [&told](const QString& text) { told << text; });
    EXPECT_TRUE(media.started());
    EXPECT_FALSE(rig.hub.last(1, QStringLiteral("scope")).isEmpty());
    ASSERT_TRUE(ProgramRig::waitFor([&rig] {
        const std::vector<int> kinds = Kinds(rig.hub.frames(1));
        return std::count(kinds.begin(), kinds.end(), 1) > 0 && std::count(kinds.begin(), kinds.end(), 2) > 0;
    }));

    rig.hub.join(2, QStringLiteral("Bert"));
    rig.hub.say(2, R"({"t":"media","audio":false,"scope":false})");
    rig.hub.say(1, R"({"t":"media","audio":false,"scope":true})");
    EXPECT_TRUE(media.started());
    const std::size_t annaSeen = rig.hub.frames(1).size();
    const std::size_t bertSeen = rig.hub.frames(2).size();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.hub.frames(1).size() >= annaSeen + 3; }));
    for (const int kind : Kinds(rig.hub.frames(1), annaSeen)) {
        EXPECT_EQ(kind, 2);
    }
    EXPECT_EQ(rig.hub.frames(2).size(), bertSeen);

    rig.clearLog();
    rig.hub.say(2, R"({"t":"scopeClick","audio":700})");
    EXPECT_TRUE(rig.lastNotice(2).contains(QStringLiteral("has control")));
    rig.rig.drain();
    EXPECT_EQ(rig.sent(), Strings{});
    // Anna's click reaches the scope: it reads the VFO to shift it, or says why it tunes nothing.
    const qsizetype notices = rig.notices(1).size();
    rig.hub.say(1, R"({"t":"scopeClick","audio":1500.5})");
    rig.rig.drain();
    EXPECT_TRUE(rig.notices(1).size() > notices || !rig.sent().empty());

    rig.hub.receivedMedia(1, Microphone("before"));
    EXPECT_FALSE(media.isKeyed());
    rig.keyAnna();
    EXPECT_TRUE(media.isKeyed());
    rig.hub.receivedMedia(1, Microphone("anna"));
    const std::size_t beforeBad = rig.notices(1).size();
    rig.hub.receivedMedia(1, QByteArray("\x01\x00", 2));
    EXPECT_EQ(rig.notices(1).size(), beforeBad + 1);
    EXPECT_TRUE(rig.rig.port->dtr()) << "a frame that cannot be read is told, and the client keeps PTT";
    rig.hub.say(1, R"({"t":"ptt","on":false})");
    EXPECT_FALSE(media.isKeyed());

    rig.hub.say(1, R"({"t":"media","audio":false,"scope":false})");
    EXPECT_FALSE(media.started());
    rig.station->setMedia(nullptr);
}

}  // namespace
