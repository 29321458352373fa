// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope against the simulated radio, with tones played into the private PulseAudio server's null
// sink: click to tune to the hertz in each sense, what it refuses, the scale following the radio, the
// waterfall, the gestures, lending the sound device to a voice message, the menu, the settings, Print and
// Copy.
#include "PanelRig.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "TonePlayer.h"
#include "panels/FilterWindow.h"
#include "spectrum/BandScopeWindow.h"
#include "spectrum/ScopeDsp.h"
#include "spectrum/ScopeSpectrumView.h"
#include "spectrum/ScopeWaterfallView.h"
#include "voice/VoiceKeyer.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kToneRate = 48000;
constexpr double kAmplitude = 8000;

using Menu = TavikWindow::Menu;

struct ScopeRig {
    ScopeRig() { panels.settle(); }

    Program& program() { return panels.program(); }
    TavikWindow& main() { return program().main(); }
    BandScopeWindow& open() {
        main().item(Menu::Spectrum, TavikWindow::kBandScopeItem)->trigger();
        return *window();
    }
    BandScopeWindow* window() { return program().windows.find<BandScopeWindow>(); }
    bool itemEnabled(int index) { return main().item(Menu::Spectrum, index)->isEnabled(); }

    // A status poll, then the pass that reads what the scope asked for.
    void poll() {
        panels.poll();
        panels.pass();
    }
    void radio(const std::function<void(radiosim::RadioModel&)>& change) {
        panels.sim().update(change);
        poll();
    }
    // Waits for `count` more rows, so the average holds what plays now.
    bool rows(std::uint64_t count) {
        const std::uint64_t until = window()->rowsDrawn() + count;
        return ProgramRig::waitFor([&] { return window()->rowsDrawn() >= until; });
    }
    // A left click on the spectrum at `audio`, and what the radio received once the retune ran. The
    // window's own read of the filters every few seconds is served as it comes, so it may fall within
    // the click's time (which waits for a double click first); it is not the click's.
    Strings click(double audio) {
        panels.clearLog();
        ScopeSpectrumView& spectrum = window()->spectrum();
        const QString notice = window()->notice();
        QTest::mouseClick(&spectrum, Qt::LeftButton, {},
                          QPoint(static_cast<int>(std::lround(spectrum.xOfAudio(audio))), spectrum.height() / 2));
        ProgramRig::waitFor([&] { return !clickCommands(panels.sim().commands()).empty() || window()->notice() != notice; });
        panels.rig.drain();
        return clickCommands(panels.sent());
    }
    static Strings clickCommands(Strings commands) {
        const auto filterRead = [](const std::string& command) {
            return command == "FL;" || command == "MX;" || command == "SL;" || command == "SH;";
        };
        commands.erase(std::remove_if(commands.begin(), commands.end(), filterRead), commands.end());
        return commands;
    }

    PanelRig panels;
};

// The frequency a set command carries: FA00014195534; gives 14195534.
long long Carried(const std::string& command) {
    return std::stoll(command.substr(2, 11));
}

TEST(BandScopeWindowTest, AClickOnAToneBetweenBinsTunesItToThePitchWithinTwoHertz) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    rig.poll();
    ASSERT_TRUE(scope.scene().mapping);
    const struct {
        const char* name;
        std::function<void(radiosim::RadioModel&)> radio;
        char vfo;
        long long dial;
        int sense;
    } cases[] = {
        {"USB on VFO A", [](radiosim::RadioModel& r) { r.mode = 2; r.freqA = 14195000; }, 'A', 14195000, +1},
        {"LSB on VFO A", [](radiosim::RadioModel& r) { r.mode = 1; r.freqA = 7074000; }, 'A', 7074000, -1},
        {"CW on VFO B", [](radiosim::RadioModel& r) { r.mode = 3; r.rxSource = 1; r.freqB = 10110000; }, 'B', 10110000, +1},
    };
    for (const auto& c : cases) {
        rig.radio(c.radio);
        for (const double hz : {1234.56, 1873.2, 2410.9}) {
            const TonePlayer tone(hz, kToneRate, kAmplitude, kAmplitude);
            ASSERT_EQ(tone.error(), "");
            ASSERT_TRUE(rig.rows(40));
            // Off the tone by more than a bin, as a hand clicks.
            const Strings sent = rig.click(hz + 1.5 * scope.scene().binHz);
            ASSERT_EQ(sent.size(), 2u) << c.name << " at " << hz << ": " << scope.notice().toStdString();
            EXPECT_EQ(sent[0], std::string("F") + c.vfo + ";");
            ASSERT_EQ(sent[1].substr(0, 2), std::string("F") + c.vfo) << sent[1];
            const double target = static_cast<double>(c.dial) + c.sense * (hz - 700);
            EXPECT_NEAR(static_cast<double>(Carried(sent[1])), target, 2.0) << c.name << " at " << hz;
            rig.radio(c.radio);  // back to the dial for the next tone
        }
    }
    EXPECT_TRUE(rig.panels.messages().isEmpty());
}

