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
#include <QScrollBar>
#include <QTest>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 11025;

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

struct WaterfallRig {
    explicit WaterfallRig(const WaveFormat& format = PcmFormat(kRate, 16, 1)) {
        rig.program->wave = format;
        main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplay3DItem)->trigger();
    }

    TavikWindow& main() { return rig.program->windows.get<TavikWindow>(); }
    Spec3DWindow* window() { return rig.program->windows.find<Spec3DWindow>(); }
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
    bool waitForEnd() {
        return ProgramRig::waitFor([this] { return !window()->running(); }, 40) &&
               ProgramRig::waitFor([this] { return !rig.program->audioBusy.isSet(); });
    }
    void click(Qt::MouseButton button, int x, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(&picture(), button, modifiers, QPoint(x, 20));
    }
    // Chooses item `index` of the Options list through a left click on the picture.
    void choose(Spec3DWindow::Option index) {
        click(Qt::LeftButton, 100);
        auto& options = control<QListWidget>("Options");
        QListWidgetItem* item = options.item(index);
        QTest::mouseClick(options.viewport(), Qt::LeftButton, {}, options.visualItemRect(item).center());
    }

    ProgramRig rig;
};

TEST(Spec3DWindowTest, AToneOnABinPaintsTheColumnAfterItInTheColourOfItsAmplitude) {
    constexpr int kBin = 20;
    const TonePlayer tone(kBin * static_cast<double>(kRate) / 256, kRate, 1000, 1000);
    ASSERT_EQ(tone.error(), "");
    WaterfallRig waterfall;
    EXPECT_FALSE(waterfall.spectrumItemEnabled(TavikWindow::kParametersItem));
    EXPECT_FALSE(waterfall.spectrumItemEnabled(TavikWindow::kDisplayItem));
    waterfall.control<QScrollBar>("Gain").setValue(1);  // 1000 x 1 / 100: palette index 10
    waterfall.start();
    EXPECT_TRUE(waterfall.window()->running());
    EXPECT_FALSE(waterfall.control<QPushButton>("StartSpec").isEnabled());
    EXPECT_EQ(waterfall.label("Xaxis0"), "0 Hz");
    EXPECT_EQ(waterfall.label("Xaxis1"), "2756 Hz");
    EXPECT_EQ(waterfall.label("Xaxis2"), "5513 Hz");
    EXPECT_EQ(waterfall.label("Yaxis0"), "0 Sec");
    ASSERT_TRUE(waterfall.waitForEnd()) << waterfall.rig.dialogs->messages().join(' ').toStdString();

    // Without Loop one screen, every row with the tone in column k + 1.
    EXPECT_EQ(waterfall.window()->row(), 385);
    const QImage& image = waterfall.image();
    for (int row = 1; row <= 382; row += 3) {
        const int y = row;
        EXPECT_EQ(image.pixelColor(3 * (kBin + 1) + 1, y), PaletteColor(10)) << "row " << row;
        for (const int column : {0, 1, 2, kBin, kBin + 2, 100}) {
            EXPECT_EQ(image.pixelColor(3 * column + 1, y), PaletteColor(0)) << "row " << row << " column " << column;
        }
    }
    for (const char* name : {"Yaxis1", "Yaxis2", "Yaxis3"}) {
        EXPECT_TRUE(waterfall.label(name).endsWith(" Sec")) << name;
    }
    EXPECT_TRUE(waterfall.control<QPushButton>("StartSpec").isEnabled());
    EXPECT_FALSE(waterfall.control<QPushButton>("StopSpec").isEnabled());
    EXPECT_TRUE(waterfall.rig.dialogs->shown.empty());
}

TEST(Spec3DWindowTest, SilenceIsBlackAndStopEndsTheLoopAfterTheRowInHand) {
    WaterfallRig waterfall;
    waterfall.choose(Spec3DWindow::kHalfSpan);
    waterfall.start();
    EXPECT_EQ(waterfall.label("Xaxis1"), "1378 Hz");
    EXPECT_EQ(waterfall.label("Xaxis2"), "2756 Hz");
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.window()->row() > 30; }));
    waterfall.stop();
    ASSERT_TRUE(waterfall.waitForEnd());
    const int last = waterfall.window()->row();
    EXPECT_LT(last, 60);
    const QImage& image = waterfall.image();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); x += 7) {
            ASSERT_EQ(image.pixelColor(x, y), PaletteColor(0)) << x << "," << y;
        }
    }
    EXPECT_EQ(waterfall.label("Yaxis3"), "") << "the rows did not reach the bottom";
}

