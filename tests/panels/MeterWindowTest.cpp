// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "PanelRig.h"
#include "panels/MeterWindow.h"

#include <QCoreApplication>
#include <QStyleOptionButton>
#include <QTest>
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using radiosim::FaultKind;
using radiosim::RadioModel;

// Checks the meter window's two lamp bars, option buttons and scales against a simulated radio.
// lamps turns a bar into a string with one character per lamp, and tests compare it with strings
// built by run, so a failure shows the whole bar. MeterRig opens the window at known readings and
// normally stops its timer; a read then happens when a test calls read, which submits the request
// and runs the pass that serves it. A choice clicked in the window waits for that read, goes out
// ahead of its two questions and then yields to the radio's answer.
const QColor kCyan(0, 255, 255);
const QColor kRed(255, 0, 0);

// The colours of a bar's lamps, left to right: 'c' cyan, 'r' red, '.' dark.
std::string lamps(const MeterWindow& window, bool sMeter) {
    std::string shown;
    for (int index = 0; index < MeterWindow::kLamps; ++index) {
        const std::optional<QColor>& lit = (sMeter ? window.Smeter(index) : window.Meter(index)).Lit();
        // The unlit case must be tested first, because an empty optional may not be dereferenced.
        // A colour that is neither cyan nor red gives '?', which no expected string contains, so
        // it cannot pass for a dark lamp.
        shown += !lit ? '.' : *lit == kCyan ? 'c' : *lit == kRed ? 'r' : '?';
    }
    return shown;
}

// The pieces a test joins must add up to the bar's 30 lamps: run(12, 'c') + run(18, '.') is twelve
// cyan lamps followed by eighteen dark ones. The count must not be negative, as the cast would
// turn it into a huge size.
std::string run(int count, char colour) {
    return std::string(static_cast<std::size_t>(count), colour);
}

// The meter window open, its reads made on demand (its timer's ticks) unless `ticking`.
struct MeterRig : PanelRig {
    explicit MeterRig(bool ticking = false) {
        // Set before the window opens, because opening it already causes a read. Selection 3 is
        // ALC, and the levels 4 and 9 differ from the 20 that the fault test sets later.
        sim().update([](RadioModel& radio) {
            radio.meterSelection = 3;
            radio.meterLevel = 4;
            radio.sMeter = 9;
        });
        window = &open<MeterWindow>();
        if (!ticking) {
            // Left running, the timer could slip in a read of its own and upset the exact command
            // lists that tests expect.
            window->MeterTimer().stop();
        }
        // Gets the opening read over with, so that a test starts with these values on show and an
        // empty command log.
        settle();
    }

    // A tick of the meter timer, and the pass that serves it.
    void read() {
        program().link.submit(request::ReadMeters{});
        pass();
    }

    bool visible(const char* name) { return control<QLabel>(*window, name).isVisible(); }
    bool checked(const char* name) { return control<QRadioButton>(*window, name).isChecked(); }

    // Not owned by the rig: once the window is closed and its deferred deletion has run, this
    // pointer must not be used.
    MeterWindow* window = nullptr;
};

// Uses a plain PanelRig, because MeterRig's constructor has already gone through the opening read
// that is counted here. Level 12 gives 12 cyan lamps and 18 dark ones; S level 16 gives 15 cyan,
// one red and 14 dark. Selection 1 is SWR.
TEST(MeterWindowTest, OpeningReadsBothMetersAtOnceAndShowsTheRadiosChoice) {
    PanelRig rig;
    rig.sim().update([](RadioModel& radio) {
        radio.meterSelection = 1;
        radio.meterLevel = 12;
        radio.sMeter = 16;
    });
    MeterWindow& window = rig.open<MeterWindow>();
    rig.pass();
    EXPECT_EQ(Count(rig.sent(), "RM;"), 1);
    EXPECT_EQ(Count(rig.sent(), "SM;"), 1);
    EXPECT_EQ(lamps(window, false), run(12, 'c') + run(18, '.'));
    EXPECT_EQ(lamps(window, true), run(15, 'c') + "r" + run(14, '.'));
    EXPECT_TRUE(control<QRadioButton>(window, "SWR").isChecked());
    EXPECT_TRUE(control<QLabel>(window, "SWRlabel").isVisible());
    EXPECT_FALSE(control<QLabel>(window, "ALClabel").isVisible());
}