// Nothing goes to the radio where the scope cannot tell where the signal would land, and the window says
// why; a retune leaving the radio's range is refused after the VFO's read.
TEST(BandScopeWindowTest, WhatAClickDoesNotSend) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    const TonePlayer tone(600, kToneRate, kAmplitude, kAmplitude);
    rig.poll();
    ASSERT_TRUE(rig.rows(40));

    rig.radio([](radiosim::RadioModel& r) { r.freqA = 100050; r.mode = 2; });
    EXPECT_EQ(rig.click(600), Strings{"FA;"});
    EXPECT_EQ(scope.notice(),
              "Tuning VFO A to 99,950 Hz would leave the radio's range of 100,000 to 30,000,000 Hz; nothing was sent.");
    const struct {
        const char* name;
        std::function<void(radiosim::RadioModel&)> radio;
        const char* notice;
    } cases[] = {
        {"AM", [](radiosim::RadioModel& r) { r.freqA = 7200000; r.mode = 5; }, "In AM the audio is the station's"},
        {"FM", [](radiosim::RadioModel& r) { r.mode = 4; }, "In FM the audio is the station's"},
        {"memory", [](radiosim::RadioModel& r) { r.mode = 2; r.rxSource = 2; }, "The radio receives on a memory channel"},
    };
    for (const auto& c : cases) {
        rig.radio(c.radio);
        EXPECT_EQ(rig.click(1500), Strings{}) << c.name;
        EXPECT_TRUE(scope.notice().startsWith(c.notice)) << c.name << ": " << scope.notice().toStdString();
    }
    EXPECT_TRUE(rig.panels.messages().isEmpty()) << "told in the window, without a box";
}

TEST(BandScopeWindowTest, WithoutTheRadioNothingIsSent) {
    PanelRig panels(PanelRig::Link::Down);
    Program& program = panels.program();
    program.windows.show<BandScopeWindow>();
    BandScopeWindow& scope = *program.windows.find<BandScopeWindow>();
    EXPECT_FALSE(scope.scene().mapping);
    EXPECT_TRUE(scope.findChild<QLabel*>("RadioLine")->text().startsWith("The radio is not linked"));
    scope.tuneTo(1000);
    EXPECT_EQ(scope.notice(), "The radio is not linked: nothing was sent.");
}

// A retune on the front panel relabels the axis at the next status; the rows taken before stay where
// their signals were on the radio's frequency, so a steady audio tone steps sideways by the retune.
TEST(BandScopeWindowTest, TheScaleFollowsTheRadioAndOldRowsKeepTheirFrequency) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    const TonePlayer tone(1500, kToneRate, kAmplitude, kAmplitude);
    rig.poll();
    ASSERT_TRUE(rig.rows(40));
    const ScopeWaterfallView& waterfall = scope.waterfall();
    const auto brightestX = [&](int row) {
        int best = 0;
        for (int x = 0; x < waterfall.width(); ++x) {
            if (Luminance(waterfall.pixel(x, row)) > Luminance(waterfall.pixel(best, row))) {
                best = x;
            }
        }
        return best;
    };
    const int before = brightestX(5);
    EXPECT_NEAR(scope.waterfall().audioAtX(before), 1500, scope.scene().span.width() / waterfall.width() + 12);

    rig.radio([](radiosim::RadioModel& r) { r.freqA = 14196000; });
    ASSERT_EQ(scope.scene().receive, 14196000);
    EXPECT_TRUE(scope.findChild<QLabel*>("RadioLine")->text().startsWith("USB  VFO A  14,196.000 kHz"));
    ASSERT_TRUE(rig.rows(20));
    const double pixelsPerHz = waterfall.width() / scope.scene().span.width();
    EXPECT_NEAR(brightestX(5), before, 2) << "a new row: the tone where it plays in the audio";
    EXPECT_NEAR(brightestX(40), before - 1000 * pixelsPerHz, 2) << "an old row: where it was on the radio";

    // RIT moves where the receiver listens.
    rig.radio([](radiosim::RadioModel& r) { r.rit = 1; r.ritOffset = -200; });
    EXPECT_EQ(scope.scene().receive, 14195800);
}

