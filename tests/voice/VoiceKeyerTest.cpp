// SPDX-License-Identifier: GPL-3.0-or-later
// Voice messages played through the private PulseAudio server's null sink: what arrives, and how the
// transmitter is keyed around it (DTR as the recording modem-line stand-in saw it: a pty has none).
#include "DurationsForTest.h"
#include "LinkStatusLine.h"
#include "ProgramRig.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "config/ConfigRecord.h"
#include "platform/WaveAudio.h"
#include "voice/MessRecWindow.h"
#include "voice/PlaybackWindow.h"
#include "voice/VoiceKeyer.h"
#include "voice/VoiceWindow.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

using Line = ModemLineRecorder::LineChange::Line;

// A sink of the test's own on the private server, suspended, that the playbacks go to while this lives:
// a server that takes a little audio and then no more.
class StalledSink {
public:
    // The process id in the name keeps test processes that share a server from taking each other's
    // sink.
    StalledSink() : name_("tavik_stalled_out_" + QString::number(QCoreApplication::applicationPid())) {
        QProcess load;
        load.start(QStringLiteral("pactl"), {"load-module", "module-null-sink", "sink_name=" + name_});
        load.waitForFinished(10000);
        // pactl prints the number of the module it loaded. It is kept for the unloading, and an
        // empty text means that the load failed, which is what ready() tells.
        module_ = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        QProcess::execute(QStringLiteral("pactl"), {"suspend-sink", name_, "1"});
        qputenv("PULSE_SINK", name_.toUtf8());
    }
    ~StalledSink() {
        // The variable goes first, so that no later playback of this process is directed to a sink
        // that is being removed.
        qunsetenv("PULSE_SINK");
        QProcess::execute(QStringLiteral("pactl"), {"unload-module", module_});
    }
    bool ready() const { return !module_.isEmpty(); }

private:
    QString name_;
    QString module_;
};

// A connected program with a message keyer, whose dialogs and modem-line changes are counted from
// a clean start: the constructor drops what the connection itself showed and did.
struct KeyerRig {
    KeyerRig() {
        rig.program->main();  // the status line, there for the whole run
        rig.connect();
        rig.dialogs->shown.clear();  // the connection's greeting
        // Taken last, after connecting, so that line changes made by the connection are left out
        // of dtr().
        mark = rig.port->changes().size();
    }

    VoiceKeyer& keyer() { return *rig.program->keyer; }
    // Slot 1 is the ID message; slots 2 and 3 are the ones beside Play1Button and Play2Button, and
    // slot 2 is called "Message 1" in the texts shown. The reference is into the program's own
    // record, so writing to it changes what the keyer plays.
    MessageSlot& slot(int number) { return rig.program->configuration.Record().MessageSlots[number]; }
    // Writes a tone file into the rig's folder and returns its path. The pitch comes last here but
    // before the length in WriteToneWav.
    QString tone(const char* name, double seconds, double hz = 1000) {
        const QString path = rig.path(QString::fromLatin1(name));
        EXPECT_TRUE(WriteToneWav(path, hz, seconds));
        return path;
    }
    // The DTR changes since the rig was made.
    std::vector<ModemLineRecorder::LineChange> dtr() {
        std::vector<ModemLineRecorder::LineChange> changes;
        const auto all = rig.port->changes();
        // Starts at the mark and passes over changes of other lines, so an unkeyed message gives
        // an empty list and a keyed one a rise and a fall.
        for (std::size_t k = mark; k < all.size(); ++k) {
            if (all[k].line == Line::Dtr) {
                changes.push_back(all[k]);
            }
        }
        return changes;
    }
    // Both conditions are needed, for the keyer and the device are tracked separately. It is true
    // at once when nothing has started, so a test that expects a playback waits for playing()
    // first.
    bool waitForEnd() {
        return ProgramRig::waitFor([this] { return !keyer().playing() && !rig.program->audioBusy.isSet(); });
    }
    // Returns once the keyer has called back, so that a test can look at DTR and the dialogs
    // directly afterwards.
    void play(const QString& file, bool keyed) {
        bool done = false;
        keyer().PlayWave(file, keyed, VoiceKeyer::Failures::Told, [&done] { done = true; });
        ProgramRig::waitFor([&done] { return done; });
    }

    ProgramRig rig;
    std::size_t mark = 0;
};

TEST(VoiceKeyerTest, AMessageArrivesAtTheSoundServerWhole) {
    KeyerRig keyer;
    // Listening starts before the message does, so its beginning is in the recording too.
    MonitorRecording monitor;
    ASSERT_TRUE(monitor.ready());
    keyer.play(keyer.tone("tone.wav", 1.0, 1000), false);
    EXPECT_NEAR(PeakHz(monitor.samples(), MonitorRecording::kRate), 1000, 3);
    EXPECT_TRUE(keyer.rig.dialogs->shown.empty());
    EXPECT_TRUE(keyer.dtr().empty()) << "an unkeyed message touched DTR";
}

