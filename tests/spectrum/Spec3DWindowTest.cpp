// SPDX-License-Identifier: GPL-3.0-or-later
// The waterfall: its colours, rows captured from the private PulseAudio server's null sink with known
// signals played into it, its labels, its options, and its retune on the simulated radio.
#include "DurationsForTest.h"
#include "ProgramRig.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "TonePlayer.h"
#include "spectrum/Spec3DWindow.h"
#include "spectrum/WaterfallPicture.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Samples a second, for the tones and for the rig's usual capture format. A block of 256 samples
// lasts 23.2 ms and gives bins 43.07 Hz apart, from which the frequencies and screen times below
// follow.
constexpr int kRate = 11025;

// The index is magnitude x gain / 100, rounded and then capped at 15. Halves go to the even
// neighbour: 2.5 gives 2 but 3.5 gives 4, and 14.5 stays at 14. At gain 500 a magnitude of 0.75 is
// 3.75, so 4; 20 at gain 100 is over the top and gives 15.
TEST(WaterfallPictureTest, AMagnitudeTimesTheGainGivesThePaletteIndexUpTo15HalvesToEven) {
    const struct {
        float magnitude;
        int gain;
        int index;
    } cases[] = {
        {0, 1000, 0},    {1000, 1, 10},  {2.5f, 100, 2}, {3.5f, 100, 4},  {0.5f, 100, 0},  {1.5f, 100, 2},
        {14.5f, 100, 14}, {15.4f, 100, 15}, {20, 100, 15}, {3, 500, 15},    {1, 500, 5},     {0.75f, 500, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteIndex(c.magnitude, c.gain), c.index) << c.magnitude << " x " << c.gain;
    }
}

// The palette does not rise evenly in brightness: index 7 is a lighter grey than index 8, so
// swapping the two would be easy to miss by eye.
TEST(WaterfallPictureTest, TheStandardSixteenColours) {
    const struct {
        int index;
        QColor colour;
    } cases[] = {{0, QColor(0, 0, 0)},      {1, QColor(0, 0, 128)},     {6, QColor(128, 128, 0)},
                 {7, QColor(192, 192, 192)}, {8, QColor(128, 128, 128)}, {9, QColor(0, 0, 255)},
                 {14, QColor(255, 255, 0)},  {15, QColor(255, 255, 255)}};
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteColor(c.index), c.colour) << c.index;
    }
}

TEST(WaterfallPictureTest, ARowPaintsDotsThreePixelsSquareThatTouch) {
    // 384 pixels hold 128 dots of three, so of the 257 samples only elements 0 to 127 have a place
    // in the picture.
    QImage picture(384, 30, QImage::Format_RGB32);
    picture.fill(Qt::black);
    std::vector<float> samples(257, 0.0f);
    samples[5] = 10;
    samples[6] = 20;
    samples[127] = 1;
    PaintSpectrumRow(picture, samples, 100, 4);
    for (int y = 3; y <= 5; ++y) {
        for (int x = 15; x <= 17; ++x) {
            EXPECT_EQ(picture.pixelColor(x, y), PaletteColor(10)) << x << "," << y;
        }
        EXPECT_EQ(picture.pixelColor(18, y), PaletteColor(15));
        EXPECT_EQ(picture.pixelColor(383, y), PaletteColor(1));
        EXPECT_EQ(picture.pixelColor(0, y), PaletteColor(0));
    }
    EXPECT_EQ(picture.pixelColor(15, 2), PaletteColor(0)) << "above the row";
    EXPECT_EQ(picture.pixelColor(15, 6), PaletteColor(0)) << "below the row";
}

