// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's clients on the whole program and the simulated radio: what a client is sent,
// its changes on the radio's wire, control passing between clients, refusals, and the pass's reads for
// the page beside the operator's windows.
#include "StationRig.h"

#include "config/ConfigRecord.h"
#include "panels/VfoWindow.h"
#include "radio/CatFormat.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

bool Sent(const Strings& sent, const std::string& command) {
    return Count(sent, command) > 0;
}

// A client that joins is greeted, gets the radio as it stands and the clients, and from then on the pass
// reads the VFOs and the S-meter for it.
TEST(RemoteStationTest, AClientThatJoinsGetsTheWholeStateAndThePassReadsWhatThePageShows) {
    StationRig rig;
    rig.sim().update([](radiosim::RadioModel& radio) {
        radio.freqB = 7074000;
        radio.sMeter = 12;
    });
    rig.hub.join(1, QStringLiteral("Anna"));
    const QJsonObject hello = rig.hub.last(1, QStringLiteral("hello"));
    EXPECT_EQ(
        hello,
        (QJsonObject{{"t", "hello"}, {"you", 1}, {"name", "Anna"}, {"mayTransmit", false}, {"version", 1}}));
    EXPECT_EQ(rig.hub.last(1, QStringLiteral("state"))["linked"], true);
    EXPECT_EQ(rig.hub.last(1, QStringLiteral("clients"))["control"], 1);

    rig.poll();
    const Strings sent = rig.sent();
    for (const std::string& read : {cat::FrequencyQuery(cat::Vfo::A).text,
                                    cat::FrequencyQuery(cat::Vfo::B).text, cat::kSMeterQuery.text}) {
        EXPECT_TRUE(Sent(sent, read)) << read;
    }
    ASSERT_TRUE(
        ProgramRig::waitFor([&rig] { return rig.hub.last(1, QStringLiteral("state"))["vfoB"] == 7074000; }));
    EXPECT_EQ(rig.hub.last(1, QStringLiteral("state"))["vfoA"], 14195000);
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return rig.hub.last(1, QStringLiteral("meter"))["s"] == 12; }));
}

// A change on the radio's front panel reaches the page; the readings that come in one turn of the event
// loop are sent as one state.
TEST(RemoteStationTest, AFrontPanelChangeReachesThePageAndReadingsTogetherAreOneState) {
    StationRig rig;
    rig.hub.join(1, QStringLiteral("Anna"));
    rig.poll();
    ASSERT_TRUE(
        ProgramRig::waitFor([&rig] { return !rig.hub.last(1, QStringLiteral("state"))["vfoB"].isNull(); }));
    rig.sim().update([](radiosim::RadioModel& radio) {
        radio.freqA = 3573000;
        radio.mode = 1;
        radio.rit = 1;
    });
    rig.poll();
    ASSERT_TRUE(
        ProgramRig::waitFor([&rig] { return rig.hub.last(1, QStringLiteral("state"))["vfoA"] == 3573000; }));
    QJsonObject state = rig.hub.last(1, QStringLiteral("state"));
    EXPECT_EQ(state["frequency"], 3573000);
    EXPECT_EQ(state["mode"], "LSB");
    EXPECT_EQ(state["rit"], true);

    const std::size_t before = rig.hub.count(1, QStringLiteral("state"));
    RadioModel& model = rig.program().model;
    model.take({0, reading::Vfo{cat::Vfo::A, 7000000}});
    model.take({0, reading::Vfo{cat::Vfo::B, 7100000}});
    model.take({0, reading::Filters{cat::FilterCodes{9, 9}, false, 1, 19}});
    state = rig.hub.next(1, QStringLiteral("state"), before);
    EXPECT_EQ(state["vfoA"], 7000000);
    EXPECT_EQ(state["vfoB"], 7100000);
    EXPECT_EQ(state["filters"].toObject()["f883"], 9);
    ProgramRig::runEvents(50);
    EXPECT_EQ(rig.hub.count(1, QStringLiteral("state")), before + 1);

    // Readings that change nothing send nothing, and a newcomer's state is not sent again to the others.
    model.take({0, reading::Vfo{cat::Vfo::A, 7000000}});
    rig.hub.join(2, QStringLiteral("Ben"));
    ProgramRig::runEvents(50);
    EXPECT_EQ(rig.hub.count(1, QStringLiteral("state")), before + 1);
    EXPECT_EQ(rig.hub.last(2, QStringLiteral("state"))["vfoA"], 7000000);
    model.take({0, reading::Vfo{cat::Vfo::A, 7000100}});
    EXPECT_EQ(rig.hub.next(1, QStringLiteral("state"), before + 1)["vfoA"], 7000100);
    EXPECT_EQ(rig.hub.last(2, QStringLiteral("state"))["vfoA"], 7000100);
}