// For each slot: Key Xmit 0 never touches DTR; 1 raises it once the file plays and lowers it after the
// last sample, a message's length later.
TEST(VoiceKeyerTest, EachSlotKeysTheTransmitterAroundItsMessageOnlyWithKeyXmit) {
    // Both tables are indexed by slot number less one: slot 2 has Play1Button and Key1ckb.
    const char* const plays[] = {"PlayButton", "Play1Button", "Play2Button"};
    const char* const keys[] = {"Keyckb", "Key1ckb", "Key2ckb"};
    for (int number = 1; number <= 3; ++number) {
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE(std::to_string(number) + (keyed ? " keyed" : " not keyed"));
            KeyerRig keyer;
            constexpr double kSeconds = 0.6;
            SetFixedText(keyer.slot(number).FileName, keyer.tone("message.wav", kSeconds).toStdString());
            auto& window = keyer.rig.program->windows.show<VoiceWindow>();
            auto* key = window.findChild<QCheckBox*>(keys[number - 1]);
            // A click toggles, so it is made just when the box differs from what this pass wants.
            // The point (6, 8) aims at the check mark itself; the default, the middle of the
            // widget, can lie beyond the label.
            if (key->isChecked() != keyed) {
                QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(6, 8));
            }
            EXPECT_EQ(keyer.slot(number).KeyXmit, keyed ? 1 : 0);
            QTest::mouseClick(window.findChild<QPushButton*>(plays[number - 1]), Qt::LeftButton);
            // Without this wait the next one could pass before the playback had begun, and the DTR
            // checks would find nothing.
            ASSERT_TRUE(ProgramRig::waitFor([&] { return keyer.keyer().playing(); }));
            ASSERT_TRUE(keyer.waitForEnd());
            const auto changes = keyer.dtr();
            EXPECT_TRUE(keyer.rig.dialogs->shown.empty());
            if (!keyed) {
                EXPECT_TRUE(changes.empty());
                continue;
            }
            // Exactly one rise and one fall: a second pair would mean that the transmitter dropped
            // out during the message.
            ASSERT_EQ(changes.size(), 2u);
            EXPECT_TRUE(changes[0].on);
            EXPECT_FALSE(changes[1].on);
            // With 0.6 s of sound, DTR must have been up for at least 0.57 s. The 5 % is room for
            // timing, and there is no upper bound because a slow server may only lengthen it.
            EXPECT_GE(std::chrono::duration<double>(changes[1].at - changes[0].at).count(), kSeconds * 0.95);
            EXPECT_FALSE(keyer.rig.port->dtr());
        }
    }
}

// DTR first, the sound a lead later: on the server's monitor the tone arrives no sooner than keyLeadMs
// after DTR rose (the monitor can only be late). The test's lead is long, so a message written before
// DTR rose, or without the wait, could not pass on the monitor's own delay.
TEST(VoiceKeyerTest, TheFirstSampleSoundsTheKeyLeadAfterDtrRose) {
    constexpr int kLeadMs = 400;
    constexpr double kSeconds = 0.5;
    KeyerRig keyer;
    // Set before the message is played, and within the 500 ms that the setting is limited to, so
    // the full 400 ms apply.
    keyer.rig.program->settings.values().setValue(QStringLiteral("voice/keyLeadMs"), kLeadMs);
    MonitorRecording monitor;
    ASSERT_TRUE(monitor.ready());
    // An idle sink's first blocks come late; once they flow, the monitor lags the sound by a block or two.
    ASSERT_TRUE(
        ProgramRig::waitFor([&] { return monitor.samples().size() >= 8 * MonitorRecording::kBlock; }));
    keyer.play(keyer.tone("lead.wav", kSeconds), true);
    const auto changes = keyer.dtr();
    // Asserted because both entries are indexed below.
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_TRUE(changes[0].on);
    const auto onset = monitor.firstLouderThan(2000);
    ASSERT_TRUE(onset.has_value());
    EXPECT_GE(*onset - changes[0].at, std::chrono::milliseconds(kLeadMs));
    // Lead and sound together: 0.4 s + 0.95 * 0.5 s, so DTR must stay up for at least 0.875 s.
    EXPECT_GE(std::chrono::duration<double>(changes[1].at - changes[0].at).count(),
              kLeadMs / 1000.0 + kSeconds * 0.95)
        << "DTR fell before the last sample had played";
    EXPECT_TRUE(keyer.rig.dialogs->shown.empty());
}