// The readout and the tick labels from one formula, at both spans: a signal under a tick reads what the
// tick says, and the black columns at the left (and anything right of the last) read nothing.
TEST(WaterfallAxisTest, TheTickLabelsAreWhatTheReadoutTellsUnderThem) {
    const struct {
        double rate;
        int n;
        std::array<const char*, 3> labels;
    } cases[] = {
        {11025, 256, {"0 Hz", "2713 Hz", "5426 Hz"}},
        {11025, 512, {"0 Hz", "1357 Hz", "2713 Hz"}},
        {44100, 256, {"0 Hz", "10853 Hz", "21705 Hz"}},
        {44100, 512, {"0 Hz", "5426 Hz", "10853 Hz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.n) + " samples");
        // The frequency one column past the right end: as many bins as a row has dots, each rate /
        // n wide. TickLabel and WaterfallFrequency both take it, so they cannot disagree about the
        // scale.
        const double top = kRowLength * c.rate / c.n;
        for (std::size_t tick = 0; tick < kTickColumns.size(); ++tick) {
            const int column = kTickColumns[tick];
            EXPECT_EQ(TickLabel(column, top), c.labels[tick]);
            // All three pixels of a dot must tell the same frequency, since they show one bin. The
            // middle label at 11025 Hz and 256 samples is bin 63: 63 x 43.07 = 2713 Hz.
            for (int x = kDotWidth * column; x < kDotWidth * (column + 1); ++x) {
                const std::optional<double> hz = WaterfallFrequency(x, top);
                // The left tick is the one place where label and readout differ: it is labelled 0
                // Hz, but the readout has no value there.
                if (tick == 0) {
                    EXPECT_EQ(hz, std::nullopt) << "x " << x;  // bin 0, always black
                } else {
                    ASSERT_TRUE(hz.has_value()) << "x " << x;
                    EXPECT_EQ(HertzText(*hz), c.labels[tick]) << "x " << x;
                }
            }
        }
        // The edges of what has no reading: left of the picture, the first and last pixel of the
        // three black columns, and the first pixel beyond the right end. Pixel 9 below is the
        // first that does read.
        for (const int x : {-1, 0, 8, kDotWidth * kRowLength}) {
            EXPECT_EQ(WaterfallFrequency(x, top), std::nullopt) << "x " << x;
        }
        EXPECT_EQ(WaterfallFrequency(9, top), 2 * c.rate / c.n);  // column 3 shows bin 2
    }
}

// The length of a screen chooses the format, not the time shown: 0.4 s of a 4.0 s screen is "0
// Sec", while 3.999 s of a 3.99 s screen is "3.9 Sec". Both forms cut off rather than round, so
// 1.26 becomes 1.2 and 61.7 becomes 61.
TEST(WaterfallAxisTest, TheTimesShowTenthsWhileAScreenLastsUnderFourSeconds) {
    const struct {
        double seconds;
        double screen;
        const char* text;
    } cases[] = {
        {0, 2.97, "0.0 Sec"},  {1.26, 0.74, "1.2 Sec"}, {3.999, 3.99, "3.9 Sec"},
        {2.99, 5.94, "2 Sec"}, {61.7, 4.0, "61 Sec"},   {0.4, 4.0, "0 Sec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ElapsedText(c.seconds, c.screen), c.text)
            << c.seconds << " s of a " << c.screen << " s screen";
    }
}

// Runs the program with its waterfall opened through the menu. The wave format is set before the
// menu item is triggered, so that the window opens with it. The helpers work the window as an
// operator does, by mouse clicks on its controls, and look the window up anew on every call, so
// they may be used only while it is open.
struct WaterfallRig {
    explicit WaterfallRig(const WaveFormat& format = PcmFormat(kRate, 16, 1)) {
        rig.program->wave = format;
        main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplay3DItem)->trigger();
    }

    TavikWindow& main() { return rig.program->main(); }
    Spec3DWindow* window() { return rig.program->windows.find<Spec3DWindow>(); }
    // Both the object name and the type must match a child of the open window, because the result
    // is dereferenced at once.
    template <typename Control>
    Control& control(const char* name) {
        return *window()->findChild<Control*>(name);
    }
    QString label(const char* name) { return control<QLabel>(name).text(); }
    QWidget& picture() { return control<QWidget>("Spec3DData"); }
    const QImage& image() { return window()->picture().image(); }
    bool spectrumItemEnabled(int index) { return main().item(TavikWindow::Menu::Spectrum, index)->isEnabled(); }

    void start() { QTest::mouseClick(&control<QPushButton>("StartSpec"), Qt::LeftButton); }
    void stop() { QTest::mouseClick(&control<QPushButton>("StopSpec"), Qt::LeftButton); }
    // Two things have to end, in this order: the window's loop, then the program's hold on the
    // sound device. The first wait gets a limit of its own because a run without Stop must capture
    // a whole screen of rows.
    bool waitForEnd() {
        return ProgramRig::waitFor([this] { return !window()->running(); }, 40) &&
               ProgramRig::waitFor([this] { return !rig.program->audioBusy.isSet(); });
    }
    // Only x selects a frequency, so y is fixed at 20; tests that care about the height call
    // QTest::mouseClick themselves.
    void click(Qt::MouseButton button, int x, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(&picture(), button, modifiers, QPoint(x, 20));
    }
    // Chooses item `index` of the Options list through a left click on the picture.
    void choose(Spec3DWindow::Option index) {
        // The list opens on a left click on the picture, and its items can be clicked only once it
        // is shown.
        click(Qt::LeftButton, 100);
        auto& options = control<QListWidget>("Options");
        QListWidgetItem* item = options.item(index);
        // Item rectangles are in the coordinates of the list's viewport, which is also the widget
        // that takes the mouse events.
        QTest::mouseClick(options.viewport(), Qt::LeftButton, {}, options.visualItemRect(item).center());
    }

    ProgramRig rig;
};

TEST(Spec3DWindowTest, AToneOnABinPaintsTheColumnAfterItInTheColourOfItsAmplitude) {
    constexpr int kBin = 20;
    // The tone is 20 x 11025 / 256 = 861.3 Hz, exactly 20 cycles in a block. A frequency between
    // two bins would spread into the neighbouring columns, which are expected to be black below.
    const TonePlayer tone(kBin * static_cast<double>(kRate) / 256, kRate, 1000, 1000);
    ASSERT_EQ(tone.error(), "");
    WaterfallRig waterfall;
    // While the waterfall is open the other two spectrum items are disabled; the test that closes
    // the window checks that they come back.
    EXPECT_FALSE(waterfall.spectrumItemEnabled(TavikWindow::kParametersItem));
    EXPECT_FALSE(waterfall.spectrumItemEnabled(TavikWindow::kDisplayItem));
    waterfall.control<QScrollBar>("Gain").setValue(1);  // 1000 x 1 / 100: palette index 10
    waterfall.start();
    EXPECT_TRUE(waterfall.window()->running());
    EXPECT_FALSE(waterfall.control<QPushButton>("StartSpec").isEnabled());
    EXPECT_EQ(waterfall.label("Xaxis0"), "0 Hz");
    EXPECT_EQ(waterfall.label("Xaxis1"), "2713 Hz");
    EXPECT_EQ(waterfall.label("Xaxis2"), "5426 Hz");
    // 128 rows of 256 samples at 11025 Hz last 2.97 s, under four seconds, so the time has tenths.
    EXPECT_EQ(waterfall.label("Yaxis0"), "0.0 Sec") << "a screen of 2.97 s";
    ASSERT_TRUE(waterfall.waitForEnd()) << waterfall.rig.dialogs->messages().join(' ').toStdString();

    // Without Loop one screen, every row with the tone in column k + 1.
    EXPECT_EQ(waterfall.window()->row(), 385);
    const QImage& image = waterfall.image();
    // The row number is the middle line of each row: it starts at 1 and grows by 3, so the 128
    // rows run from 1 to 382. The next would be 385, below the 384 lines of the picture, and that
    // is where the loop ends.
    for (int row = 1; row <= 382; row += 3) {
        const int y = row;
        EXPECT_EQ(image.pixelColor(3 * (kBin + 1) + 1, y), PaletteColor(10)) << "row " << row;
        // Columns 0 to 2 are the black margin. Column 20 would light up if the shift by one column
        // were lost, column 22 if the tone leaked upwards, and column 100 is far from it.
        for (const int column : {0, 1, 2, kBin, kBin + 2, 100}) {
            EXPECT_EQ(image.pixelColor(3 * column + 1, y), PaletteColor(0)) << "row " << row << " column " << column;
        }
    }
    // The elapsed times depend on how fast the rows came in, so only the unit is checked.
    for (const char* name : {"Yaxis1", "Yaxis2", "Yaxis3"}) {
        EXPECT_TRUE(waterfall.label(name).endsWith(" Sec")) << name;
    }
    EXPECT_TRUE(waterfall.control<QPushButton>("StartSpec").isEnabled());
    EXPECT_FALSE(waterfall.control<QPushButton>("StopSpec").isEnabled());
    EXPECT_TRUE(waterfall.rig.dialogs->shown.empty());

    // Under the middle and right ticks the readout says what their labels say.
    auto& info = waterfall.control<QLineEdit>("InfoBox");
    for (const auto& [column, name] :
         {std::pair{kTickColumns[1], "Xaxis1"}, std::pair{kTickColumns[2], "Xaxis2"}}) {
        waterfall.click(Qt::RightButton, kDotWidth * column + 1);
        EXPECT_EQ(info.text(), waterfall.label(name));
        // The second click hides the box again, so that the next round starts with it hidden and
        // its first click opens it.
        waterfall.click(Qt::RightButton, kDotWidth * column + 1);
    }
}

TEST(Spec3DWindowTest, SilenceIsBlackAndStopEndsTheLoopAfterTheRowInHand) {
    WaterfallRig waterfall;
    // Half the span means 512 samples a row: the bins are half as wide, so each tick label halves,
    // and a screen takes twice as long. At 5.94 s the times lose their tenths.
    waterfall.choose(Spec3DWindow::kHalfSpan);
    waterfall.start();
    EXPECT_EQ(waterfall.label("Xaxis1"), "1357 Hz");
    EXPECT_EQ(waterfall.label("Xaxis2"), "2713 Hz");
    EXPECT_EQ(waterfall.label("Yaxis0"), "0 Sec") << "a screen of 5.94 s";
    // Rows start at 1 and advance by 3, so a row above 30 means that at least ten have been
    // painted before Stop is pressed.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.window()->row() > 30; }));
    waterfall.stop();
    ASSERT_TRUE(waterfall.waitForEnd());
    const int last = waterfall.window()->row();
    // Stop lets only the row in hand finish, so the count stays far below the 385 of a full
    // screen; the margin allows for rows that arrive before the click.
    EXPECT_LT(last, 60);
    const QImage& image = waterfall.image();
    for (int y = 0; y < image.height(); ++y) {
        // Reading every seventh pixel shortens the scan. As 7 is no multiple of the dot width 3,
        // the pixels read fall in turn on the left, right and middle of a dot.
        for (int x = 0; x < image.width(); x += 7) {
            ASSERT_EQ(image.pixelColor(x, y), PaletteColor(0)) << x << "," << y;
        }
    }
    EXPECT_EQ(waterfall.label("Yaxis3"), "") << "the rows did not reach the bottom";
}

TEST(Spec3DWindowTest, WithLoopANewScreenStartsWithFreshLabelsAndTimesFromTheFirstStart) {
    WaterfallRig waterfall(PcmFormat(44100, 16, 1));  // a screen of 256-sample rows in 0.75 s
    // The click goes to the left end, where the box itself is drawn; the middle of a wide check
    // box can lie outside the part that reacts.
    QTest::mouseClick(&waterfall.control<QCheckBox>("Continue"), Qt::LeftButton, {}, QPoint(6, 8));
    waterfall.start();
    // The third screen starts about 1.5 s after START; its times are in tenths.
    const QRegularExpression tenths(QStringLiteral("^\\d+\\.\\d Sec$"));
    // Two screens of 256-sample rows at 44100 Hz take 2 x 0.743 = 1.486 s, shown cut off as 1.4.
    // If the clock started again with each screen, the top label would stay near zero and this
    // wait would fail.
    ASSERT_TRUE(ProgramRig::waitFor([&] {
        return waterfall.label("Yaxis0").section(' ', 0, 0).toDouble() >= 1.4;
    })) << waterfall.label("Yaxis0").toStdString();
    EXPECT_TRUE(tenths.match(waterfall.label("Yaxis0")).hasMatch())
        << waterfall.label("Yaxis0").toStdString();
    EXPECT_TRUE(waterfall.window()->running());
    EXPECT_EQ(waterfall.label("Xaxis2"), "21705 Hz");
    // With Loop on, the run has no end of its own, so waitForEnd needs the stop first.
    waterfall.stop();
    ASSERT_TRUE(waterfall.waitForEnd());
}

TEST(Spec3DWindowTest, ClosingWhileRunningEndsTheLoopAndFreesTheDevice) {
    WaterfallRig waterfall;
    waterfall.start();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.window()->row() > 3; }));
    waterfall.window()->close();
    // The wait asks the program and not window(), because the window may be gone before the row in
    // hand gives the device back.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !waterfall.rig.program->audioBusy.isSet(); }));
    // Deferred deletions are normally carried out by the event loop; the test sends them itself so
    // that the window's destruction is complete before the menu is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window gone
    EXPECT_TRUE(waterfall.spectrumItemEnabled(TavikWindow::kParametersItem));
    EXPECT_TRUE(waterfall.spectrumItemEnabled(TavikWindow::kDisplayItem));
}