TEST(Spec3DWindowTest, WithLoopANewScreenStartsWithFreshLabelsAndTimesFromTheFirstStart) {
    WaterfallRig waterfall(PcmFormat(44100, 16, 1));  // a screen of 256-sample rows in 0.75 s
    QTest::mouseClick(&waterfall.control<QCheckBox>("Continue"), Qt::LeftButton, {}, QPoint(6, 8));
    waterfall.start();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.label("Yaxis0") == "2 Sec"; }));
    EXPECT_TRUE(waterfall.window()->running());
    EXPECT_EQ(waterfall.label("Xaxis2"), "22050 Hz");
    waterfall.stop();
    ASSERT_TRUE(waterfall.waitForEnd());
}

TEST(Spec3DWindowTest, ClosingWhileRunningEndsTheLoopAndFreesTheDevice) {
    WaterfallRig waterfall;
    waterfall.start();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.window()->row() > 3; }));
    waterfall.window()->close();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !waterfall.rig.program->audioBusy.isSet(); }));
    EXPECT_TRUE(waterfall.spectrumItemEnabled(TavikWindow::kParametersItem));
    EXPECT_TRUE(waterfall.spectrumItemEnabled(TavikWindow::kDisplayItem));
}

TEST(Spec3DWindowTest, ACaptureThatFailsStopsTheLoopAfterOneMessage) {
    const DurationsForTest durations({.soundGrace = 300ms});
    const StalledSource stalled;
    ASSERT_TRUE(stalled.ready());
    WaterfallRig waterfall;
    waterfall.start();
    ASSERT_TRUE(waterfall.waitForEnd());
    const QStringList messages = waterfall.rig.dialogs->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("The sound input did not answer"));
    EXPECT_TRUE(waterfall.control<QPushButton>("StartSpec").isEnabled());
}

TEST(Spec3DWindowTest, ARightClickTellsTheFrequencyOfTheBinUnderThePointer) {
    WaterfallRig waterfall;
    auto& info = waterfall.control<QLineEdit>("InfoBox");
    waterfall.click(Qt::RightButton, 30);  // column 10 shows bin 9
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.text(), "388 Hz");
    EXPECT_EQ(info.pos(), waterfall.picture().mapTo(waterfall.window(), QPoint(30, 20)));
    // A second right click where the box stands reaches the picture and hides it.
    EXPECT_EQ(waterfall.window()->childAt(info.pos() + QPoint(2, 2)), &waterfall.picture());
    waterfall.click(Qt::RightButton, 32);
    EXPECT_FALSE(info.isVisible());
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
    EXPECT_EQ(items, (QStringList{"5513 Hz", "2756 Hz", "Print", "Clipboard", "VFOA", "VFOB", "Offset"}));
    QTest::mouseClick(options.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(options.isVisible());

    waterfall.choose(Spec3DWindow::kVfoB);
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(waterfall.window()->tuneVfo(), 1);
    waterfall.choose(Spec3DWindow::kVfoA);
    EXPECT_EQ(waterfall.window()->tuneVfo(), 0);

    ScriptedDialogs& dialogs = *waterfall.rig.dialogs;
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
    EXPECT_EQ(retune("-700", Spec3DWindow::kVfoA, 75), (Strings{"FA;", "FA00014199666;"}));
    EXPECT_EQ(retune("700", Spec3DWindow::kVfoB, 75), (Strings{"FB;", "FB00007100334;"}));
    EXPECT_EQ(waterfall.rig.sim.state().freqB, 7100334);

    // Out of the tuning range nothing is sent, and the operator is told.
    waterfall.rig.sim.update([](radiosim::RadioModel& radio) { radio.freqA = 100100; });
    dialogs.inputs = {"700"};
    waterfall.choose(Spec3DWindow::kOffset);
    waterfall.choose(Spec3DWindow::kVfoA);
    waterfall.rig.clearLog();
    waterfall.click(Qt::RightButton, 3, Qt::ShiftModifier);  // bin 0: 700 Hz down
    waterfall.rig.drain();
    EXPECT_EQ(waterfall.rig.sent(), Strings{"FA;"});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              "Tuning VFO A to 99,400 Hz would leave the radio's range of 100,000 to 30,000,000 Hz; nothing was sent.");
}

TEST(Spec3DWindowTest, ThePictureCopiesToTheClipboardAndTheWindowPrintsToAPdfFile) {
    const TonePlayer tone(2000, kRate, 8000, 8000);
    WaterfallRig waterfall;
    waterfall.start();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return waterfall.window()->row() > 60; }));
    waterfall.stop();
    ASSERT_TRUE(waterfall.waitForEnd());

    QGuiApplication::clipboard()->clear();
    waterfall.choose(Spec3DWindow::kClipboard);
    EXPECT_EQ(QGuiApplication::clipboard()->image(), waterfall.image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(waterfall.image().size(), QSize(384, 384));

    const QString pdf = waterfall.rig.path(QStringLiteral("waterfall.pdf"));
    waterfall.rig.dialogs->printFiles = {pdf};
    waterfall.choose(Spec3DWindow::kPrint);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 5000) << "an empty page";
}

}  // namespace
