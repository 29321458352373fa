// SPDX-License-Identifier: GPL-3.0-or-later
// Messages recorded from the private PulseAudio server's null sink, with a tone played into it.
#include "DurationsForTest.h"
#include "ProgramRig.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "TonePlayer.h"
#include "platform/WaveAudio.h"
#include "voice/MessRecWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// One program with its scripted dialogs and the steps for working the recorder in it. window() is
// null until the recorder has been opened, and click() goes through it unchecked, so
// startRecording() comes first.
struct RecorderRig {
    // Voice > Record... with the file the dialog answers.
    void startRecording(const QString& file) {
        // Set before the trigger, because the menu action asks for the file while it runs; tests
        // look for the window as soon as trigger() returns.
        rig.dialogs->files = {file};
        main().item(TavikWindow::Menu::Voice, TavikWindow::kRecordItem)->trigger();
    }
    TavikWindow& main() { return rig.program->main(); }
    MessRecWindow* window() { return rig.program->windows.find<MessRecWindow>(); }
    void click(const char* button) { QTest::mouseClick(window()->findChild<QPushButton*>(button), Qt::LeftButton); }
    bool busy() { return rig.program->audioBusy.isSet(); }
    // Waits on the audio flag and not on the window, which stays visible when a recording ends at
    // its limit.
    bool waitForFree() {
        return ProgramRig::waitFor([this] { return !busy(); }, 30);
    }
    std::size_t recorded() { return rig.program->waveAudio->recordedFrames(); }

    ProgramRig rig;
};

TEST(MessRecWindowTest, ARecordingOfAToneIsSavedWhenStoppedAndTheDeviceHeldUntilThen) {
    // Declared before the rig, so it is destroyed after it and the tone sounds through the whole
    // recording.
    const TonePlayer tone(700, 44100, 8000, 8000);
    RecorderRig recorder;
    const QString file = recorder.rig.path(QStringLiteral("cq.wav"));
    recorder.startRecording(file);
    ASSERT_NE(recorder.window(), nullptr);
    EXPECT_TRUE(recorder.window()->isVisible());
    EXPECT_EQ(recorder.window()->findChild<QLabel*>("FileBox")->text(), "cq.wav");
    EXPECT_TRUE(recorder.busy());
    EXPECT_EQ(recorder.rig.dialogs->shown.back().title, "Define WAV file for record");
    EXPECT_EQ(recorder.rig.dialogs->shown.back().fileMode, Dialogs::FileMode::Save);

    recorder.click("RecStart");
    // More than kRecordRate frames is over a second of audio, which the size check on the saved
    // file relies on.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return recorder.recorded() > WaveAudio::kRecordRate; }));

    // A spectrum block asked for now waits for the recording to end.
    int captured = 1;
    QObject display;
    // 513 elements for a block of 512: the samples are elements 1 .. n, and element 0 is not one
    // of them.
    auto samples = std::make_shared<std::vector<float>>(513);
    // The result starts at 1 and changes when the callback runs, so a 1 later on means that the
    // block has not been delivered, and a 0 that it was read.
    recorder.rig.program->capture.CaptureBlock(512, PcmFormat(11025, 16, 1), samples, &display,
                                               [&captured](int result) { captured = result; });
    // Four times the block's length of audio recorded meanwhile, and still no block.
    const std::size_t asked = recorder.recorded();
    // The block is 512 / 11025 s, about 46 ms, and a fifth of a second of recording is about 4.3
    // times that. Counting recorded frames instead of sleeping proves that the recorder was really
    // running meanwhile.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return recorder.recorded() >= asked + WaveAudio::kRecordRate / 5; }));
    EXPECT_EQ(captured, 1);

    recorder.click("RecStop");
    EXPECT_FALSE(recorder.window()->isVisible());
    // The waiting block can be read once Stop has given the device up, so its arrival shows the
    // hand-over.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return captured == 0; }));
    int rate = 0;
    const std::vector<float> saved = ReadWav(file, &rate);
    EXPECT_EQ(rate, WaveAudio::kRecordRate);
    EXPECT_GE(saved.size(), static_cast<std::size_t>(WaveAudio::kRecordRate));
    EXPECT_NEAR(PeakHz(saved, rate), 700, 6);
    EXPECT_TRUE(recorder.rig.dialogs->messages().isEmpty()) << recorder.rig.dialogs->messages().join(' ').toStdString();
}

// The limit shortened to a second; DurationsTest checks the program's own 10 s.
TEST(MessRecWindowTest, TheTenSecondLimitEndsAndSavesTheRecording) {
    // Comes before the rig so that the short limit is in force when the program is built and until
    // it is gone.
    const DurationsForTest durations({.recordLimit = 1s});
    RecorderRig recorder;
    const QString file = recorder.rig.path(QStringLiteral("limit.wav"));
    recorder.startRecording(file);
    recorder.click("RecStart");
    ASSERT_TRUE(recorder.waitForFree());
    // An exact count, not a minimum: the take is cut at the limit, 1 s times the rate, however
    // late the test notices the end.
    EXPECT_EQ(ReadWav(file).size(), static_cast<std::size_t>(WaveAudio::kRecordRate * 1));
    EXPECT_TRUE(recorder.window()->isVisible()) << "only Stop hides the recorder";
    EXPECT_EQ(recorder.window()->findChild<QLabel*>("Note")->text(), "Stopped at 1 s and saved.");
    EXPECT_FALSE(recorder.window()->findChild<QPushButton*>("RecStart")->isEnabled())
        << "Record would do nothing until the recorder is opened again";
    EXPECT_TRUE(recorder.rig.dialogs->messages().isEmpty());
}