TEST(Spec3DWindowTest, ACaptureThatFailsStopsTheLoopAfterOneMessage) {
    // A shorter grace period makes the capture give up quickly. This and the stalled source are
    // declared before the rig, so they outlast it and still hold while it is torn down.
    const DurationsForTest durations({.soundGrace = 300ms});
    const StalledSource stalled;
    ASSERT_TRUE(stalled.ready());
    WaterfallRig waterfall;
    waterfall.start();
    ASSERT_TRUE(waterfall.waitForEnd());
    const QStringList messages = waterfall.rig.dialogs->messages();
    // The capture would fail again for each further row, so a second message here would mean that
    // the loop had gone on.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("The sound input did not answer"));
    EXPECT_TRUE(waterfall.control<QPushButton>("StartSpec").isEnabled());
}

TEST(Spec3DWindowTest, ARightClickTellsTheFrequencyOfTheBinUnderThePointer) {
    WaterfallRig waterfall;
    auto& info = waterfall.control<QLineEdit>("InfoBox");
    waterfall.click(Qt::RightButton, 30);  // column 10 shows bin 9
    // Bin 9 is 9 x 11025 / 256 = 387.6 Hz, told as 388.
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.text(), "388 Hz");
    EXPECT_EQ(info.pos(), waterfall.picture().mapTo(waterfall.window(), QPoint(30, 20)));
    // A second right click where the box stands reaches the picture and hides it.
    EXPECT_EQ(waterfall.window()->childAt(info.pos() + QPoint(2, 2)), &waterfall.picture());
    // QTest delivers the click straight to the picture, box or no box; the childAt check before it
    // is what shows that a real pointer gets through. Pixel 32 is still in column 10.
    waterfall.click(Qt::RightButton, 32);
    EXPECT_FALSE(info.isVisible());

    // The black columns at the left tell nothing.
    for (const int x : {0, 4, 8}) {
        waterfall.click(Qt::RightButton, x);
        EXPECT_FALSE(info.isVisible()) << "x " << x;
    }
    // Near the right and bottom edges the box stays inside the picture.
    const QRect picture(waterfall.picture().mapTo(waterfall.window(), QPoint(0, 0)),
                        waterfall.picture().size());
    // The right edge, the bottom edge and the corner, where the box cannot stand with its corner
    // at the pointer as it does elsewhere.
    for (const QPoint at : {QPoint(383, 20), QPoint(300, 383), QPoint(383, 383)}) {
        QTest::mouseClick(&waterfall.picture(), Qt::RightButton, {}, at);
        ASSERT_TRUE(info.isVisible());
        EXPECT_TRUE(picture.contains(info.geometry())) << at.x() << "," << at.y();
        // Hides the box, so that the next click shows it again instead of closing it.
        waterfall.click(Qt::RightButton, 100);
    }
}