TEST(BandScopeWindowTest, ThePassbandFollowsTheFiltersAndThePitchLineDrags) {
    ScopeRig rig;
    rig.panels.sim().update([](radiosim::RadioModel& r) { r.filter883 = 7; r.filter455 = 2; r.slopeLow = 0; r.slopeHigh = 20; });
    BandScopeWindow& scope = rig.open();
    rig.poll();
    ASSERT_TRUE(scope.scene().passband);
    EXPECT_EQ(*scope.scene().passband, (AudioSpan{150, 2850}));
    rig.radio([](radiosim::RadioModel& r) { r.slopeLow = 4; });
    // The scope asks for the filters every few seconds; ask now.
    rig.program().link.submit(request::ReadFilters{});
    rig.panels.pass();
    EXPECT_EQ(*scope.scene().passband, (AudioSpan{690, 2850}));
    EXPECT_EQ(scope.scene().pitch, 700.0);

    // The pitch line drags, and takes the click's target with it.
    ScopeSpectrumView& spectrum = scope.spectrum();
    const int line = static_cast<int>(std::lround(spectrum.xOfAudio(700)));
    const int moved = static_cast<int>(std::lround(spectrum.xOfAudio(1000)));
    QTest::mousePress(&spectrum, Qt::LeftButton, {}, QPoint(line, 20));
    QTest::mouseMove(&spectrum, QPoint(moved, 20));
    QTest::mouseRelease(&spectrum, Qt::LeftButton, {}, QPoint(moved, 20));
    EXPECT_NEAR(*scope.scene().pitch, 1000, spectrum.width() > 0 ? scope.scene().span.width() / spectrum.width() + 1 : 0);
    EXPECT_EQ(scope.settings().pitches.sideband, *scope.scene().pitch);
    EXPECT_EQ(scope.settings().pitches.cw, 700) << "each kind of mode keeps its own";
}

TEST(BandScopeWindowTest, CtrlWheelZoomsAroundThePointerADragPansADoubleClickShowsItAll) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    ScopeSpectrumView& spectrum = scope.spectrum();
    const AudioSpan whole = scope.scene().span;
    const QPoint at(spectrum.width() / 4, 30);
    const double anchor = spectrum.audioAtX(at.x());
    QWheelEvent wheel(at, spectrum.mapToGlobal(at), {}, QPoint(0, 120 * 3), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&spectrum, &wheel);
    EXPECT_NEAR(scope.scene().span.width(), whole.width() / std::pow(1.25, 3), 1);
    EXPECT_NEAR(spectrum.audioAtX(at.x()), anchor, 1) << "the frequency under the pointer stays there";

    const AudioSpan zoomed = scope.scene().span;
    QTest::mousePress(&spectrum, Qt::LeftButton, {}, QPoint(200, 30));
    QTest::mouseMove(&spectrum, QPoint(210, 30));
    QTest::mouseMove(&spectrum, QPoint(300, 30));
    QTest::mouseRelease(&spectrum, Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_NEAR(scope.scene().span.low, zoomed.low - 100 * zoomed.width() / spectrum.width(), 1);
    EXPECT_EQ(rig.panels.changes(), Strings{}) << "a drag tunes nothing";

    QTest::mouseDClick(&spectrum, Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_EQ(scope.scene().span, (AudioSpan{0, 24000})) << "the whole band of the 48 kHz capture";
    EXPECT_EQ(whole, (AudioSpan{0, 4000})) << "where a receiver's audio lies, at first";
}

// The scope gives the sound device to a voice message between two chunks, marks the gap in the
// waterfall, and records again once the message has played.
TEST(BandScopeWindowTest, ItLendsTheDeviceToAVoiceMessageAndResumes) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    ASSERT_TRUE(rig.rows(10));
    const QString message = rig.panels.rig.path(QStringLiteral("message.wav"));
    ASSERT_TRUE(WriteToneWav(message, 800, 0.6));
    bool played = false;
    bool pausedWhilePlaying = false;
    rig.program().keyer->PlayWave(message, false, VoiceKeyer::Failures::Told, [&] { played = true; });
    ASSERT_TRUE(ProgramRig::waitFor([&] {
        pausedWhilePlaying = pausedWhilePlaying || (rig.program().keyer->playing() && scope.notice().startsWith("Paused"));
        return played;
    }));
    EXPECT_TRUE(pausedWhilePlaying);
    EXPECT_TRUE(rig.panels.messages().isEmpty()) << rig.panels.messages().join(' ').toStdString();
    ASSERT_TRUE(rig.rows(10)) << "recording again";
    EXPECT_EQ(scope.notice(), "");
    EXPECT_TRUE(rig.program().audioBusy.isSet()) << "the scope holds the device again";
    scope.close();
    EXPECT_TRUE(ProgramRig::waitFor([&] { return !rig.program().audioBusy.isSet(); })) << "and gives it up on closing";
}