// Numbers outside the range are moved to its nearer end, 501 to 500 and -5 to 0. A text that is no
// number, or the key in another section, counts as unset and gives 50.
TEST(KeyLeadTest, TavikIniSetsItWithin0To500MsAnd50WhenUnset) {
    const struct {
        const char* ini;
        int ms;
    } cases[] = {{"", 50},
                 {"[voice]\nkeyLeadMs=0\n", 0},
                 {"[voice]\nkeyLeadMs=120\n", 120},
                 {"[voice]\nkeyLeadMs=500\n", 500},
                 {"[voice]\nkeyLeadMs=501\n", 500},
                 {"[voice]\nkeyLeadMs=-5\n", 0},
                 {"[voice]\nkeyLeadMs=fifty\n", 50},
                 {"[other]\nkeyLeadMs=200\n", 50}};
    QTemporaryDir folder;
    // Taken by reference because the address of c gives the case's index below; a copy would not
    // lie in the array.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // A file for each case, so that none can read a value left by the one before.
        const QString file = folder.filePath(QStringLiteral("tavik-%1.ini").arg(&c - cases));
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(c.ini);
        // Closed before it is read, so that the text is on disk and not still in the buffer.
        ini.close();
        EXPECT_EQ(Settings(file).keyLead(), std::chrono::milliseconds(c.ms));
    }
}

TEST(VoiceKeyerTest, VoicePlayPlaysTheChosenFileUnkeyedAndACancelPlaysNothing) {
    KeyerRig keyer;
    const QString file = keyer.tone("any.wav", 0.3);
    // A cancel, the pattern left as it was, and a real file, in that order; the file comes last so
    // that the checks after the loop see its dialog.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("*.Wav"),
                                                 std::optional<QString>(file)}) {
        keyer.rig.dialogs->files = {answer};
        keyer.rig.program->main().item(TavikWindow::Menu::Voice, TavikWindow::kPlayItem)->trigger();
        // Looked at as soon as the menu action returns: by then the keyer plays or holds the
        // device for the real file, and does neither for the other two answers.
        EXPECT_EQ(keyer.keyer().playing() || keyer.rig.program->audioBusy.isSet(), answer == file);
        ASSERT_TRUE(keyer.waitForEnd());
    }
    // The file dialog counts among those shown but not among the messages, so three dialogs and no
    // message mean that each answer was taken quietly.
    EXPECT_EQ(keyer.rig.dialogs->shown.size(), 3u);
    EXPECT_EQ(keyer.rig.dialogs->shown.back().title, "Select WAV file to play");
    EXPECT_TRUE(keyer.rig.dialogs->messages().isEmpty());
    EXPECT_TRUE(keyer.dtr().empty());
}

TEST(VoiceKeyerTest, AMessageThatCannotBeOpenedNeverKeysAndIsToldWithItsName) {
    KeyerRig keyer;
    const QString missing = keyer.rig.path(QStringLiteral("no-such-message.wav"));
    // Keying is asked for, so the empty DTR list shows that a file that fails to open stops the
    // message before the transmitter is raised.
    keyer.play(missing, true);
    EXPECT_TRUE(keyer.dtr().empty());
    ASSERT_EQ(keyer.rig.dialogs->messages().size(), 1);
    EXPECT_TRUE(keyer.rig.dialogs->messages().front().startsWith(missing + " could not be opened"))
        << keyer.rig.dialogs->messages().front().toStdString();
}

