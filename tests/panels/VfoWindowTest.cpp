// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "NumberFormat.h"
#include "PanelRig.h"
#include "panels/VfoWindow.h"
#include "radio/PanelRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using radiosim::FaultKind;
using radiosim::RadioModel;

// The two VFO windows, told apart for the typed tests.
struct VfoA {};
struct VfoB {};
template <typename W>
struct VfoOf;
template <>
struct VfoOf<VfoA> {
    static constexpr cat::Vfo vfo = cat::Vfo::A;
    static constexpr bool showsWhileDragging = true;
    static constexpr std::int64_t RadioModel::*radio = &RadioModel::freqA;
    static constexpr bool RadioState::*typing = &RadioState::TypingA;
};
template <>
struct VfoOf<VfoB> {
    static constexpr cat::Vfo vfo = cat::Vfo::B;
    static constexpr bool showsWhileDragging = false;
    static constexpr std::int64_t RadioModel::*radio = &RadioModel::freqB;
    static constexpr bool RadioState::*typing = &RadioState::TypingB;
};

// A VFO window shown, and the radio's VFO at `hz` with the panel in step.
template <typename W>
struct VfoRig : PanelRig {
    using Of = VfoOf<W>;

    explicit VfoRig(Frequency hz = 14195000) : window(open<VfoWindow>(VfoWindow::NameOf(Of::vfo))) {
        tuneRadio(hz);
    }

    void tuneRadio(Frequency hz) {
        sim().update([hz](RadioModel& radio) { radio.*Of::radio = hz; });
        settle();
    }
    Frequency radioHz() { return sim().state().*Of::radio; }
    Frequency centre() { return window.Centre(); }
    // Whether the box is marked as being edited, in the window and for the link.
    bool typing() { return window.Typing() && radio().*Of::typing; }
    bool notTyping() { return !window.Typing() && !(radio().*Of::typing); }
    static std::string command(Frequency hz) { return cat::FrequencyCommand(Of::vfo, hz); }
    static std::string query() { return cat::FrequencyQuery(Of::vfo).text; }

    QComboBox& box() { return control<QComboBox>(window, "Frequency"); }
    QString shown() { return box().currentText(); }
    QScrollBar& bar() { return control<QScrollBar>(window, "HScroll1"); }
    QCheckBox& fineTune() { return control<QCheckBox>(window, "FINETUNE"); }
    void type(const QString& text) {
        box().setEditText(QString());
        QTest::keyClicks(&box(), text);
    }
    void leaveBox() {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(&box(), &out);
    }
    void save(const QString& text) {
        box().setEditText(text);
        control<QPushButton>(window, "SAVE").click();
    }

    VfoWindow& window;
};

template <typename W>
class VfoWindowTest : public ::testing::Test {};
using VfoWindows = ::testing::Types<VfoA, VfoB>;
TYPED_TEST_SUITE(VfoWindowTest, VfoWindows);

// A frequency tuned on the radio is shown and not sent back: the echo would undo the knob turned on
// between the poll and the send.
TYPED_TEST(VfoWindowTest, AFrequencyTunedOnTheRadioIsShownWithoutSendingIt) {
    VfoRig<TypeParam> rig;
    EXPECT_EQ(rig.shown(), "14,195,000");
    rig.sim().update([](RadioModel& radio) { radio.*VfoOf<TypeParam>::radio = 7050000; });
    rig.poll();
    EXPECT_EQ(rig.shown(), "7,050,000");
    EXPECT_EQ(rig.bar().value(), 2350);
    rig.sim().update([](RadioModel& radio) { radio.*VfoOf<TypeParam>::radio = 7051200; });
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
    EXPECT_EQ(rig.radioHz(), 7051200);
}

// The coarse bar's 3 kHz steps keep the frequency's part below a multiple of 3 kHz (2.5 kHz at
// 14.1955 MHz); the result is held within 100 kHz and 30 MHz.
TYPED_TEST(VfoWindowTest, TheCoarseBarKeepsTheRemainderWithinTheRange) {
    for (const auto& [value, hz] :
         {std::pair{4800, 14402500}, std::pair{0, 100000}, std::pair{10000, 30000000}}) {
        VfoRig<TypeParam> rig(14195500);
        ASSERT_EQ(rig.bar().value(), 4731);
        rig.bar().setValue(value);
        rig.pass();
        EXPECT_EQ(rig.sent(), Strings{rig.command(hz)}) << value;
        EXPECT_EQ(rig.shown().toStdString(), FormatNumber(hz, "###,###,###")) << value;
    }
}