// S9 is the fifteenth lamp: level 15 is still all cyan and 16 adds the first red one. Level 45
// lies beyond the bar's 30 lamps and looks the same as 30.
TEST(MeterWindowTest, TheSMeterLightsCyanUpToS9AndRedAbove) {
    MeterRig rig;
    for (const auto& [level, expected] :
         {std::pair{0, run(30, '.')}, std::pair{15, run(15, 'c') + run(15, '.')},
          std::pair{16, run(15, 'c') + "r" + run(14, '.')}, std::pair{30, run(15, 'c') + run(15, 'r')},
          std::pair{45, run(15, 'c') + run(15, 'r')}}) {
        rig.sim().update([level = level](RadioModel& radio) { radio.sMeter = level; });
        rig.read();
        EXPECT_EQ(lamps(*rig.window, true), expected) << level;
    }
}

// This bar has no red part, so level 30 is cyan to the end, and 99 looks the same as 30.
TEST(MeterWindowTest, TheTransmitMeterLightsCyanUpToItsLevel) {
    MeterRig rig;
    for (const auto& [level, expected] : {std::pair{0, run(30, '.')}, std::pair{1, "c" + run(29, '.')},
                                          std::pair{30, run(30, 'c')}, std::pair{99, run(30, 'c')}}) {
        rig.sim().update([level = level](RadioModel& radio) { radio.meterLevel = level; });
        rig.read();
        EXPECT_EQ(lamps(*rig.window, false), expected) << level;
    }
}

// Only an answer of exactly the right length is used: one that arrives with further characters, a cut
// one, one with other letters, or "?;" leaves its bar alone.
TEST(MeterWindowTest, AnAnswerOfAnyOtherLengthOrKindLeavesTheBar) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    using Fault = radiosim::Fault;
    // "XM30020;" is as long as a good answer such as "RM30004;", so only its letters give it away,
    // and accepting it would light 20 lamps.
    for (const Fault& fault :
         {NextAnswer(FaultKind::Lengthen, "RM;"), NextAnswer(FaultKind::Cut, "RM;", 7),
          NextAnswer(FaultKind::Replace, "RM;", 0, "XM30020;"),
          NextAnswer(FaultKind::Replace, "RM;", 0, "?;"), NextAnswer(FaultKind::Lengthen, "SM;"),
          NextAnswer(FaultKind::Cut, "SM;", 6), NextAnswer(FaultKind::Replace, "SM;", 0, "?;")}) {
        // A new rig for each fault starts the bars at 4 and 9 lamps again. The radio then moves
        // both levels to 20, so a bar that accepts its answer has to change.
        MeterRig rig;
        const std::string meter = lamps(*rig.window, false);
        const std::string sMeter = lamps(*rig.window, true);
        rig.sim().update([](RadioModel& radio) {
            radio.meterSelection = 1;
            radio.meterLevel = 20;
            radio.sMeter = 20;
        });
        rig.sim().addFault(fault);
        rig.read();
        // match names the command whose answer is spoiled. The checks below work both ways: that
        // command's bar must be as before and the other must have changed, so one bad answer does
        // not cost the other meter its reading.
        const bool meterFault = fault.match == "RM;";
        EXPECT_EQ(lamps(*rig.window, false) == meter, meterFault) << fault.match << " " << fault.text;
        EXPECT_EQ(lamps(*rig.window, true) == sMeter, !meterFault) << fault.match << " " << fault.text;
        // The RM answer carries the selection as well as the level. If it is spoiled, ALC stays
        // chosen; if it is intact, the window moves to SWR.
        EXPECT_EQ(rig.checked("ALC"), meterFault);
        EXPECT_TRUE(rig.messages().isEmpty());
    }
}

TEST(MeterWindowTest, AChoiceShowsItsScaleAtOnceAndGoesOutWithTheNextRead) {
    MeterRig rig;
    ASSERT_TRUE(rig.checked("ALC"));
    control<QRadioButton>(*rig.window, "SWR").click();
    EXPECT_TRUE(rig.visible("SWRlabel"));
    EXPECT_FALSE(rig.visible("ALClabel"));
    // A pass with no read requested must leave the choice unsent.
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());

    // The radio still reports ALC: the window shows the radio's choice and sends nothing back.
    rig.sim().addFault(NextAnswer(FaultKind::Replace, "RM;", 0, "RM30004;"));
    rig.read();
    // The choice goes out before the question, so the RM answer comes after the radio has been
    // told of it.
    EXPECT_EQ(rig.sent(), (Strings{"RM1;", "RM;", "SM;"}));
    EXPECT_TRUE(rig.checked("ALC"));
    EXPECT_TRUE(rig.visible("ALClabel"));
    EXPECT_FALSE(rig.visible("SWRlabel"));

    rig.clearLog();
    // A choice is sent once: it is not repeated here, although the radio's last answer
    // contradicted it.
    rig.read();
    EXPECT_EQ(rig.sent(), (Strings{"RM;", "SM;"}));
}