TEST(Spec3DWindowTest, TheOptionsChooseTheVfoAndAnOffsetKeptWithinTenKilohertz) {
    WaterfallRig waterfall;
    waterfall.click(Qt::LeftButton, 100);
    auto& options = waterfall.control<QListWidget>("Options");
    ASSERT_TRUE(options.isVisible());
    QStringList items;
    for (int k = 0; k < options.count(); ++k) {
        items << options.item(k)->text();
    }
    // The order matters as much as the words: choose() uses the Option value as the row to click.
    // The first two items are the spans, a half and a quarter of the 11025 Hz rate.
    EXPECT_EQ(items, (QStringList{"5513 Hz", "2756 Hz", "Print", "Clipboard", "VFOA", "VFOB", "Offset"}));
    // A right click on the list closes it without choosing.
    QTest::mouseClick(options.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(options.isVisible());

    waterfall.choose(Spec3DWindow::kVfoB);
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(waterfall.window()->tuneVfo(), cat::Vfo::B);
    waterfall.choose(Spec3DWindow::kVfoA);
    EXPECT_EQ(waterfall.window()->tuneVfo(), cat::Vfo::A);

    ScriptedDialogs& dialogs = *waterfall.rig.dialogs;
    // The cases run in order and each starts from the offset the last one left. 20000 is held to
    // 10000 and -20000 to -10000; "lots", an empty answer and 40000 then leave -10000 as it was.
    // Note that 40000 is refused, not held to 10000.
    const struct {
        QString answer;
        int offset;
    } cases[] = {{"350", 350},   {"20000", 10000}, {"-20000", -10000}, {"lots", -10000},
                 {"", -10000},   {"40000", -10000}, {"-700", -700}};
    for (const auto& c : cases) {
        dialogs.shown.clear();
        dialogs.inputs = {c.answer};
        waterfall.choose(Spec3DWindow::kOffset);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "Enter Receiver Offset in Hz");
        EXPECT_EQ(dialogs.shown[0].title, "Offset Freq");
        EXPECT_EQ(waterfall.window()->receiverOffset(), c.offset) << c.answer.toStdString();
    }
}

