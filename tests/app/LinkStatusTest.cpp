// SPDX-License-Identifier: GPL-3.0-or-later
// The link's state as the operator meets it: the main window's status line, the boxes, and the panels,
// with the program started as it starts and its poll timer running.
#include "DurationsForTest.h"
#include "LinkStatusLine.h"
#include "ProgramRig.h"
#include "SimSupport.h"
#include "TavikWindow.h"
#include "panels/ModesWindow.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

using radiosim::FaultKind;
using Strings = std::vector<std::string>;

LinkStatusLine& statusLine(ProgramRig& rig) {
    return rig.program->main().StatusLine();
}

QString label(ProgramRig& rig, const char* name) {
    return statusLine(rig).findChild<QLabel*>(name)->text();
}

bool stateStartsWith(ProgramRig& rig, const QString& words) {
    return statusLine(rig).stateText().startsWith(words);
}

// "Not answering since 09:26:03": the words and a time of day.
void expectWordsAndTime(const QString& shown, const QString& words) {
    ASSERT_TRUE(shown.startsWith(words)) << shown.toStdString();
    EXPECT_TRUE(QTime::fromString(shown.mid(words.size()), QStringLiteral("HH:mm:ss")).isValid())
        << shown.toStdString();
}

TEST(LinkStatusTest, TheStatusLineNamesTheDeviceAndShowsTheRadiosModeAndTransmitLamp) {
    ProgramRig rig;
    rig.startUp();
    EXPECT_EQ(statusLine(rig).stateText(), "Linked");
    EXPECT_EQ(statusLine(rig).deviceText(), QString::fromStdString(rig.sim.devicePath() + "  4800,N,8,1"));

    rig.sim.update([](radiosim::RadioModel& radio) {
        radio.mode = 1;
        radio.transmitting = 1;
    });
    EXPECT_TRUE(ProgramRig::waitFor([&] { return label(rig, "Mode") == "LSB"; }));
    EXPECT_EQ(statusLine(rig).findChild<QLabel*>("TransmitLamp")->toolTip(), "Transmitting");
    rig.sim.update([](radiosim::RadioModel& radio) { radio.transmitting = 0; });
    EXPECT_TRUE(ProgramRig::waitFor(
        [&] { return statusLine(rig).findChild<QLabel*>("TransmitLamp")->toolTip() == "Receiving"; }));
}

TEST(LinkStatusTest, ARadioThatFallsSilentIsShownUntilItAnswersAgain) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    ProgramRig rig;
    rig.startUp();
    rig.dialogs->shown.clear();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return label(rig, "Mode") == "USB"; }));
    rig.sim.addFault(EveryAnswer(FaultKind::Silence, "IF"));
    ASSERT_TRUE(ProgramRig::waitFor([&] { return stateStartsWith(rig, "Not answering since "); }));
    expectWordsAndTime(statusLine(rig).stateText(), "Not answering since ");
    EXPECT_TRUE(label(rig, "Mode").isEmpty());
    EXPECT_TRUE(rig.dialogs->shown.empty());

    rig.sim.clearFaults();
    EXPECT_TRUE(ProgramRig::waitFor([&] { return statusLine(rig).stateText() == "Linked"; }));
    EXPECT_TRUE(rig.dialogs->shown.empty());
}

TEST(LinkStatusTest, EachWayOfNotBeingLinkedHasItsWords) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    struct Case {
        const char* what;
        std::function<void(ProgramRig&)> before;  // before the start
        std::function<void(ProgramRig&)> after;   // after it
        const char* words;
        bool radioMenu;
    };
    const Case cases[] = {
        {"no such device",
         [](ProgramRig& rig) {
             SetSerialDevicePath(rig.program->configuration.Record(), "/dev/tavik-no-such-device");
             rig.program->configuration.SaveConfiguration();
         },
         {}, "No port", true},
        {"no answer to the identification",
         [](ProgramRig& rig) { rig.sim.addFault(EveryAnswer(FaultKind::Silence, "ID")); }, {},
         "Radio not found", false},
        {"ten communication errors", {},
         [](ProgramRig& rig) {
             rig.onLink([](RadioLink& link) {
                 for (int error = 0; error < 10; ++error) {
                     link.CommError();
                 }
             });
         },
         "Stopped after errors", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRig rig;
        if (c.before) {
            c.before(rig);
        }
        rig.startUp();
        if (c.after) {
            c.after(rig);
        }
        EXPECT_EQ(statusLine(rig).stateText(), c.words);
        EXPECT_EQ(rig.program->main().menu(TavikWindow::Menu::Radio)->isEnabled(),
                  c.radioMenu);
        // Polling goes on and sends nothing while nothing is linked: four ticks, their passes run.
        rig.clearLog();
        const std::uint64_t ticks = rig.program->link.ticks();
        ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.program->link.ticks() >= ticks + 4; }));
        rig.drain();
        EXPECT_TRUE(rig.sent().empty());
    }
}

// Waits until the link has tried the device `count` more times and each try has been reported.
void waitForReconnections(ProgramRig& rig, int count) {
    const int before = rig.port->opens;
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.port->opens >= before + count; }));
    rig.drain();
}

