// SPDX-License-Identifier: GPL-3.0-or-later
// The link on its own thread as the interface thread meets it: the transmitter keyed whatever the link
// waits for, the link's boxes shown on the interface thread while the link waits for the answer, and
// the end of the program while the link waits.
#include "ProgramRig.h"
#include "SimSupport.h"
#include "radio/MemoryRoutines.h"
#include "radio/RadioService.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

using radiosim::FaultKind;
using Strings = std::vector<std::string>;

// Posts `job`; the returned flag is raised on the interface thread once it has run and been reported.
std::shared_ptr<bool> postWatched(ProgramRig& rig, LinkThread::Job job) {
    auto done = std::make_shared<bool>(false);
    rig.program->link.post(std::move(job), [done] { *done = true; });
    return done;
}

// The modem line (the DTR keyer) does not wait behind the link, whether the link waits for an answer
// that does not come or reads the memory list.
TEST(LinkThreadTest, TheTransmitterIsKeyedAndUnkeyedWhileTheLinkIsBusy) {
    struct Case {
        const char* what;
        std::function<void(ProgramRig&)> makeBusy;
        LinkThread::Job job;
        std::size_t commandsBeforeKeying;
    };
    const Case cases[] = {
        {"waiting for an answer that does not come",
         [](ProgramRig& rig) { rig.sim.addFault(EveryAnswer(FaultKind::Silence, "")); },
         [](RadioLink& link) {
             link.state().LastStatusTime = -100;
             ServiceRadio(link);
         },
         1},
        {"reading the memory list",
         [](ProgramRig& rig) { rig.sim.addFault(EveryAnswer(FaultKind::Late, "MR", 20)); },
         [](RadioLink& link) { ReadMemoryList(link, [] { return false; }); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRig rig;
        rig.connect();
        rig.clearLog();
        c.makeBusy(rig);
        const auto done = postWatched(rig, c.job);
        ASSERT_TRUE(rig.sim.waitForCommands(c.commandsBeforeKeying, 10));

        EXPECT_TRUE(rig.program->link.KeyTransmitter());
        EXPECT_TRUE(rig.port->dtr());
        rig.program->link.UnkeyTransmitter();
        EXPECT_FALSE(rig.port->dtr());
        QCoreApplication::processEvents();
        EXPECT_FALSE(*done) << "the keying waited for the link";

        ASSERT_TRUE(ProgramRig::waitFor([&] { return *done; }));
        const auto changes = rig.port->changes();
        ASSERT_GE(changes.size(), 2u);
        EXPECT_TRUE(changes[changes.size() - 2].on);
        EXPECT_FALSE(changes.back().on);
        EXPECT_TRUE(changes.back().portWasOpen);
    }
}

TEST(LinkThreadTest, TheLinksBoxesShowOnTheInterfaceThreadAndTheLinkWaitsForTheAnswer) {
    ProgramRig rig;
    bool onInterfaceThread = false;
    Strings sentWhileOpen;
    rig.dialogs->whileOpen = [&](const QString&) {
        onInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // The windows stay live meanwhile: timers fire and posted events run.
        bool timerFired = false;
        QTimer::singleShot(20, [&timerFired] { timerFired = true; });
        ProgramRig::waitFor([&timerFired] { return timerFired; });
        sentWhileOpen = rig.sim.commands();
    };
    rig.connect();
    EXPECT_EQ(rig.dialogs->messages(), QStringList{"Radio Model Tavik Located!"});
    EXPECT_TRUE(onInterfaceThread);
    // The slope is read only after the box is answered, as when the box held the whole program.
    EXPECT_EQ(sentWhileOpen, Strings{"ID;"});
    EXPECT_EQ(rig.sim.commands(), (Strings{"ID;", "SL;", "SH;"}));
}

TEST(LinkThreadTest, TheProgramEndsWhileTheLinkWaitsForAnAnswerOrABox) {
    {
        ProgramRig rig;
        bool stopped = false;
        rig.dialogs->whileOpen = [&](const QString&) {
            rig.program->link.stop();
            stopped = true;
        };
        rig.program->connectRadio();
        ASSERT_TRUE(ProgramRig::waitFor([&] { return stopped; }));
        EXPECT_EQ(rig.sim.commands(), Strings{"ID;"});
    }
    {
        ProgramRig rig;
        rig.connect();
        rig.sim.addFault(EveryAnswer(FaultKind::Silence, ""));
        rig.clearLog();
        postWatched(rig, [](RadioLink& link) {
            link.state().LastStatusTime = -100;
            ServiceRadio(link);
        });
        ASSERT_TRUE(rig.sim.waitForCommands(1, 10));
        rig.program->link.stop();
        EXPECT_EQ(rig.sim.commands().size(), 1u) << "sent after the end";
    }
}

// The link times its own passes, from the end of start-up: a request that leaves something for a pass
// waits until then, and is then served without waiting for a tick that polls.
TEST(LinkThreadTest, RequestsWaitForPollingToStartAndAreThenServedByAPass) {
    ProgramRig rig;
    rig.connect();
    rig.onLink([](RadioLink& link) { link.state().LastStatusTime = link.WholeSecondNow() + 3600; });
    rig.clearLog();
    rig.program->link.submit(request::SetMode{cat::Mode::Am});
    rig.drain();
    EXPECT_TRUE(rig.sent().empty());
    rig.program->link.startPolling();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.sim.commands().empty(); }));
    EXPECT_EQ(rig.sent(), Strings{"MD5;"});
}

// A window's request waits while the radio is not linked, and goes out once it is; a client's, whose
// sender waits for the outcome, is refused at once and forgotten.
TEST(LinkThreadTest, WhileNotLinkedOnlyRequestsNobodyWaitsForAreKept) {
    ProgramRig rig;
    rig.program->link.startPolling();
    std::atomic<int> told{0};
    std::atomic<bool> served{true};
    rig.program->link.submit(request::SetFrequency{cat::Vfo::A, 7074000}, [&](bool ok) {
        served = ok;
        ++told;
    });
    rig.program->link.submit(request::SetMode{cat::Mode::Am});
    rig.drain();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(served);

    rig.connect();
    ASSERT_TRUE(ProgramRig::waitFor([&] {
        const Strings commands = rig.sim.commands();
        return std::find(commands.begin(), commands.end(), "MD5;") != commands.end();
    }));
    rig.drain();
    const Strings commands = rig.sim.commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "FA00007074000;"), 0);
    EXPECT_EQ(told, 1);
}

}  // namespace