// Each change a client asks for is the request a panel posts: the same command on the wire, and the
// panels mirror it through the model.
TEST(RemoteStationTest, AChangeFromTheClientWithControlIsWhatAPanelSends) {
    struct Row {
        QByteArray message;
        Strings commands;
    };
    const Row rows[] = {
        {R"({"t":"tune","vfo":"A","frequency":7012345})", {cat::FrequencyCommand(cat::Vfo::A, 7012345)}},
        {R"({"t":"tune","vfo":"B","frequency":21074000})", {cat::FrequencyCommand(cat::Vfo::B, 21074000)}},
        {R"({"t":"mode","mode":"CW"})", {cat::ModeCommand(cat::Mode::Cw)}},
        {R"({"t":"filters","f883":9,"f455":7,"api":true,"slopeLow":2,"slopeHigh":18})",
         {cat::FilterCommand(9, 7), cat::ApiCommand(true), cat::SlopeLowCommand(2),
          cat::SlopeHighCommand(18)}},
        {R"({"t":"rit","on":true})", {std::string(cat::kRitOn)}},
        {R"({"t":"xit","on":true})", {std::string(cat::kXitOn)}},
        {R"({"t":"offset","hz":40})", {std::string(cat::kOffsetUp), std::string(cat::kOffsetUp)}},
        {R"({"t":"rx","source":"B"})",
         {cat::ReceiveVfoCommand(cat::Source::VfoB), cat::TransmitVfoCommand(cat::Source::VfoB)}},
        {R"({"t":"tx","source":"B"})", {cat::TransmitVfoCommand(cat::Source::VfoB)}},
        {R"({"t":"recall","channel":7})",
         {cat::ReceiveVfoCommand(cat::Source::Memory), cat::TransmitVfoCommand(cat::Source::Memory),
          cat::MemoryChannelCommand(7)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message.toStdString());
        StationRig rig;
        rig.hub.join(1, QStringLiteral("Anna"));
        rig.poll();
        rig.clearLog();
        rig.hub.say(1, row.message);
        rig.rig.drain();
        EXPECT_EQ(rig.changes(), row.commands);
        EXPECT_TRUE(rig.notices(1).isEmpty()) << rig.notices(1).join(' ').toStdString();
    }
    StationRig rig;
    rig.hub.join(1, QStringLiteral("Anna"));
    rig.hub.say(1, R"({"t":"tune","vfo":"A","frequency":7012345})");
    rig.poll();
    ASSERT_TRUE(
        ProgramRig::waitFor([&rig] { return rig.program().model.vfo(cat::Vfo::A)->value == 7012345; }));
    EXPECT_EQ(rig.sim().state().freqA, 7012345);
}

// Only the client with control changes the radio; the others are told who has it, a message that
// cannot be read is told back, and neither reaches the radio nor costs the client its connection.
TEST(RemoteStationTest, ChangesFromOthersAndMalformedMessagesAreRefusedAndNothingReachesTheRadio) {
    StationRig rig;
    rig.hub.join(1, QStringLiteral("Anna"), QStringLiteral("192.168.1.20"));
    rig.hub.join(2, QStringLiteral("Bert"));
    rig.poll();
    rig.clearLog();
    rig.hub.say(2, R"({"t":"tune","vfo":"A","frequency":7012345})");
    rig.hub.say(2, R"({"t":"control"})");
    rig.hub.say(2, R"({"t":"ptt","on":true})");
    for (const QByteArray& bad : {QByteArray("{"), QByteArray(R"({"t":"tune","vfo":"A","frequency":1})"),
                                  QByteArray(R"({"t":"mode","mode":"SSB"})"), QByteArray(5000, '{')}) {
        rig.hub.say(1, bad);
    }
    rig.rig.drain();
    EXPECT_EQ(rig.changes(), Strings{});
    const QStringList refused = rig.notices(2);
    ASSERT_EQ(refused.size(), 3);
    for (const QString& notice : refused.mid(0, 2)) {
        EXPECT_EQ(notice,
                  QStringLiteral("Anna (192.168.1.20) has control: only that client can change the radio."));
    }
    EXPECT_EQ(rig.notices(1).size(), 4);
    EXPECT_EQ(rig.station->clients().size(), 2u);

    rig.hub.say(1, R"({"t":"mode","mode":"AM"})");
    rig.rig.drain();
    EXPECT_EQ(rig.changes(), Strings{cat::ModeCommand(cat::Mode::Am)});
}

// While the radio is not linked, a change would wait to be sent minutes later: it is refused, as the
// panels take no edits then.
TEST(RemoteStationTest, ChangesAreRefusedWhileTheRadioIsNotLinked) {
    StationRig rig(PanelRig::Link::Down);
    rig.hub.join(1, QStringLiteral("Anna"));
    EXPECT_EQ(rig.hub.last(1, QStringLiteral("state"))["linked"], false);
    rig.hub.say(1, R"({"t":"tune","vfo":"A","frequency":7012345})");
    rig.hub.say(1, R"({"t":"listMemories"})");
    ASSERT_EQ(rig.notices(1).size(), 2);
    EXPECT_TRUE(rig.notices(1).front().startsWith(QStringLiteral("The radio is not linked: No port")));
    rig.connect();
    rig.poll();
    EXPECT_FALSE(Sent(rig.sent(), cat::FrequencyCommand(cat::Vfo::A, 7012345)));
}

// The first to join has control; it passes to the earliest still connected, or to whom the operator
// grants it; everyone hears of each change.
TEST(RemoteStationTest, ControlPassesToTheEarliestStillConnectedOrToWhomTheOperatorGrantsIt) {
    StationRig rig;
    const auto controlSeenBy = [&rig](quint64 client) {
        return rig.hub.last(client, QStringLiteral("clients"))["control"];
    };
    rig.hub.join(1, QStringLiteral("Anna"));
    rig.hub.join(2, QStringLiteral("Bert"));
    rig.hub.join(3, QStringLiteral("Cleo"));
    EXPECT_EQ(rig.station->control(), 1u);
    EXPECT_EQ(rig.hub.last(3, QStringLiteral("clients"))["clients"].toArray().size(), 3);

    rig.hub.leave(1);
    EXPECT_EQ(rig.station->control(), 2u);
    EXPECT_EQ(controlSeenBy(3), 2);

    rig.station->grantControl(3);
    EXPECT_EQ(rig.station->control(), 3u);
    for (const quint64 client : {2u, 3u}) {
        EXPECT_EQ(controlSeenBy(client), 3);
    }
    const std::vector<RemoteClient> clients = rig.station->clients();
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0].client.name, "Bert");
    EXPECT_TRUE(clients[1].control);

    rig.hub.leave(3);
    rig.hub.leave(2);
    EXPECT_EQ(rig.station->control(), std::nullopt);
    rig.hub.join(4, QStringLiteral("Dora"));
    EXPECT_EQ(rig.station->control(), 4u);
}