// The scale captions overlap the option buttons; a click on a button's circle reaches the button.
TEST(MeterWindowTest, AClickOnAButtonsCircleSelectsIt) {
    MeterRig rig;
    for (const char* name : {"ALC", "COMP", "SWR", "None"}) {
        QRadioButton& button = control<QRadioButton>(*rig.window, name);
        QStyleOptionButton option;
        option.initFrom(&button);
        // The circle's place and size depend on the widget style, so they are asked for rather
        // than assumed.
        const QRect circle = button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
        const QPoint inWindow = button.mapTo(rig.window, circle.center());
        // childAt returns the topmost child at the point, so a caption lying over the circle would
        // be found instead of the button. The assertion must come before the click, since the
        // result can also be null.
        QWidget* hit = rig.window->childAt(inWindow);
        ASSERT_EQ(hit, &button) << name << " is covered by " << (hit ? hit->objectName().toStdString() : "");
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(rig.window, inWindow));
        EXPECT_TRUE(button.isChecked()) << name;
    }
}

TEST(MeterWindowTest, NoneHidesEveryScale) {
    MeterRig rig;
    control<QRadioButton>(*rig.window, "None").click();
    for (const char* scale : {"ALClabel", "SWRlabel", "COMPlabel"}) {
        EXPECT_FALSE(rig.visible(scale)) << scale;
    }
    rig.read();
    // None is a choice for the radio too, sent as selection 0 ahead of the read's questions.
    EXPECT_EQ(rig.sent().front(), "RM0;");
}

// Each tick asks for a read, which a pass serves at once.
TEST(MeterWindowTest, TheTimerAsksForAReadEverySecond) {
    MeterRig rig(true);
    // Drops what opening the window may have sent, so the counts below rest on the timer. Waiting
    // for two of each command shows that it repeats.
    rig.clearLog();
    EXPECT_TRUE(ProgramRig::waitFor([&] {
        const Strings commands = rig.sim().commands();
        return Count(commands, "RM;") >= 2 && Count(commands, "SM;") >= 2;
    }));
}

TEST(MeterWindowTest, WithTheWindowClosedNoMeterCommandGoesOut) {
    MeterRig rig;
    // While the link is busy the request cannot be served, so it is still pending when the window
    // closes, and the later pass must drop it.
    rig.whileLinkBusy([&] {
        rig.program().link.submit(request::ReadMeters{});  // a tick just before the close
        rig.window->close();
    });
    // Delivers the deferred deletion now, so that the window is really gone before the pending
    // request is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(rig.program().windows.find<MeterWindow>(), nullptr);
    rig.pass();
    rig.poll();
    // Nothing is to happen: longer than the meter timer's second, so a timer left behind would have asked.
    ProgramRig::runEvents(1200);
    rig.pass();
    const Strings sent = rig.sent();
    EXPECT_EQ(Count(sent, "RM;") + Count(sent, "SM;"), 0);
    EXPECT_EQ(rig.program().windows.find<MeterWindow>(), nullptr);
}

// Each number of the S and power scales stands over its tick: the tick's x lies within the number's
// glyphs as the label's font places them.
TEST(MeterWindowTest, TheScaleNumbersStandOverTheirTicks) {
    PanelRig rig;
    MeterWindow& window = rig.open<MeterWindow>();
    // The ticks are listed in the order of the numbers in the label's text, because each tick is
    // paired with the next number found.
    const struct {
        const char* label;
        std::vector<const char*> ticks;
    } scales[] = {{"Label1", {"Line7", "Line6", "Line5", "Line4", "Line3", "Line9", "Line10", "Line8"}},
                  {"Label2", {"Line12", "Line13", "Line14", "Line15", "Line16", "Line17"}}};
    for (const auto& scale : scales) {
        const QLabel& label = control<QLabel>(window, scale.label);
        const QFontMetricsF metrics(label.font());
        const QString text = label.text();
        QRegularExpressionMatchIterator numbers =
            QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
        for (const char* tick : scale.ticks) {
            ASSERT_TRUE(numbers.hasNext()) << scale.label;
            const QRegularExpressionMatch number = numbers.next();
            // The width of the text before the number gives its left edge. On a label at x 10 with
            // 20 pixels of text before a number 12 wide, the span runs from 30 to 42.
            const double left = label.x() + metrics.horizontalAdvance(text.left(number.capturedStart()));
            const double right = left + metrics.horizontalAdvance(number.captured());
            const int x = control<QWidget>(window, tick).x();
            // The added half pixel tests the middle of the tick's first pixel column, so a tick at
            // x 35 is tested at 35.5.
            EXPECT_LE(left, x + 0.5) << scale.label << " " << number.captured().toStdString() << " " << tick;
            EXPECT_GE(right, x + 0.5) << scale.label << " " << number.captured().toStdString() << " " << tick;
        }
    }
}

}  // namespace