// A message with nothing to play says so with the slot and the file, keys nothing, and never shows a
// box that starts with a blank name.
TEST(VoiceKeyerTest, AnUnplayableMessageIsToldWithItsSlotAndFile) {
    enum class Via { PlayButton, MenuPlay, IdDue };
    const struct {
        const char* what;
        Via via;
        const char* file;  // written with a header and no frames; empty: the slot holds no file
        const char* box;   // %1: the file's path
        const char* notice;
    } cases[] = {
        {"an empty slot", Via::PlayButton, "", "Message 1 has no file; choose one in Voice...", ""},
        {"a header without frames in a slot", Via::PlayButton, "empty.wav",
         "Message 1: %1 holds no sound: it has a WAV header and no frames.", ""},
        {"a header without frames from Voice > Play...", Via::MenuPlay, "empty.wav",
         "%1 holds no sound: it has a WAV header and no frames.", ""},
        {"a header without frames as the ID", Via::IdDue, "empty.wav",
         "ID message: %1 holds no sound: it has a WAV header and no frames.", ""},
        {"the ID due with no file", Via::IdDue, "", "", "ID skipped at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyerRig keyer;
        // An empty name in the table leaves the path empty too, and so the slot without a file.
        const QString file = *c.file != 0 ? keyer.rig.path(QString::fromLatin1(c.file)) : QString();
        if (!file.isEmpty()) {
            // A length of 0 s writes the header and no frames, which is the case wanted here.
            ASSERT_TRUE(WriteToneWav(file, 1000, 0));
        }
        // The ID is played from slot 1 and Play1Button from slot 2, which is why slot 2's box says
        // "Message 1".
        const int slot = c.via == Via::IdDue ? 1 : 2;
        SetFixedText(keyer.slot(slot).FileName, file.toStdString());
        // Keying is switched on in each case, so that an untouched DTR comes from the refusal and
        // not from the slot's setting.
        keyer.slot(slot).KeyXmit = 1;
        keyer.slot(1).IdEnabled = 1;
        // An interval of 1 makes the ID due at the first tick, so one call to IdTimerTick() is
        // enough.
        keyer.slot(1).IdInterval = 1;
        // Agrees to "Shall I ID ?" where it is asked, so that the case gets as far as the file
        // itself.
        keyer.rig.dialogs->answers = {Dialogs::Answer::Ok};
        switch (c.via) {
            case Via::PlayButton:
                QTest::mouseClick(
                    keyer.rig.program->windows.show<VoiceWindow>().findChild<QPushButton*>("Play1Button"),
                    Qt::LeftButton);
                break;
            case Via::MenuPlay:
                keyer.rig.dialogs->files = {file};
                keyer.keyer().PlayFromMenu();
                break;
            case Via::IdDue:
                keyer.keyer().IdTimerTick();
                break;
        }
        ASSERT_TRUE(keyer.waitForEnd());
        QStringList boxes = keyer.rig.dialogs->messages();
        // The question before an ID is no error, so it is taken out before the boxes are counted.
        boxes.removeAll(QStringLiteral("Shall I ID ?"));
        if (*c.box != 0) {
            // One box, not two: the failure must not be told both by the file's reader and by the
            // keyer's caller.
            ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
            EXPECT_TRUE(boxes.front().startsWith(QString::fromLatin1(c.box).arg(file)))
                << boxes.front().toStdString();
            EXPECT_EQ(keyer.rig.dialogs->titles().back(), "Voice Message");
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        }
        const QString notice = keyer.rig.program->main().StatusLine().noticeText();
        // The status line is checked in both directions: a failure told in a box leaves no notice,
        // and the skipped ID leaves a notice and no box.
        EXPECT_TRUE(*c.notice != 0 ? notice.startsWith(QString::fromLatin1(c.notice)) : notice.isEmpty())
            << notice.toStdString();
        EXPECT_TRUE(keyer.dtr().empty());
    }
}

TEST(VoiceKeyerTest, StopOrEscLowersDtrAtOnceAndEndsThePlayback) {
    for (const bool escape : {false, true}) {
        KeyerRig keyer;
        bool done = false;
        // Five seconds is far longer than the steps below take, so the stop falls within the
        // message.
        keyer.keyer().PlayWave(keyer.tone("long.wav", 5.0), true, VoiceKeyer::Failures::Told, [&done] { done = true; });
        // DTR is up before the stop is given; otherwise its being down afterwards would prove
        // nothing.
        ASSERT_TRUE(ProgramRig::waitFor([&] { return keyer.rig.port->dtr(); }));
        auto* window = keyer.rig.program->windows.find<PlaybackWindow>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        if (escape) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            QTest::mouseClick(window->findChild<QPushButton*>("StopPlayback"), Qt::LeftButton);
        }
        // Nothing is waited for between the stop and this check, so DTR has to fall while the
        // click or key is being handled.
        EXPECT_FALSE(keyer.rig.port->dtr()) << "DTR waited for the playback to end";
        // A stopped message still calls back, so a caller that waits for its end is not left
        // waiting.
        ASSERT_TRUE(ProgramRig::waitFor([&] { return done; }));
        ASSERT_TRUE(keyer.waitForEnd());
        EXPECT_TRUE(keyer.rig.dialogs->shown.empty());
        // One rise and one fall: the playback's own end, which comes after the stop, must not
        // raise or lower the line again.
        EXPECT_EQ(keyer.dtr().size(), 2u);
        // Closed, it is deleted once the events run.
        EXPECT_TRUE(ProgramRig::waitFor(
            [&] { return keyer.rig.program->windows.find<PlaybackWindow>() == nullptr; }));
    }
}