// The adapter unplugged and plugged in again with the radio still off, then the radio switched on.
TEST(LinkStatusTest, AHangUpIsToldOnceAndTheRadioIsFoundAgainAtTheSamePathWithoutABox) {
    const DurationsForTest durations({.replyStep = kShortReplyStep, .reconnectInterval = 200ms});
    QTemporaryDir folder;
    radiosim::Options options;
    options.linkPath = folder.filePath(QStringLiteral("radio")).toStdString();
    ProgramRig rig(options);
    rig.startUp();
    ModesWindow& modes = rig.program->windows.show<ModesWindow>();
    auto& lsb = *modes.findChild<QRadioButton*>("LSB");
    rig.dialogs->shown.clear();

    std::vector<LinkState> reported;
    QObject::connect(&rig.program->model, &RadioModel::linkChanged,
                     [&] { reported.push_back(rig.program->model.link().state); });
    rig.sim.hangUp();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return stateStartsWith(rig, "Line lost at "); }));
    rig.drain();  // the report reaches each window in turn; the status line may have it first
    const QString lost = statusLine(rig).stateText();
    expectWordsAndTime(lost, "Line lost at ");
    EXPECT_EQ(rig.dialogs->titles(), QStringList{"Comms"});
    EXPECT_TRUE(rig.dialogs->messages().value(0).contains(QString::fromStdString(options.linkPath)));
    EXPECT_EQ(statusLine(rig).deviceText(), QString::fromStdString(options.linkPath + "  4800,N,8,1"));

    // Edits are refused while the line is down; the reconnection tries go on without boxes.
    EXPECT_FALSE(lsb.isEnabled());
    lsb.click();
    waitForReconnections(rig, 2);
    EXPECT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(statusLine(rig).stateText(), lost);

    // The adapter is back but the radio is still off: the line stays lost, quietly.
    rig.sim.addFault(EveryAnswer(FaultKind::Silence, ""));
    rig.sim.replug();
    waitForReconnections(rig, 2);
    EXPECT_EQ(statusLine(rig).stateText(), lost);
    EXPECT_EQ(rig.dialogs->shown.size(), 1u);

    rig.sim.clearLog();
    rig.sim.clearFaults();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return statusLine(rig).stateText() == "Linked"; }, 10));
    EXPECT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_TRUE(rig.program->main().menu(TavikWindow::Menu::Radio)->isEnabled());
    EXPECT_TRUE(ProgramRig::waitFor([&] { return lsb.isEnabled(); }));
    // The tries in between told nothing but their outcome. The report reaches this test's receiver after
    // the status line's, perhaps in a later turn of the event loop.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !reported.empty() && reported.back() == LinkState::Linked; }));
    EXPECT_TRUE(std::all_of(reported.begin(), reported.end() - 1,
                            [](LinkState state) { return state == LinkState::LineLost; }));
    const Strings reconnection = rig.sim.commands();
    EXPECT_NE(std::find(reconnection.begin(), reconnection.end(), "ID;"), reconnection.end());
    EXPECT_EQ(std::count(reconnection.begin(), reconnection.end(), "MD1;"), 0);

    // Linked again, the panel's click is sent.
    lsb.click();
    EXPECT_TRUE(ProgramRig::waitFor([&] { return rig.sim.state().mode == 1; }));
}

// A cable that flaps: ten drops and relinks while the first box is open show in the status line alone, and
// a drop after the box was closed is told again.
TEST(LinkStatusTest, ALineThatFlapsShowsOneBoxAtATime) {
    const DurationsForTest durations({.reconnectInterval = 200ms});
    QTemporaryDir folder;
    radiosim::Options options;
    options.linkPath =
        folder.filePath(QStringLiteral("radio")).toStdString();  // the same path after a replug
    ProgramRig rig(options);
    rig.startUp();
    rig.dialogs->shown.clear();
    std::vector<QString> drops;  // the status line at each drop while the first box was open
    int boxes = 0;
    const auto drop = [&rig] {
        rig.sim.hangUp();
        return ProgramRig::waitFor([&] { return stateStartsWith(rig, "Line lost at "); });
    };
    // Plugged in again, the device is found at its next try, without a box.
    const auto relink = [&rig] {
        rig.sim.replug();
        return ProgramRig::waitFor([&] { return statusLine(rig).stateText() == "Linked"; });
    };
    rig.dialogs->whileOpen = [&](const QString&) {
        if (++boxes > 1) {
            return;  // a box over the first, or the one after it
        }
        for (int round = 0; round < 10; ++round) {
            ASSERT_TRUE(relink());
            ASSERT_TRUE(drop());
            rig.drain();
            drops.push_back(statusLine(rig).stateText());
        }
    };
    ASSERT_TRUE(drop());
    rig.drain();
    EXPECT_EQ(rig.dialogs->titles(), QStringList{"Comms"});
    ASSERT_EQ(drops.size(), 10u);
    for (const QString& shown : drops) {
        expectWordsAndTime(shown, "Line lost at ");
    }

    ASSERT_TRUE(relink());
    ASSERT_TRUE(drop());
    rig.drain();
    EXPECT_EQ(rig.dialogs->titles(), (QStringList{"Comms", "Comms"}));
}

}  // namespace
