// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum display in the whole program, capturing from the private PulseAudio server's null sink
// with known signals played into it.
#include "DurationsForTest.h"
#include "NumberFormat.h"
#include "ProgramRig.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "TonePlayer.h"
#include "panels/VfoWindow.h"
#include "spectrum/LineGraph.h"
#include "spectrum/SpecDisplayWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLogValueAxis>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;

// Samples a second. The opening block of 512 samples lasts 46 ms, with bins 21.5 Hz apart, and the
// frequency axis ends at half the rate, 5512.5 Hz.
constexpr int kRate = 11025;

using Kind = ScriptedDialogs::Shown::Kind;
using Option = SpecDisplayWindow::Option;

// Runs the program with its spectrum display opened through the menu, the wave format being set
// beforehand. Opening starts a capture by itself; the rig connects to the graph's drawn signal
// straight afterwards and counts, so the tests can wait for a drawing or show that none took
// place. Everything but the count is looked up through the open window.
struct DisplayRig {
    explicit DisplayRig(const WaveFormat& format = PcmFormat(kRate, 16, 1)) {
        rig.program->wave = format;
        main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplayItem)->trigger();
        QObject::connect(&graph(), &LineGraph::drawn, [this] { ++drawings; });
    }

    TavikWindow& main() { return rig.program->main(); }
    SpecDisplayWindow* window() { return rig.program->windows.find<SpecDisplayWindow>(); }
    LineGraph& graph() { return window()->graph(); }
    QCheckBox& check(const char* name) { return *window()->findChild<QCheckBox*>(name); }
    bool spectrumItemEnabled(int index) { return main().item(TavikWindow::Menu::Spectrum, index)->isEnabled(); }

    // Waits for the next drawing after those counted so far.
    bool waitForDrawing() {
        // The count is taken on entry, so drawings already seen do not satisfy the wait, and two
        // calls in a row need two drawings.
        const int before = drawings;
        return ProgramRig::waitFor([&] { return drawings > before; });
    }
    // Triggers the action without opening the menu. The Option value is the position in the menu,
    // so the two must keep the same order.
    void choose(Option option) { window()->options().actions().at(option)->trigger(); }
    void chooseSize(int index) {
        window()->findChild<QMenu*>("mnuSize")->actions().at(index)->trigger();
    }
    QString xTitle() { return graph().chart()->axes(Qt::Horizontal).constFirst()->titleText(); }
    void clickGraph() { QTest::mouseClick(graph().viewport(), Qt::LeftButton, {}, QPoint(100, 100)); }

    ProgramRig rig;
    int drawings = 0;
};

TEST(SpecDisplayWindowTest, OpeningDrawsTheSpectrumOfOneBlockWithThePeakOnTheToneBin) {
    constexpr int kBin = 40;
    // 40 x 11025 / 512 = 861.3 Hz, exactly 40 cycles in the block, so the peak falls on one bin
    // and not between two.
    const TonePlayer tone(kBin * static_cast<double>(kRate) / 512, kRate, 12000, 12000);
    ASSERT_EQ(tone.error(), "");
    DisplayRig display;
    EXPECT_FALSE(display.spectrumItemEnabled(TavikWindow::kParametersItem));
    EXPECT_FALSE(display.spectrumItemEnabled(TavikWindow::kDisplay3DItem));
    ASSERT_TRUE(display.waitForDrawing()) << display.rig.dialogs->messages().join(' ').toStdString();

    const std::vector<double>& values = display.graph().values();
    // One value for each bin from 0 to 256, that is 512 / 2 + 1.
    ASSERT_EQ(values.size(), 257u);
    // The two lowest elements are expected to be exactly zero, whatever the input holds at the
    // bottom of the band.
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 0.0);
    // Point p shows element p, the magnitude of bin p - 1.
    EXPECT_EQ(std::max_element(values.begin(), values.end()) - values.begin(), kBin);
    // The spectrum is scaled to its own peak, so the tone's element is 1 whatever its amplitude.
    EXPECT_EQ(values[kBin], 1.0);
    const std::vector<PlotAxis::Label> labels = display.graph().labels();
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels.front(), (PlotAxis::Label{1, "0"}));
    // Points count from 1, so point 257 is bin 256: 5512.5 Hz, labelled 5513.
    EXPECT_EQ(labels.back(), (PlotAxis::Label{257, "5513"}));
    EXPECT_EQ(display.xTitle(), "Hz");

    // A logarithmic axis takes the same values, zeros included.
    QTest::mouseClick(&display.check("LogMode"), Qt::LeftButton);
    EXPECT_TRUE(display.graph().logScale());
    EXPECT_EQ(display.graph().values(), values);
    EXPECT_NE(qobject_cast<QLogValueAxis*>(display.graph().chart()->axes(Qt::Vertical).constFirst()), nullptr);

    display.window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window gone
    EXPECT_TRUE(display.spectrumItemEnabled(TavikWindow::kParametersItem));
    EXPECT_TRUE(display.spectrumItemEnabled(TavikWindow::kDisplay3DItem));
    EXPECT_TRUE(display.rig.dialogs->shown.empty());
}