// The ways a message could be keyed after the operator said stop: a Play while the device is taken
// (by a keyed message, by the recorder, by a capture's block that the Play waits for) or the ID falling
// due then, followed by each of the operator's ways of stopping. In every row the refusal or the wait
// is said where the operator looks, never in a box, and DTR never rises after the stop, however the
// device is handed on afterwards.
TEST(VoiceKeyerTest, NoKeyingPathOutlivesTheOperatorsStop) {
    // Each path is made of who has the device, what is asked for then, how the operator stops, and
    // where the refusal or wait is to be read.
    enum class Holder { KeyedMessage, Recorder, Capture };
    enum class Ask { Play, IdDue };
    enum class Stop { Button, Esc, CloseWindow, ProgramEnd, RecorderStop };
    enum class Said { VoiceMessageWindow, StatusLine, Waiting };
    const struct {
        const char* name;
        Holder holder;
        Ask ask;
        Stop stop;
        Said said;
        const char* words;
    } paths[] = {
        {"a second Play during a keyed message, then Stop", Holder::KeyedMessage, Ask::Play, Stop::Button,
         Said::VoiceMessageWindow, "Message 1 not played: a message is playing"},
        {"a second Play during a keyed message, then Esc", Holder::KeyedMessage, Ask::Play, Stop::Esc,
         Said::VoiceMessageWindow, "Message 1 not played: a message is playing"},
        {"a second Play during a keyed message, then closing its window", Holder::KeyedMessage, Ask::Play,
         Stop::CloseWindow, Said::VoiceMessageWindow, "Message 1 not played: a message is playing"},
        {"a second Play during a keyed message, then program end", Holder::KeyedMessage, Ask::Play,
         Stop::ProgramEnd, Said::VoiceMessageWindow, "Message 1 not played: a message is playing"},
        {"Play while the recorder is open, then the recorder's Stop", Holder::Recorder, Ask::Play,
         Stop::RecorderStop, Said::StatusLine, "Message 1 not played: the recorder is open"},
        {"Play waiting for a capture's block, then Stop", Holder::Capture, Ask::Play, Stop::Button,
         Said::Waiting, "Waiting for the sound device"},
        {"Play waiting for a capture's block, then Esc", Holder::Capture, Ask::Play, Stop::Esc, Said::Waiting,
         "Waiting for the sound device"},
        {"Play waiting for a capture's block, then closing its window", Holder::Capture, Ask::Play,
         Stop::CloseWindow, Said::Waiting, "Waiting for the sound device"},
        {"Play waiting for a capture's block, then program end", Holder::Capture, Ask::Play, Stop::ProgramEnd,
         Said::Waiting, "Waiting for the sound device"},
        {"the ID due during a keyed message, then Stop", Holder::KeyedMessage, Ask::IdDue, Stop::Button,
         Said::StatusLine, "ID skipped at "},
        {"the ID due while the recorder is open, then the recorder's Stop", Holder::Recorder, Ask::IdDue,
         Stop::RecorderStop, Said::StatusLine, "ID skipped at "},
        {"the ID confirmed while a capture's block is read, then Stop", Holder::Capture, Ask::IdDue,
         Stop::Button, Said::Waiting, "Waiting for the sound device"},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        KeyerRig keyer;
        Program& program = *keyer.rig.program;
        TavikWindow& main = program.main();
        SetFixedText(keyer.slot(1).FileName, keyer.tone("id.wav", 1.0).toStdString());
        SetFixedText(keyer.slot(2).FileName, keyer.tone("message.wav", 1.0).toStdString());
        // Both slots are keyed, so a message that got through by either route would raise DTR and
        // be seen.
        keyer.slot(1).KeyXmit = keyer.slot(2).KeyXmit = 1;
        keyer.slot(1).IdEnabled = 1;
        keyer.slot(1).IdInterval = 1;
        auto& voice = program.windows.show<VoiceWindow>();

        // Destroyed before the rig, as it is declared after it. It stands only for an owner: no
        // audio is read for it.
        QObject capture;  // holds the device as a capture's block does
        switch (path.holder) {
            case Holder::KeyedMessage:
                keyer.keyer().PlayWave(keyer.tone("long.wav", 5.0), true, VoiceKeyer::Failures::Told);
                // The second request must meet a message that is already on the air, not one still
                // being opened.
                ASSERT_TRUE(ProgramRig::waitFor([&] { return keyer.rig.port->dtr(); }));
                break;
            case Holder::Recorder:
                keyer.rig.dialogs->files = {keyer.rig.path(QStringLiteral("take.wav"))};
                main.item(TavikWindow::Menu::Voice, TavikWindow::kRecordItem)->trigger();
                ASSERT_TRUE(program.audioBusy.heldOrAwaitedBy(AudioUse::Recording));
                break;
            case Holder::Capture:
                // The device is free here and goes to this owner until ReleaseAudio() below, so a
                // Play made meanwhile has to wait.
                program.audioBusy.AcquireAudio(AudioUse::Capture, &capture, [] {});
                break;
        }
        // Boxes from setting up the path are left out by starting from this count.
        const int boxesBefore = keyer.rig.dialogs->messages().size();
        if (path.ask == Ask::Play) {
            QTest::mouseClick(voice.findChild<QPushButton*>("Play1Button"), Qt::LeftButton);
        } else {
            // The ID is confirmed where it is asked about, which takes the path up to the wait for
            // the device, where a stop has to cancel it.
            keyer.rig.dialogs->answers = {Dialogs::Answer::Ok};
            keyer.keyer().IdTimerTick();
        }
        const QStringList boxes = keyer.rig.dialogs->messages().mid(boxesBefore);
        // The one box allowed is the question itself; a refusal in a box would cover what the
        // operator needs for stopping.
        EXPECT_TRUE(boxes.isEmpty() || boxes == QStringList{"Shall I ID ?"}) << boxes.join('|').toStdString();
        // Looked up after the request, because a Play that waits for the capture's block shows
        // this window too. With the recorder open there may be none, hence the test for null
        // below.
        PlaybackWindow* window = program.windows.find<PlaybackWindow>();
        const QString said = path.said == Said::StatusLine ? main.StatusLine().noticeText()
                                                           : (window != nullptr ? window->note() : QString());
        EXPECT_TRUE(said.startsWith(QString::fromLatin1(path.words))) << said.toStdString();

        // Taken just before the stop, so later entries are the ones that followed it. In a keyed
        // path the rise is entry 0 and this is 1, so entry 1 may only be a fall.
        const std::size_t atStop = keyer.dtr().size();
        switch (path.stop) {
            case Stop::Button:
                ASSERT_NE(window, nullptr);
                QTest::mouseClick(window->findChild<QPushButton*>("StopPlayback"), Qt::LeftButton);
                break;
            case Stop::Esc:
                ASSERT_NE(window, nullptr);
                QTest::keyClick(window, Qt::Key_Escape);
                break;
            case Stop::CloseWindow:
                ASSERT_NE(window, nullptr);
                window->close();
                break;
            case Stop::ProgramEnd:
                program.exit();
                break;
            case Stop::RecorderStop:
                QTest::mouseClick(program.windows.show<MessRecWindow>().findChild<QPushButton*>("RecStop"),
                                  Qt::LeftButton);
                break;
        }
        // DTR must be down before the device is handed on, whatever the release then sets going.
        EXPECT_FALSE(keyer.rig.port->dtr());
        if (path.holder == Holder::Capture) {
            // The critical moment of these paths: a Play still in the queue would get the device
            // now and key the transmitter, although it was stopped.
            program.audioBusy.ReleaseAudio();  // the block is in: the device is handed on
        }
        // The test also waits until nobody is queued for the device; with a request still waiting,
        // a late rise could come after the last check.
        ASSERT_TRUE(ProgramRig::waitFor([&] {
            return !keyer.keyer().playing() && !program.audioBusy.isSet() && !program.audioBusy.hasWaiting();
        }));
        const auto changes = keyer.dtr();
        // A fall after the stop is expected where a message was keyed, so the entries are checked
        // for rises and not for their number.
        for (std::size_t k = atStop; k < changes.size(); ++k) {
            EXPECT_FALSE(changes[k].on) << "DTR rose after the stop";
        }
        EXPECT_FALSE(keyer.rig.port->dtr());
    }
}