// Ending the program while recording saves the take before the run ends, as Stop would.
TEST(MessRecWindowTest, ExitOrCtrlQWhileRecordingSavesTheTakeFirst) {
    for (const bool ctrlQ : {false, true}) {
        SCOPED_TRACE(ctrlQ ? "Ctrl+Q in the recorder" : "File > Exit");
        const TonePlayer tone(700, 44100, 8000, 8000);
        RecorderRig recorder;
        const QString file = recorder.rig.path(QStringLiteral("take.wav"));
        recorder.startRecording(file);
        recorder.click("RecStart");
        // Half a second has to be in hand before the program is ended, because the saved take is
        // checked against that length.
        ASSERT_TRUE(ProgramRig::waitFor([&] { return recorder.recorded() > WaveAudio::kRecordRate / 2; }));
        std::vector<float> savedAtEnd;
        // Reads the file at the moment the program would end. A save that came after this hook
        // would leave savedAtEnd without the take, so the order is what is tested, not just the
        // file's existence.
        recorder.rig.program->endProgram = [&] { savedAtEnd = ReadWav(file); };
        if (ctrlQ) {
            QTest::keyClick(recorder.window(), Qt::Key_Q, Qt::ControlModifier);
        } else {
            recorder.main().item(TavikWindow::Menu::File, TavikWindow::kExitItem)->trigger();
        }
        // Nothing waits between the exit and this check: the hook must have run by the time the
        // key or the menu action returns.
        EXPECT_GE(savedAtEnd.size(), static_cast<std::size_t>(WaveAudio::kRecordRate / 2));
        EXPECT_NEAR(PeakHz(savedAtEnd, WaveAudio::kRecordRate), 700, 6);
        EXPECT_FALSE(recorder.busy());
        ProgramRig::runEvents(100);  // the recording thread's own report, which must not save again
        EXPECT_TRUE(recorder.rig.dialogs->messages().isEmpty())
            << recorder.rig.dialogs->messages().join(' ').toStdString();
    }
}

// An old file stays until a new recording has been saved over it.
TEST(MessRecWindowTest, StopWithoutRecordFreesTheDeviceAndLeavesTheOldFile) {
    RecorderRig recorder;
    const QString file = recorder.rig.path(QStringLiteral("old.wav"));
    ASSERT_TRUE(WriteToneWav(file, 440, 0.5));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The old file is kept byte for byte, so even a rewritten header of the same length would show
    // in the comparison at the end.
    const QByteArray old = before.readAll();
    before.close();

    recorder.startRecording(file);
    // RecStart was never clicked, so there is no take and Stop has nothing to write over the file.
    recorder.click("RecStop");
    EXPECT_FALSE(recorder.busy());
    EXPECT_FALSE(recorder.window()->isVisible());
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    EXPECT_TRUE(recorder.rig.dialogs->messages().isEmpty());
}

// An empty optional is a cancelled dialog; "*.Wav" is the pattern accepted as if it were a name.
// Both must leave the device free. The recorder window may not exist at all or may exist hidden,
// and either passes.
TEST(MessRecWindowTest, ACancelledDialogOrAPatternTakesNothing) {
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("*.Wav")}) {
        RecorderRig recorder;
        recorder.rig.dialogs->files = {answer};
        recorder.main().item(TavikWindow::Menu::Voice, TavikWindow::kRecordItem)->trigger();
        EXPECT_FALSE(recorder.busy());
        EXPECT_TRUE(recorder.window() == nullptr || !recorder.window()->isVisible());
    }
}

TEST(MessRecWindowTest, ARecordingWithNoAudioComingIsToldAndTheDeviceFreed) {
    // The limit and the grace add up to the 1.3 s that the message below must name: 1 s + 300 ms.
    const DurationsForTest durations({.recordLimit = 1s, .soundGrace = 300ms});
    // In place before the program starts, so the recorder opens an input that is already stalled.
    const StalledSource stalled;
    ASSERT_TRUE(stalled.ready());
    RecorderRig recorder;
    const QString file = recorder.rig.path(QStringLiteral("silent.wav"));
    recorder.startRecording(file);
    recorder.click("RecStart");
    ASSERT_TRUE(recorder.waitForFree());
    // Asserted, not expected, because front() below must not be called on an empty list.
    ASSERT_FALSE(recorder.rig.dialogs->messages().isEmpty());
    EXPECT_TRUE(
        recorder.rig.dialogs->messages().front().startsWith("The sound input did not answer within 1.3 s: "
                                                            "no audio came from "))
        << recorder.rig.dialogs->messages().front().toStdString();
    EXPECT_TRUE(recorder.rig.dialogs->messages().front().contains("while the recorder was recording"));
    EXPECT_EQ(recorder.rig.dialogs->titles().front(), "Sound");
    // A recording that got no audio must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