// The memory list with the comments the program keeps for the channels.
TEST(RemoteStationTest, TheMemoryListComesWithTheProgramsComments) {
    StationRig rig;
    SetChannelComment(rig.program().configuration.Record(), 5, QStringLiteral("FT8 calling"));
    rig.hub.join(1, QStringLiteral("Anna"));
    rig.hub.join(2, QStringLiteral("Bert"));
    rig.hub.say(2, R"({"t":"listMemories"})");
    const QJsonObject list = rig.hub.next(2, QStringLiteral("memories"), 0);
    const QJsonArray channels = list["channels"].toArray();
    ASSERT_EQ(channels.size(), 100);
    const QJsonObject five = channels.at(5).toObject();
    EXPECT_EQ(five["n"], 5);
    EXPECT_EQ(five["comment"], "FT8 calling");
    EXPECT_EQ(five["frequency"], static_cast<qint64>(rig.sim().state().memory[5][0].frequency));
    EXPECT_EQ(rig.hub.count(1, QStringLiteral("memories")), 0u);
}

// The page's reads stop with the last client, but a VFO window the operator has open is still read.
TEST(RemoteStationTest, TheLastClientGoingLeavesTheOperatorsOpenPanelRead) {
    StationRig rig;
    rig.open<VfoWindow>(VfoWindow::NameOf(cat::Vfo::A));
    rig.hub.join(1, QStringLiteral("Anna"));
    rig.hub.leave(1);
    rig.rig.drain();
    rig.clearLog();
    rig.poll();
    const Strings sent = rig.sent();
    EXPECT_TRUE(Sent(sent, cat::FrequencyQuery(cat::Vfo::A).text));
    EXPECT_FALSE(Sent(sent, cat::FrequencyQuery(cat::Vfo::B).text));
    EXPECT_FALSE(Sent(sent, cat::kSMeterQuery.text));
}

TEST(RemoteStationTest, APingIsAnsweredWithTheClientsOwnTime) {
    StationRig rig;
    rig.hub.join(1, QStringLiteral("Anna"));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    rig.hub.say(1, R"({"t":"ping","c":1234.5})");
    const QJsonObject pong = rig.hub.last(1, QStringLiteral("pong"));
    EXPECT_EQ(pong["c"], 1234.5);
    EXPECT_GE(pong["s"].toDouble(), static_cast<double>(before));
}

}  // namespace