TEST(SpecDisplayWindowTest, TimeModeWithRecordDrawsTheWaveformAgainAndAgain) {
    const TonePlayer tone(500, kRate, 12000, 12000);
    DisplayRig display;
    ASSERT_TRUE(display.waitForDrawing());
    display.choose(Option::kTime);
    EXPECT_EQ(display.xTitle(), "Seconds");
    // Point 513 stands for 512 / 11025 = 0.046 s, shown as 0.05.
    EXPECT_EQ(display.graph().labels().back(), (PlotAxis::Label{513, "0.05"}));
    EXPECT_TRUE(display.graph().values().empty()) << "a spectrum under a time axis";

    QTest::mouseClick(&display.check("Record"), Qt::LeftButton);
    ASSERT_TRUE(display.waitForDrawing());
    // The second wait is the one that proves the repetition; the first drawing could come from a
    // single capture.
    ASSERT_TRUE(display.waitForDrawing());
    const std::vector<double>& samples = display.graph().values();
    ASSERT_EQ(samples.size(), 513u);
    // A waveform swings to both sides of zero, so the extreme is sought by absolute value.
    const double loudest = *std::max_element(samples.begin(), samples.end(),
                                             [](double a, double b) { return std::abs(a) < std::abs(b); });
    // A 46 ms block holds about 23 cycles of the 500 Hz tone, so a crest is in it at any phase.
    // Half the played amplitude of 12000 leaves room for losses on the way, and 32768 is the limit
    // of 16-bit samples.
    EXPECT_GT(std::abs(loudest), 6000.0);
    EXPECT_LE(std::abs(loudest), 32768.0);

    display.clickGraph();
    EXPECT_FALSE(display.window()->options().isVisible()) << "the menu opened while recording";
    QTest::mouseClick(&display.check("Record"), Qt::LeftButton);
    EXPECT_FALSE(display.window()->RecordTimer().isActive());
    display.clickGraph();
    EXPECT_TRUE(display.window()->options().isVisible());
    display.window()->options().close();
}

TEST(SpecDisplayWindowTest, TheXAxisPromptsClampTheRangeAndRedrawTheBlockInHand) {
    DisplayRig display;
    ASSERT_TRUE(display.waitForDrawing());
    ScriptedDialogs& dialogs = *display.rig.dialogs;
    const double limit = kRate / 2.0;

    // Both answers are out of range. The minimum is held to nine tenths of the limit, 4961.25, and
    // the maximum of 1, which would lie below it, becomes the limit itself, 5512.5.
    dialogs.inputs = {QStringLiteral("999999"), QStringLiteral("1")};
    display.choose(Option::kXAxis);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Enter X axis minimum value:");
    EXPECT_EQ(dialogs.shown[0].title, "X AXIS");
    EXPECT_EQ(dialogs.shown[0].defaultText, "0");
    EXPECT_EQ(dialogs.shown[1].text, "Enter X axis maximum value:");
    EXPECT_EQ(dialogs.shown[1].defaultText, "5512.5");
    // The expected axis is built by the same SetFrequencyAxis from the clamped ends, so this
    // checks the clamping and the redraw, not the wording of the labels. The size of values shows
    // that the block in hand was drawn again for the new range.
    const PlotAxis zoomed = SetFrequencyAxis(512, display.rig.program->wave, 0.9 * limit, limit);
    EXPECT_EQ(display.graph().labels(), zoomed.Labels);
    EXPECT_EQ(display.graph().values().size(), static_cast<std::size_t>(zoomed.Points));

    // Text that is not a number ends the choice: no second prompt, the axis as it was.
    dialogs.shown.clear();
    dialogs.inputs = {QStringLiteral("lots")};
    display.choose(Option::kXAxis);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(display.graph().labels(), zoomed.Labels);

    // Empty answers keep both ends; the defaults show them.
    dialogs.shown.clear();
    dialogs.inputs = {QString(), QString()};
    display.choose(Option::kXAxis);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // The prompt offers the clamped minimum, 0.9 x 5512.5, and not the 999999 that was typed.
    EXPECT_EQ(dialogs.shown[0].defaultText, "4961.25");
    EXPECT_EQ(display.graph().labels(), zoomed.Labels);
}

TEST(SpecDisplayWindowTest, ATitlePrintsToAPdfFileAndTheGraphCopiesToTheClipboard) {
    const TonePlayer tone(1000, kRate, 12000, 12000);
    DisplayRig display;
    ASSERT_TRUE(display.waitForDrawing());
    ScriptedDialogs& dialogs = *display.rig.dialogs;
    dialogs.inputs = {QStringLiteral("40 m, 1 kHz tone")};
    display.choose(Option::kTitle);
    EXPECT_EQ(dialogs.shown.back().text, "Enter Graph Title");
    EXPECT_EQ(dialogs.shown.back().title, "Title");
    EXPECT_EQ(display.graph().chart()->title(), "40 m, 1 kHz tone");

    const QString pdf = display.rig.path(QStringLiteral("graph.pdf"));
    dialogs.printFiles = {pdf};
    display.choose(Option::kPrint);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
    EXPECT_GT(bytes.size(), 5000) << "an empty page";

    // A cancelled print dialog prints nothing; a file that cannot be written is told.
    dialogs.shown.clear();
    // No file is scripted any more, as the first print used the only one, and the dialog then
    // counts as cancelled.
    display.choose(Option::kPrint);
    dialogs.printFiles = {QStringLiteral("/nonexistent/folder/graph.pdf")};
    display.choose(Option::kPrint);
    // One message for two attempts: the cancelled one is silent.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(), "The picture could not be printed to /nonexistent/folder/graph.pdf.");

    QGuiApplication::clipboard()->clear();
    display.choose(Option::kClipboard);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(copied.isNull());
    // The copy is in device pixels: on a screen with ratio 2, an 800 x 500 graph gives an image of
    // 1600 x 1000.
    EXPECT_EQ(copied.size(), display.graph().size() * display.graph().devicePixelRatio());
}

