// SPDX-License-Identifier: GPL-3.0-or-later
// A browser's whole path through the real server: logged in, its WebSocket open, its messages reach the
// simulated radio's wire, the front panel's changes reach its socket, and its PTT lets DTR go when the
// socket closes.
#include "PanelRig.h"
#include "WebRig.h"

#include "radio/CatFormat.h"
#include "share/TransmitterHolder.h"
#include "web/RemoteStation.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The program on the simulated radio, connected, with the remote station on the real server.
struct WireRig : PanelRig {
    WireRig()
        : station(web.server, program().model, program().link, *program().transmitter,
                  program().configuration) {
        settle();
        web.start();
    }

    // A browser logged in as `name` with its socket open; what it is sent is kept in `received`.
    struct Browser {
        std::unique_ptr<QWebSocket> socket;
        std::vector<QJsonObject> received;

        void say(const QByteArray& json) { socket->sendTextMessage(QString::fromUtf8(json)); }
        // The last message of that type; waits for one beyond the first `seen`.
        QJsonObject next(const QString& type, std::size_t seen = 0) {
            webtest::WaitFor([&] { return count(type) > seen; });
            return last(type);
        }
        std::size_t count(const QString& type) const {
            return std::count_if(received.begin(), received.end(),
                                 [&](const QJsonObject& m) { return m["t"].toString() == type; });
        }
        QJsonObject last(const QString& type) const {
            for (auto m = received.rbegin(); m != received.rend(); ++m) {
                if ((*m)["t"].toString() == type) {
                    return *m;
                }
            }
            return {};
        }
    };
    std::unique_ptr<Browser> browser(const QByteArray& name) {
        auto browser = std::make_unique<Browser>();
        browser->socket = web.openSocket(web.session(name), web.origin(), [&browser](QWebSocket& socket) {
            QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                             [received = &browser->received](const QString& text) {
                                 received->push_back(QJsonDocument::fromJson(text.toUtf8()).object());
                             });
        });
        EXPECT_EQ(browser->socket->state(), QAbstractSocket::ConnectedState);
        browser->next(QStringLiteral("clients"));
        return browser;
    }

    webtest::WebRig web;
    RemoteStation station;
};

TEST(RemoteWireTest, ABrowsersTuningReachesTheWireAndTheFrontPanelReachesTheBrowser) {
    WireRig rig;
    const auto anna = rig.browser("Anna");
    EXPECT_EQ(anna->last(QStringLiteral("hello"))["name"], "Anna");
    EXPECT_EQ(anna->last(QStringLiteral("state"))["linked"], true);
    rig.clearLog();

    anna->say(R"({"t":"tune","vfo":"A","frequency":7012345})");
    const std::string command = cat::FrequencyCommand(cat::Vfo::A, 7012345);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.sim().state().freqA == 7012345; }));
    EXPECT_EQ(Count(rig.sent(), command), 1);

    anna->say(R"({"t":"tune","vfo":"A","frequency":"fast"})");
    EXPECT_TRUE(
        anna->next(QStringLiteral("notice"))["text"].toString().contains(QStringLiteral("\"frequency\"")));
    EXPECT_EQ(anna->socket->state(), QAbstractSocket::ConnectedState);

    const std::size_t states = anna->count(QStringLiteral("state"));
    rig.sim().update([](radiosim::RadioModel& radio) { radio.freqB = 10136000; });
    rig.poll();
    ASSERT_TRUE(
        webtest::WaitFor([&] { return anna->next(QStringLiteral("state"), states)["vfoB"] == 10136000; }));
}

TEST(RemoteWireTest, PttHeldThenTheBrowserGoneLetsDtrGo) {
    WireRig rig;
    rig.station.setMayTransmit(true);
    auto anna = rig.browser("Anna");
    anna->say(R"({"t":"ptt","on":true})");
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return rig.rig.port->dtr(); }));
    EXPECT_EQ(rig.program().transmitter->holderText(), "Anna (127.0.0.1), remote");
    anna->socket->abort();
    anna.reset();
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return !rig.rig.port->dtr(); }));
    EXPECT_EQ(rig.station.transmitting(), std::nullopt);
}

// A second browser watches without control and is told who has it.
TEST(RemoteWireTest, ASecondBrowserWatchesWithoutControl) {
    WireRig rig;
    const auto anna = rig.browser("Anna");
    const auto bert = rig.browser("Bert");
    EXPECT_EQ(bert->last(QStringLiteral("clients"))["control"], anna->last(QStringLiteral("hello"))["you"]);
    rig.clearLog();
    bert->say(R"({"t":"mode","mode":"AM"})");
    EXPECT_TRUE(bert->next(QStringLiteral("notice"))["text"].toString().startsWith(
        QStringLiteral("Anna (127.0.0.1) has control")));
    rig.rig.drain();
    EXPECT_EQ(rig.changes(), Strings{});
}

}  // namespace
