// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "ProgramRig.h"
#include "StartUp.h"
#include "TavikWindow.h"
#include "voice/VoiceKeyer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

using Strings = std::vector<std::string>;

// Watches the program from inside each start-up box, through whileOpen, because the order of
// window, boxes and polling cannot be seen once startUp() has returned.
TEST(StartUpTest, ShowsTheBoxesInOrderAndPollsOnlyAfterThem) {
    ProgramRig rig;
    // Starts as true so that the test also fails if the radio box never appears.
    bool mainShownAtRadioBox = true;
    bool pollingDuringBoxes = false;
    rig.dialogs->whileOpen = [&](const QString& text) {
        TavikWindow* main = &rig.program->main();
        if (text == "Radio Model Tavik Located!") {
            mainShownAtRadioBox = main->isVisible();
        }
        // Keeps a true from any earlier box, so polling during just one of them is enough to fail.
        pollingDuringBoxes = pollingDuringBoxes || rig.program->link.polling();
    };
    rig.startUp();

    const QStringList messages = rig.dialogs->messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Radio Model Tavik Located!");
    EXPECT_EQ(messages[1], "Monitor of Tavik_Null_Output");
    EXPECT_EQ(rig.dialogs->titles()[1], "Wave Device");
    EXPECT_FALSE(mainShownAtRadioBox);
    EXPECT_FALSE(pollingDuringBoxes);

    TavikWindow& main = rig.program->main();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(rig.program->link.polling());
    EXPECT_EQ(LinkThread::kPollInterval, std::chrono::milliseconds(250));
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Radio)->isEnabled());
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Spectrum)->isEnabled());
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Voice)->isEnabled());

    // The first tick polls the radio's status at once: a query, nothing set on the radio, and no panel
    // that nobody opened reads anything.
    rig.clearLog();
    // The log was cleared after start-up, so the first command to arrive comes from the poll
    // timer.
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return !rig.sim.commands().empty(); }));
    EXPECT_EQ(rig.sent(), Strings{"IF;"});
}

// Points the sound input at a server that is not there, for the length of a test.
class NoSoundServer {
public:
    // The old value is saved in the initializer, before the body overwrites it.
    NoSoundServer() : saved_(qgetenv("PULSE_SERVER")) { qputenv("PULSE_SERVER", "unix:/nonexistent/tavik"); }
    ~NoSoundServer() { qputenv("PULSE_SERVER", saved_); }

private:
    QByteArray saved_;
};

TEST(StartUpTest, WithoutASoundServerTheSpectrumAndVoiceMenusAreDisabled) {
    // Declared before the rig, so the variable is already changed when start-up looks for a sound
    // input and is restored only after the rig is gone.
    NoSoundServer noServer;
    ProgramRig rig;
    rig.startUp();
    ASSERT_EQ(rig.dialogs->messages().size(), 2);
    EXPECT_EQ(
        rig.dialogs->messages().back(),
        "The sound server at unix:/nonexistent/tavik is not running (connection refused) at start-up, while "
        "Tavik looked for a sound input. Start it (it comes with the desktop session) and try again.");
    EXPECT_EQ(rig.dialogs->titles().back(), "Sound");
    TavikWindow& main = rig.program->main();
    EXPECT_FALSE(main.menu(TavikWindow::Menu::Spectrum)->isEnabled());
    EXPECT_FALSE(main.menu(TavikWindow::Menu::Voice)->isEnabled());
    EXPECT_TRUE(main.menu(TavikWindow::Menu::Radio)->isEnabled());
    EXPECT_TRUE(rig.program->link.polling());
}

TEST(StartUpTest, ARadioThatIsNotFoundDisablesTheRadioMenuBeforeTheWindowShows) {
    // Shortens the wait for a reply, since the radio here never answers the ID; command.
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    ProgramRig rig;
    rig.sim.addFault(radiosim::Fault{radiosim::FaultKind::Silence, "ID;", 0, -1, 0, {}});
    // Starts as true, so a box that never appears fails the test as well.
    bool mainShown = true;
    rig.dialogs->whileOpen = [&](const QString& text) {
        if (text == "Radio not found!") {
            mainShown = rig.program->main().isVisible();
        }
    };
    rig.startUp();
    EXPECT_EQ(rig.dialogs->messages().front(), "Radio not found!");
    EXPECT_FALSE(mainShown);
    TavikWindow& main = rig.program->main();
    EXPECT_FALSE(main.menu(TavikWindow::Menu::Radio)->isEnabled());
    EXPECT_TRUE(rig.program->link.polling());
    // Polling goes on ticking but sends nothing: two ticks, and the passes they asked for run.
    rig.clearLog();
    // Counting from the present tick makes sure that two new ones pass. The drain then lets the
    // work they queued finish, so an empty log means that nothing was sent and not that it was
    // still on its way.
    const std::uint64_t ticks = rig.program->link.ticks();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.program->link.ticks() >= ticks + 2; }));
    rig.drain();
    EXPECT_TRUE(rig.sent().empty());
}

TEST(StartUpTest, ASavedStationIdStartsTheIdTimerBeforeTheWindowIsVisible) {
    ProgramRig rig;
    // The flag has to be saved to the file, because start-up loads the configuration again and
    // would drop a change made in memory only.
    rig.program->configuration.Record().MessageSlots[1].IdEnabled = 1;
    rig.program->configuration.SaveConfiguration();
    bool timerBeforeWindow = false;
    rig.dialogs->whileOpen = [&](const QString& text) {
        if (text == "Radio Model Tavik Located!") {
            TavikWindow* main = &rig.program->main();
            // Both conditions are read in the same box: the timer already runs while the window is
            // still hidden.
            timerBeforeWindow = !main->isVisible() && rig.program->keyer->IDTimer().isActive();
        }
    };
    rig.startUp();
    EXPECT_TRUE(timerBeforeWindow);
    // The interval is in milliseconds, so the timer fires once a minute.
    EXPECT_EQ(rig.program->keyer->IDTimer().interval(), 60000);

    // A second program with the flag left alone shows that the timer depends on it.
    ProgramRig off;
    off.startUp();
    EXPECT_FALSE(off.program->keyer->IDTimer().isActive());
}

TEST(StartUpTest, AnEmptyConfigurationStartsWithTheDefaultsAndTheFirstSaveWritesThem) {
    ProgramRig rig;
    // The file stays in place with no bytes in it, which is a different case from a missing file.
    QFile(rig.path("TAVIK.CFG")).resize(0);
    // The start without its connection: the defaults name COM1, which is no business of a test.
    rig.program->configuration.LoadConfiguration();
    CheckWaveDevice(*rig.program);
    // The exit does the first save, so the bytes read below are the defaults as written to disk.
    rig.program->exit();
    QFile file(rig.path("TAVIK.CFG"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 5146);
    // The name's 10 characters and 22 spaces fill 32 bytes. The 16 bytes of wave format and 10 of
    // port settings checked next end at byte 58, where the channel comments begin. Numbers are
    // stored low byte first, so 112b0000 is 0x2B11, or 11025.
    EXPECT_EQ(bytes.left(32), QByteArray("Tavik V1.0").append(22, ' '));
    // FormatTag 1 (set by the start), Channels 1, 11025 Hz, 11025 bytes/s, BlockAlign 1, 8 bits.
    EXPECT_EQ(bytes.mid(32, 16).toHex(), "01000100112b0000112b000001000800");
    // COM1, 4800 baud, 8 data bits, 1 stop bit, no parity.
    EXPECT_EQ(bytes.mid(48, 10).toHex(), "00000500040000000200");
}

}  // namespace