TYPED_TEST(VfoWindowTest, FineTuneCentresOnTheFrequencyWithoutResendingIt) {
    VfoRig<TypeParam> rig(7050000);
    rig.fineTune().click();
    EXPECT_EQ(rig.centre(), 7050000);
    EXPECT_EQ(rig.bar().value(), 0);
    EXPECT_EQ(rig.bar().minimum(), -2500);
    EXPECT_EQ(rig.bar().maximum(), 2500);
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());

    rig.bar().setValue(-37);
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{rig.command(7049630)});

    // Back to coarse: the bar stands at the frequency's nearest 3 kHz step; nothing is sent.
    rig.clearLog();
    rig.fineTune().click();
    EXPECT_EQ(rig.bar().value(), 2350);
    EXPECT_EQ(rig.bar().maximum(), 10000);
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
}

// The fine bar reaches 25 kHz either side of its centre; a radio one 10 Hz step further away moves the
// centre to the radio's frequency and the bar back to 0.
TYPED_TEST(VfoWindowTest, TheFineBarRecentresWhenTheRadioLeavesItsRange) {
    VfoRig<TypeParam> rig(7050000);
    rig.fineTune().click();
    for (const auto& [hz, value, centre] :
         {std::tuple{7075000, 2500, 7050000}, std::tuple{7025000, -2500, 7050000},
          std::tuple{7024990, 0, 7024990}}) {
        rig.clearLog();
        rig.sim().update([hz = hz](RadioModel& radio) { radio.*VfoOf<TypeParam>::radio = hz; });
        rig.poll();
        EXPECT_EQ(rig.shown().toStdString(), FormatNumber(hz, "###,###,###"));
        EXPECT_EQ(rig.bar().value(), value) << hz;
        EXPECT_EQ(rig.centre(), centre) << hz;
        rig.pass();
        EXPECT_TRUE(rig.changes().empty()) << hz;  // the bar follows the radio without sending it back
    }
}

// Typing marks the box as edited, so the radio's read-back does not overwrite it; Enter sends the
// typed frequency once and shows it with digit-group commas.
TYPED_TEST(VfoWindowTest, EnterSendsTheTypedFrequencyOnce) {
    VfoRig<TypeParam> rig;
    rig.type("7074000");
    EXPECT_TRUE(rig.typing());
    rig.poll();
    rig.pass();
    EXPECT_EQ(rig.shown(), "7074000");
    EXPECT_TRUE(rig.changes().empty());

    QTest::keyClick(&rig.box(), Qt::Key_Return);
    EXPECT_EQ(rig.shown(), "7,074,000");
    EXPECT_TRUE(rig.notTyping());
    rig.pass();
    EXPECT_EQ(rig.changes(), Strings{rig.command(7074000)});

    rig.clearLog();
    rig.poll();
    rig.pass();
    EXPECT_TRUE(rig.changes().empty());
    EXPECT_EQ(rig.radioHz(), 7074000);
}

TYPED_TEST(VfoWindowTest, TypingWithoutEnterAndLeavingTheBoxRequestsNothing) {
    VfoRig<TypeParam> rig;
    rig.type("7,074,000");
    rig.leaveBox();
    EXPECT_TRUE(rig.notTyping());
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
    rig.poll();
    EXPECT_EQ(rig.shown(), "14,195,000");
}

TYPED_TEST(VfoWindowTest, ATextThatIsNoFrequencyIsRefused) {
    VfoRig<TypeParam> rig;
    for (const char* text : {"7.07.4", "seven", "-7074000", "123456789012", "7,07x"}) {
        rig.type(text);
        QTest::keyClick(&rig.box(), Qt::Key_Enter);
        EXPECT_EQ(rig.shown(), "14,195,000") << text;
        rig.save(text);
        EXPECT_EQ(rig.shown(), "14,195,000") << text;
    }
    EXPECT_EQ(rig.box().count(), 0);
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());
}

TYPED_TEST(VfoWindowTest, SaveKeepsTheFiveNewestAndAChosenEntryIsSent) {
    VfoRig<TypeParam> rig;
    for (const char* text : {"7000000", "7010000", "7020000", "7030000", "7040000", "7050000"}) {
        rig.save(text);
    }
    EXPECT_EQ(rig.shown(), "7,050,000");
    QStringList list;
    for (int index = 0; index < rig.box().count(); ++index) {
        list << rig.box().itemText(index);
    }
    EXPECT_EQ(list, (QStringList{"7050000", "7040000", "7030000", "7020000", "7010000"}));
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());

    rig.box().setCurrentIndex(3);
    emit rig.box().activated(3);
    EXPECT_EQ(rig.shown(), "7,020,000");
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{rig.command(7020000)});
}

// VFO A's box follows the thumb while it is dragged, VFO B's does not; both send the frequency only
// when the thumb is let go.
TYPED_TEST(VfoWindowTest, ADragSendsWhenTheThumbIsLetGo) {
    VfoRig<TypeParam> rig(14195500);
    rig.bar().setSliderDown(true);
    rig.bar().setSliderPosition(4800);
    EXPECT_EQ(rig.shown(), VfoOf<TypeParam>::showsWhileDragging ? "14,402,500" : "14,195,500");
    rig.pass();
    EXPECT_TRUE(rig.sent().empty());

    rig.bar().setSliderDown(false);
    EXPECT_EQ(rig.shown(), "14,402,500");
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{rig.command(14402500)});
}