TEST(VoiceKeyerTest, APlaybackTheServerStopsTakingIsEndedUnkeyedAndTold) {
    // With this grace the 0.5 s message is given up after about 0.8 s, and the text below must
    // name the 0.3 s.
    const DurationsForTest durations({.soundGrace = 300ms});
    KeyerRig keyer;
    // Made after the rig but before the message is played, as the playback must open its stream
    // with the sink already chosen. It is destroyed before the rig.
    const StalledSink stalled;
    ASSERT_TRUE(stalled.ready());
    keyer.play(keyer.tone("stalls.wav", 0.5), true);
    EXPECT_FALSE(keyer.rig.port->dtr());
    // The line did rise, because the message began, and it came down although the sound never
    // finished.
    ASSERT_EQ(keyer.dtr().size(), 2u);
    ASSERT_EQ(keyer.rig.dialogs->messages().size(), 1);
    EXPECT_TRUE(keyer.rig.dialogs->messages().front().contains(
        "stopped taking audio while stalls.wav was playing: it did not finish within its length and 0.3 s."))
        << keyer.rig.dialogs->messages().front().toStdString();
    EXPECT_EQ(keyer.rig.dialogs->titles().front(), "Sound");
}

// The box shows the bare name of a file chosen in another folder, and Play plays the stored path; a
// name typed over it is played as typed.
TEST(VoiceKeyerTest, PlayUsesTheStoredPathUnlessTheBoxWasTypedOver) {
    KeyerRig keyer;
    // The folder has to exist before the tone file can be written into it.
    QDir(keyer.rig.path({})).mkdir(QStringLiteral("messages"));
    const QString elsewhere = keyer.rig.path(QStringLiteral("messages/cq.wav"));
    ASSERT_TRUE(WriteToneWav(elsewhere, 800, 0.3));
    auto& window = keyer.rig.program->windows.show<VoiceWindow>();
    auto* box = window.findChild<QLineEdit*>("FileName1box");
    keyer.rig.dialogs->files = {elsewhere};
    // A right click on the box opens the file dialog, which gives the answer set above.
    QTest::mouseClick(box, Qt::RightButton);
    EXPECT_EQ(box->text(), "cq.wav");
    // The slot keeps the full path although the box shows the bare name. Played from the box's
    // text alone, "cq.wav" would not be found, as it lies in the subfolder.
    EXPECT_EQ(TrimmedText(keyer.slot(2).FileName), elsewhere.toStdString());

    QTest::mouseClick(window.findChild<QPushButton*>("Play1Button"), Qt::LeftButton);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return keyer.keyer().playing(); }));
    ASSERT_TRUE(keyer.waitForEnd());
    EXPECT_TRUE(keyer.rig.dialogs->messages().isEmpty()) << keyer.rig.dialogs->messages().join(' ').toStdString();

    // No such file exists, so the failure to open it shows that the typed name was used and not
    // the path still known from before.
    box->setText(QStringLiteral("typed.wav"));
    QTest::mouseClick(window.findChild<QPushButton*>("Play1Button"), Qt::LeftButton);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !keyer.rig.dialogs->messages().isEmpty(); }));
    EXPECT_TRUE(keyer.rig.dialogs->messages().front().startsWith("Message 1: typed.wav could not be opened"))
        << keyer.rig.dialogs->messages().front().toStdString();
}