TEST(Spec3DWindowTest, AShiftRightClickMovesTheChosenVfoSoTheSignalLandsOnTheOffset) {
    WaterfallRig waterfall;
    waterfall.rig.connect();
    ScriptedDialogs& dialogs = *waterfall.rig.dialogs;
    dialogs.shown.clear();
    // Sets the offset and the VFO, then puts both radio frequencies back so that each call starts
    // from the same place. The log is cleared last, just before the click, and drained after it,
    // so the returned commands are those of the click alone.
    const auto retune = [&](const QString& offset, Spec3DWindow::Option vfo, int x) {
        dialogs.inputs = {offset};
        waterfall.choose(Spec3DWindow::kOffset);
        waterfall.choose(vfo);
        waterfall.rig.sim.update([](radiosim::RadioModel& radio) {
            radio.freqA = 14200000;
            radio.freqB = 7100000;
        });
        waterfall.rig.clearLog();
        waterfall.click(Qt::RightButton, x, Qt::ShiftModifier);
        waterfall.rig.drain();
        return waterfall.rig.sent();
    };
    using Strings = std::vector<std::string>;
    // Column 25 shows bin 24, 1033.6 Hz at 256 samples and 11025 Hz.
    EXPECT_EQ(retune("700", Spec3DWindow::kVfoA, 75), (Strings{"FA;", "FA00014200334;"}));
    // The sign of the offset gives the direction. The signal at 1033.6 Hz is 333.6 Hz from 700:
    // with +700 the VFO goes up, 14200000 + 333.6, sent as 14200334; with -700 it goes down by the
    // same amount, to 14199666.
    EXPECT_EQ(retune("-700", Spec3DWindow::kVfoA, 75), (Strings{"FA;", "FA00014199666;"}));
    EXPECT_EQ(retune("700", Spec3DWindow::kVfoB, 75), (Strings{"FB;", "FB00007100334;"}));
    // The simulated radio's own state shows that the command was accepted, not only sent.
    EXPECT_EQ(waterfall.rig.sim.state().freqB, 7100334);

    // Out of the tuning range nothing is sent, and the operator is told.
    waterfall.rig.sim.update([](radiosim::RadioModel& radio) { radio.freqA = 100100; });
    // These steps are written out because retune() would put VFO A back to 14200000, far from the
    // lower limit.
    dialogs.inputs = {"700"};
    waterfall.choose(Spec3DWindow::kOffset);
    waterfall.choose(Spec3DWindow::kVfoA);
    waterfall.rig.clearLog();
    waterfall.click(Qt::RightButton, 9, Qt::ShiftModifier);  // bin 2, 86 Hz: 614 Hz down
    waterfall.rig.drain();
    // The read comes first, since the new frequency is worked out from the VFO's present one:
    // 100100 + 86 - 700 = 99486. That is below 100000, so no set command follows.
    EXPECT_EQ(waterfall.rig.sent(), Strings{"FA;"});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              "Tuning VFO A to 99,486 Hz would leave the radio's range of 100,000 to 30,000,000 Hz; nothing "
              "was sent.");

    // The black columns at the left retune nothing.
    waterfall.rig.clearLog();
    for (const int x : {0, 4, 8}) {
        waterfall.click(Qt::RightButton, x, Qt::ShiftModifier);
    }
    waterfall.rig.drain();
    EXPECT_EQ(waterfall.rig.sent(), Strings{});
    // Still the one message from before: the black columns give no warning either.
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST(Spec3DWindowTest, ThePictureCopiesToTheClipboardAndTheWindowPrintsToAPdfFile) {
    // A loud tone, so that the picture compared and printed below is not plain black.
    const TonePlayer tone(2000, kRate, 8000, 8000);
    WaterfallRig waterfall;
    waterfall.start();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.window()->row() > 60; }));
    waterfall.stop();
    ASSERT_TRUE(waterfall.waitForEnd());

    // Cleared first, so that an image left from earlier cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    waterfall.choose(Spec3DWindow::kClipboard);
    // Converted so that both images have the same pixel format when they are compared.
    EXPECT_EQ(QGuiApplication::clipboard()->image(), waterfall.image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(waterfall.image().size(), QSize(384, 384));

    const QString pdf = waterfall.rig.path(QStringLiteral("waterfall.pdf"));
    // The scripted print dialog answers with this file name, so the page goes to a PDF and not to
    // a printer.
    waterfall.rig.dialogs->printFiles = {pdf};
    waterfall.choose(Spec3DWindow::kPrint);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 5000) << "an empty page";
}

}  // namespace