// A sound input that sends nothing is said in the window, without a box, and the scope records again
// by itself once audio comes.
TEST(BandScopeWindowTest, ASilentSoundInputIsToldAndTheScopeRecoversByItself) {
    ScopeRig rig;
    auto stalled = std::make_unique<StalledSource>();
    ASSERT_TRUE(stalled->ready());
    BandScopeWindow& scope = rig.open();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !scope.notice().isEmpty(); }));
    EXPECT_TRUE(scope.notice().startsWith("The sound input fails: No audio has come from the sound input for 2 s"))
        << scope.notice().toStdString();
    EXPECT_EQ(scope.rowsDrawn(), 0u);
    stalled.reset();
    ASSERT_TRUE(rig.rows(10));
    EXPECT_EQ(scope.notice(), "");
    EXPECT_TRUE(rig.panels.messages().isEmpty()) << rig.panels.messages().join(' ').toStdString();
}

TEST(BandScopeWindowTest, TheMenuItemAndShiftF5AndTheDisplaysItKeepsClosed) {
    ScopeRig rig;
    QAction& item = *rig.main().item(Menu::Spectrum, TavikWindow::kBandScopeItem);
    EXPECT_EQ(item.text(), "&Band Scope");
    EXPECT_EQ(item.shortcut(), QKeySequence("Shift+F5"));
    rig.program().windows.show<FilterWindow>();
    QTest::keyClick(rig.program().windows.find<FilterWindow>(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_NE(rig.window(), nullptr);
    EXPECT_FALSE(rig.itemEnabled(TavikWindow::kDisplayItem));
    EXPECT_FALSE(rig.itemEnabled(TavikWindow::kDisplay3DItem));
    EXPECT_TRUE(rig.itemEnabled(TavikWindow::kParametersItem)) << "the scope records in its own format";
    rig.window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window gone
    EXPECT_TRUE(rig.itemEnabled(TavikWindow::kDisplayItem));
    EXPECT_TRUE(rig.itemEnabled(TavikWindow::kDisplay3DItem));

    rig.main().item(Menu::Spectrum, TavikWindow::kDisplay3DItem)->trigger();
    EXPECT_FALSE(rig.itemEnabled(TavikWindow::kBandScopeItem));
    EXPECT_FALSE(rig.itemEnabled(TavikWindow::kParametersItem));
}

TEST(BandScopeWindowTest, ItsSettingsComeBackAndAreKeptInTheScopeGroup) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    auto* size = scope.findChild<QComboBox*>("Size");
    size->setCurrentIndex(3);
    emit size->activated(3);
    auto* window = scope.findChild<QComboBox*>("Window");
    window->setCurrentIndex(1);
    emit window->activated(1);
    scope.close();
    QSettings& values = rig.program().settings.values();
    EXPECT_EQ(values.value("scope/size").toInt(), 8192);
    EXPECT_EQ(values.value("scope/window").toString(), "blackmanHarris");

    BandScopeWindow& again = rig.open();
    EXPECT_EQ(again.settings().dsp.size, 8192);
    EXPECT_EQ(again.settings().dsp.window, WindowShape::BlackmanHarris);
    EXPECT_EQ(again.findChild<QComboBox*>("Size")->currentText(), "8192");
    EXPECT_EQ(again.analyser().bins(), 4097);
}

TEST(BandScopeWindowTest, CopyPutsTheViewsOnTheClipboardAndPrintMakesAPdf) {
    ScopeRig rig;
    BandScopeWindow& scope = rig.open();
    const TonePlayer tone(1000, kToneRate, kAmplitude, kAmplitude);
    ASSERT_TRUE(rig.rows(20));
    QGuiApplication::clipboard()->clear();
    scope.findChild<QPushButton*>("Copy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), scope.findChild<QSplitter*>("Split")->size());

    const QString pdf = rig.panels.rig.path(QStringLiteral("scope.pdf"));
    rig.panels.rig.dialogs->printFiles = {pdf};
    scope.findChild<QPushButton*>("Print")->click();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF-"));
}

}  // namespace