TEST(VoiceKeyerTest, TheIdTimerAsksWhenTheIntervalHasPassedAndCancelSendsNothing) {
    const struct {
        int interval;
        int ticks;
        std::vector<int> askedAt;
    } cases[] = {{10, 20, {10, 20}}, {0, 3, {1, 2, 3}}, {1, 3, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        KeyerRig keyer;
        MessageSlot& id = keyer.slot(1);
        id.IdEnabled = 1;
        id.IdInterval = static_cast<std::int16_t>(c.interval);
        id.KeyXmit = 1;
        SetFixedText(id.FileName, keyer.tone("id.wav", 0.2).toStdString());
        ScriptedDialogs& dialogs = *keyer.rig.dialogs;
        std::vector<int> askedAt;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            // Set anew for each tick, so that a question always finds a Cancel waiting, however
            // many were asked before.
            dialogs.answers = {Dialogs::Answer::Cancel};
            const std::size_t before = dialogs.shown.size();
            keyer.keyer().IdTimerTick();
            // A dialog more than before the tick means that the question was asked at this one.
            if (dialogs.shown.size() > before) {
                EXPECT_EQ(dialogs.shown.back().text, "Shall I ID ?");
                EXPECT_EQ(dialogs.shown.back().title, "ID Message");
                EXPECT_EQ(dialogs.shown.back().buttons, Dialogs::Buttons::OkCancel);
                askedAt.push_back(tick);
            }
            EXPECT_FALSE(keyer.keyer().playing());
        }
        EXPECT_EQ(askedAt, c.askedAt);
        EXPECT_TRUE(keyer.dtr().empty());
    }
}

TEST(VoiceKeyerTest, AnIdConfirmedWithOkPlaysTheStoredPathKeyed) {
    KeyerRig keyer;
    MessageSlot& id = keyer.slot(1);
    id.IdEnabled = 1;
    id.IdInterval = 1;
    id.KeyXmit = 1;
    SetFixedText(id.FileName, keyer.tone("id.wav", 0.3).toStdString());
    keyer.rig.dialogs->answers = {Dialogs::Answer::Ok};
    keyer.keyer().IdTimerTick();
    // Two changes are the rise and the fall, so this waits for the whole keyed message and not
    // just for its start.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return keyer.dtr().size() == 2; }));
    EXPECT_TRUE(keyer.waitForEnd());
    // The question is the only text shown: a played ID reports nothing of its own.
    EXPECT_EQ(keyer.rig.dialogs->messages(), QStringList{"Shall I ID ?"});
}