// Showing the window asks for a read of the VFO; its own repaints do not, and while it is hidden the
// status poll reads nothing.
TYPED_TEST(VfoWindowTest, ShowingTheWindowAsksForARead) {
    VfoRig<TypeParam> rig;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));  // the window system's notice, and its read
    rig.pass();
    rig.sim().update([](RadioModel& radio) { radio.*VfoOf<TypeParam>::radio = 7050000; });
    rig.poll();
    EXPECT_EQ(rig.shown(), "7,050,000");
    rig.clearLog();
    rig.window.repaint();
    QCoreApplication::processEvents();
    rig.rig.drain();
    EXPECT_EQ(Count(rig.sent(), rig.query()), 0) << "a repaint of its own asked for a read";

    rig.window.hide();
    rig.clearLog();
    rig.poll();
    EXPECT_EQ(Count(rig.sent(), rig.query()), 0);
    // Shown again, the window's read is served at once, once.
    rig.clearLog();
    rig.window.show();
    ASSERT_TRUE(ProgramRig::waitFor([&rig] { return !rig.sim().commands().empty(); }));
    rig.rig.drain();  // whatever else the showing asked for has been served too
    EXPECT_EQ(rig.sent(), Strings{rig.query()});
}

TYPED_TEST(VfoWindowTest, OffsetTuningRetunesOnlyFromAWellFormedAnswer) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    using Fault = radiosim::Fault;
    const std::string letters = VfoOf<TypeParam>::vfo == cat::Vfo::A ? "FA" : "FB";
    const std::string other = VfoOf<TypeParam>::vfo == cat::Vfo::A ? "FB" : "FA";
    const cat::Vfo vfo = VfoOf<TypeParam>::vfo;
    {
        VfoRig<TypeParam> rig(14200000);
        rig.rig.onLink([vfo](RadioLink& link) { OffsetVfo(link, vfo, -1500); });
        EXPECT_EQ(rig.sent(), (Strings{rig.query(), rig.command(14198500)}));
        EXPECT_EQ(rig.radio().LinkBusy, 0);
    }
    // A shift out of the tuning range is refused after the read, and said.
    for (const auto& [start, offset, target] : {std::tuple{100500, -1500, 99000}, std::tuple{29999000, 1500, 30000500}}) {
        VfoRig<TypeParam> rig(start);
        std::optional<reading::VfoShifted> shift;
        rig.rig.onLink([&, vfo, offset = offset](RadioLink& link) { shift = OffsetVfo(link, vfo, static_cast<std::int16_t>(offset)); });
        EXPECT_EQ(rig.sent(), Strings{rig.query()});
        ASSERT_TRUE(shift.has_value());
        EXPECT_FALSE(shift->sent);
        EXPECT_EQ(shift->target, target);
    }
    for (const Fault& fault : {NextAnswer(FaultKind::Replace, letters + ";", 0, "?;"),
                               NextAnswer(FaultKind::Cut, letters + ";", 10),
                               NextAnswer(FaultKind::Replace, letters + ";", 0, letters + "0001420X000;"),
                               NextAnswer(FaultKind::Replace, letters + ";", 0, other + "00014200000;"),
                               NextAnswer(FaultKind::Drop, letters + ";")}) {
        VfoRig<TypeParam> rig(14200000);
        rig.sim().addFault(fault);
        rig.rig.onLink([vfo](RadioLink& link) { OffsetVfo(link, vfo, -1500); });
        EXPECT_EQ(rig.sent(), Strings{rig.query()}) << fault.text;
        EXPECT_EQ(rig.radioHz(), 14200000) << fault.text;
        EXPECT_EQ(rig.radio().LinkBusy, 0);
    }
}

// A typed frequency with a decimal point is in MHz.
TYPED_TEST(VfoWindowTest, AFrequencyWithADecimalPointIsInMHz) {
    VfoRig<TypeParam> rig;
    rig.type("7.074");
    QTest::keyClick(&rig.box(), Qt::Key_Return);
    EXPECT_EQ(rig.shown(), "7,074,000");
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{rig.command(7074000)});
}

// The wheel turned up tunes up: one notch is three steps of the bar.
TYPED_TEST(VfoWindowTest, TheWheelUpRaisesTheFrequency) {
    VfoRig<TypeParam> rig(14195500);
    const QPoint centre = rig.bar().rect().center();
    QWheelEvent up(centre, rig.bar().mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&rig.bar(), &up);
    rig.pass();
    EXPECT_EQ(rig.sent(), Strings{rig.command(14204500)});
}

}  // namespace