TEST(SpecDisplayWindowTest, TheGraphFillsTheWindowWithTheCheckBoxesOverItsLowerCornersAndKeysGoToTheMainMenu) {
    DisplayRig display;
    display.window()->show();
    display.window()->resize(800, 500);
    EXPECT_EQ(display.graph().geometry(), QRect(0, 0, 800, 500));
    const QCheckBox& record = display.check("Record");
    const QCheckBox& log = display.check("LogMode");
    EXPECT_EQ(record.pos(), QPoint(8, 480));
    // The label's width varies with the font, so the right-hand box is placed from its own width:
    // 8 pixels free at the side, as on the left, and its top 20 above the lower edge.
    EXPECT_EQ(log.pos(), QPoint(800 - log.width() - 8, 480));

    // Its keys are the main menu's.
    QTest::keyClick(display.window(), Qt::Key_F2);
    // F2 was pressed in the display, yet it opens VFO A's window, which is what the main menu does
    // with that key.
    EXPECT_NE(display.rig.program->windows.find<VfoWindow>(VfoWindow::kVfoAName), nullptr);
}

TEST(SpecDisplayWindowTest, ABlockTakenForAnotherSizeOrAClosedWindowDrawsNothing) {
    DisplayRig display;
    display.chooseSize(4);  // 4096, while the opening 512-sample block is being read
    AudioBusy& busy = display.rig.program->audioBusy;
    // The flag clears when the opening block has come in, so the checks after it see what became
    // of that block. Checked sooner, the count would be zero in any case.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !busy.isSet(); }));
    EXPECT_EQ(display.drawings, 0);
    EXPECT_TRUE(display.graph().values().empty());
    // The axis already belongs to the new size: 4096 / 2 + 1 = 2049 points, where the discarded
    // block would have given 257 values.
    EXPECT_EQ(display.graph().labels().back().point, 2049);

    QTest::mouseClick(&display.check("Record"), Qt::LeftButton);
    ASSERT_TRUE(display.waitForDrawing());
    EXPECT_EQ(display.graph().values().size(), 2049u);

    display.window()->close();
    // busy belongs to the program and not to the window, so it may still be read after the close.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !busy.isSet(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window gone
    EXPECT_TRUE(display.spectrumItemEnabled(TavikWindow::kParametersItem));
}

TEST(SpecDisplayWindowTest, ACaptureThatFailsWhileRecordingClearsRecordAfterOneMessage) {
    // Long enough to count the ticks of a 10 ms timer while the capture waits, yet short enough
    // for two failures in one test.
    const DurationsForTest durations({.soundGrace = 1s});
    const StalledSource stalled;
    ASSERT_TRUE(stalled.ready());
    // The interface's own timers run on while the block does not come.
    int ticks = 0;
    QTimer windowEvents;
    QObject::connect(&windowEvents, &QTimer::timeout, [&ticks] { ++ticks; });
    // Started before the display opens, so that it covers the whole of the first wait.
    windowEvents.start(10);
    DisplayRig display;
    ScriptedDialogs& dialogs = *display.rig.dialogs;
    // Stopping the timer when the message appears keeps ticks that run behind the open dialog out
    // of the count.
    dialogs.whileOpen = [&](const QString&) { windowEvents.stop(); };
    ASSERT_TRUE(ProgramRig::waitFor([&] { return dialogs.messages().size() == 1; }));
    // One second has room for about 100 ticks; 20 allows for a slow machine, while a capture that
    // blocked the event loop would leave almost none.
    EXPECT_GT(ticks, 20) << "the interface waited on the sound input";
    // The device must be free again before Record asks for it; otherwise the second capture would
    // meet the first.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !display.rig.program->audioBusy.isSet(); }));

    QTest::mouseClick(&display.check("Record"), Qt::LeftButton);
    // The first message came from the block taken on opening, the second from Record.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return dialogs.messages().size() == 2; }));
    EXPECT_TRUE(dialogs.messages().back().startsWith("The sound input did not answer"));
    // Record has to clear itself and stop its timer, or each further tick would try again and
    // bring another message.
    EXPECT_FALSE(display.check("Record").isChecked());
    EXPECT_FALSE(display.window()->RecordTimer().isActive());
    EXPECT_EQ(display.drawings, 0);
}

}  // namespace