TEST(VoiceKeyerTest, TheVoiceWindowEnablesTheIdTimerAndKeepsAWholeNumberInterval) {
    KeyerRig keyer;
    keyer.slot(1).IdInterval = 7;
    auto& window = keyer.rig.program->windows.show<VoiceWindow>();
    QTimer& timer = keyer.rig.program->keyer->IDTimer();
    EXPECT_FALSE(timer.isActive());
    auto* enable = window.findChild<QCheckBox*>("Enableckb");
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(keyer.slot(1).IdEnabled, 1);
    EXPECT_TRUE(timer.isActive());
    // The timer ticks once a minute, 60000 ms, so the interval in the slot is counted in minutes.
    EXPECT_EQ(timer.interval(), 60000);
    // Each change is in the file at once.
    QFile saved(keyer.rig.path(QStringLiteral("TAVIK.CFG")));
    // Read from disk while the program is still running, so the change cannot owe its presence to
    // a save at exit.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(RecordFromBytes(saved.readAll()).MessageSlots[1].IdEnabled, 1);
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(keyer.slot(1).IdEnabled, 0);
    EXPECT_TRUE(timer.isActive()) << "clearing the box stops nothing";

    auto* interval = window.findChild<QLineEdit*>("IntervalBox");
    EXPECT_EQ(interval->text(), "7");
    // Neither the emptied box nor letters may change the interval: the last whole number, 7, stays
    // in the slot.
    interval->clear();
    QTest::keyClicks(interval, "ten");
    EXPECT_EQ(keyer.slot(1).IdInterval, 7);
    interval->clear();
    // Typed key by key, so the box holds "1" on the way; the slot must end with the complete
    // number, 15.
    QTest::keyClicks(interval, "15");
    EXPECT_EQ(keyer.slot(1).IdInterval, 15);
}

TEST(VoiceKeyerTest, AnEnabledIdOpensTheVoiceWindowWithTheTimerRunning) {
    KeyerRig keyer;
    keyer.slot(1).IdEnabled = 1;
    // Showing the window is what starts the timer here: the slot was enabled in the record,
    // without a click on the box.
    keyer.rig.program->windows.show<VoiceWindow>();
    EXPECT_TRUE(keyer.rig.program->keyer->IDTimer().isActive());
}

// The start-up sound from the working folder plays after the "Wave Device" box, and the poll starts
// once it has ended; without the file nothing plays and nothing is said.
TEST(StartUpSoundTest, IntroWavPlaysToItsEndBeforeThePollStarts) {
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "intro.wav present" : "no intro.wav");
        ProgramRig rig;
        if (present) {
            ASSERT_TRUE(WriteToneWav(rig.path(QStringLiteral("intro.wav")), 600, 0.8));
        }
        // Recording begins before the start-up, or the first part of the sound could be missed.
        MonitorRecording monitor;
        ASSERT_TRUE(monitor.ready());
        bool pollingWhilePlaying = false;
        QTimer watch;
        // Looks every 5 ms for the poll and the sound running together, and keeps a true once
        // seen, so an overlap that is over before the end still fails the test.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            pollingWhilePlaying =
                pollingWhilePlaying || (rig.program->keyer->playing() && rig.program->link.polling());
        });
        watch.start(5);
        rig.startUp();
        EXPECT_FALSE(pollingWhilePlaying);
        EXPECT_TRUE(rig.program->link.polling());
        // The same two messages with and without the file, so a missing sound adds no box.
        EXPECT_EQ(rig.dialogs->messages().size(), 2) << rig.dialogs->messages().join(' ').toStdString();
        EXPECT_FALSE(rig.program->audioBusy.isSet());
        const double heard = PeakHz(monitor.samples(), MonitorRecording::kRate);
        // The pitch tells the start-up sound from any other; with no file the monitor must have
        // stayed silent, for which PeakHz gives 0.
        if (present) {
            EXPECT_NEAR(heard, 600, 3);
        } else {
            EXPECT_EQ(heard, 0);
        }
    }
}

TEST(FileNamePartTest, TheTextAfterTheLastSlashFromTheSecondCharacterOn) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"/home/op/messages/cq.wav", "cq.wav"}, {"/cq.wav", "cq.wav"}, {"cq.wav", "q.wav"},
                 {"/home/op/", ""},                      {"", ""},               {"a/b.wav", "b.wav"}};
    // The first character is never part of the result: "cq.wav" has no slash and gives "q.wav",
    // while "/cq.wav" loses just its slash. A path that ends in a slash gives an empty name, and
    // so does an empty path.
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
    }
}

}  // namespace
