// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "MemoryRig.h"
#include "QtPrinters.h"
#include "TavikWindow.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/ConfigRecord.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>

#include <map>

namespace {

using radiosim::FaultKind;
using radiosim::MemoryHalf;
using Strings = std::vector<std::string>;

// Drives the memory channel editor against a simulated radio and checks what the window shows,
// which commands the radio received and what its memory then holds. After the layout test, a
// typical test builds a MemoryRig, picks a channel, sets the controls through fill or single calls
// and clicks READ or WRITE; expectShown then compares the controls with a Fields value. The
// command log keeps growing until it is cleared, so a test that checks a read's commands after a
// write clears it in between. Later tests cover failed reads, a refused frequency, a lost line,
// the keys and the saved comment.
TEST(MemoryWindowTest, LayoutAndLoad) {
    MemoryRig m;
    m.rig.program->main().item(TavikWindow::Menu::Radio, 7)->trigger();
    MemoryWindow& editor = m.editor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Memory");
    EXPECT_EQ(editor.objectName(), "Memory");
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(editor.size(), TwipsSize(4188, 2748));

    struct Control {
        const char* name;
        const char* caption;
        QRect geometry;
        // Object name of the parent widget, also the key under which frameShift keeps the
        // displacement shared by that parent's controls.
        const char* frame;
    };
    // In creation order; positions inside a frame are relative to it.
    const Control layout[] = {
        {"ListButton", "LIST", TwipsRect(3120, 480, 975, 255), "Memory"},
        {"MemComment", "", TwipsRect(120, 2400, 3975, 285), "Memory"},
        {"Frame3", "Tone", TwipsRect(2760, 960, 1335, 1215), "Memory"},
        {"Tones", "", TwipsRect(120, 840, 1095, 300), "Frame3"},
        {"ToneOFF", "OFF", TwipsRect(360, 480, 615, 255), "Frame3"},
        {"ToneON", "ON", TwipsRect(360, 240, 615, 255), "Frame3"},
        {"Frame2", "Mem Lock", TwipsRect(1440, 960, 1215, 1215), "Memory"},
        {"MemUnlock", "Unlock", TwipsRect(180, 720, 975, 255), "Frame2"},
        {"memLock", "Lock", TwipsRect(180, 360, 975, 255), "Frame2"},
        {"Frame1", "Split Spec", TwipsRect(120, 960, 1215, 1215), "Memory"},
        {"SSBoth", "Both", TwipsRect(240, 840, 735, 255), "Frame1"},
        {"SSTX", "TX", TwipsRect(240, 600, 615, 255), "Frame1"},
        {"SSRX", "RX", TwipsRect(240, 360, 615, 255), "Frame1"},
        {"Mode", "", TwipsRect(1440, 600, 1455, 300), "Memory"},
        {"Frequency", "", TwipsRect(1440, 360, 1455, 285), "Memory"},
        {"CancelButton", "CANCEL", TwipsRect(3120, 720, 975, 255), "Memory"},
        {"WriteButton", "WRITE", TwipsRect(3120, 240, 975, 255), "Memory"},
        {"ReadButton", "READ", TwipsRect(3120, 0, 975, 255), "Memory"},
        {"MEMScroll", "", TwipsRect(120, 600, 1095, 255), "Memory"},
        {"Label3", "Comment:", TwipsRect(120, 2160, 1095, 255), "Memory"},
        {"Label1", "FREQUENCY", TwipsRect(1560, 120, 1215, 255), "Memory"},
        {"MEMNUM", "0", TwipsRect(120, 360, 1095, 255), "Memory"},
        {"Label2", "Memory #", TwipsRect(240, 120, 975, 255), "Memory"},
    };
    QStringList expectedOrder;
    QStringList order;
    // Each control is where it was laid out, grown only as far as its caption needs; a frame's controls
    // move down together, each as far as the others, where the style draws the frame's title above it.
    std::map<std::string, int> frameShift;
    for (const Control& control : layout) {
        expectedOrder << control.name;
        const QWidget* widget = editor.findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr) << control.name;
        // emplace stores the displacement of the first control met in a frame and leaves it alone
        // for later ones, so each control is held to the first one's value. If Tones sat 6 pixels
        // below its place, 6 is kept under Frame3, and ToneOFF and ToneON must then sit exactly 6
        // lower too.
        const int shift = frameShift.emplace(control.frame, widget->y() - control.geometry.y()).first->second;
        EXPECT_EQ(widget->pos(), control.geometry.topLeft() + QPoint(0, shift)) << control.name;
        // expandedTo takes the larger width and the larger height separately: a control laid out
        // 65 by 17 whose caption needs 70 by 15 must be 70 by 17.
        EXPECT_EQ(widget->size(), control.geometry.size().expandedTo(CaptionSize(*widget))) << control.name;
        EXPECT_EQ(widget->parentWidget()->objectName(), control.frame) << control.name;
        // A widget without a text property, such as a combo box or a scroll bar, gives an invalid
        // QVariant and so an empty string, which matches the empty captions in the table.
        QString caption = widget->property("text").toString();
        if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
            caption = frame->title();
        }
        EXPECT_EQ(caption, control.caption) << control.name;
    }
    // findChildren goes depth first, giving a frame's children directly after the frame, and the
    // table is in the same order. Filtering by name drops the inner widgets that Qt makes for its
    // own use.
    for (const QWidget* widget : editor.findChildren<QWidget*>()) {
        if (expectedOrder.contains(widget->objectName())) {
            order << widget->objectName();
        }
    }
    EXPECT_EQ(order, expectedOrder);
    // The loop above proves only that the window's direct children moved alike; this proves that
    // they did not move at all.
    EXPECT_EQ(frameShift["Memory"], 0);
    for (const auto& [frame, moved] : frameShift) {
        EXPECT_GE(moved, 0) << frame;
    }

    // Load: both lists filled in code order with nothing chosen, RX chosen, MEMNUM following the bar.
    const QComboBox& mode = m.control<QComboBox>("Mode");
    QStringList modes;
    for (int index = 0; index < mode.count(); ++index) {
        modes << mode.itemText(index);
    }
    EXPECT_EQ(modes, (QStringList{"LSB", "USB", "CW", "FM", "AM", "FSK", "CW-R", "TUNE", "FSK-R"}));
    // -1 is Qt's index for no selection; a WRITE in this state sends mode 0.
    EXPECT_EQ(mode.currentIndex(), -1);
    const QComboBox& tones = m.control<QComboBox>("Tones");
    ASSERT_EQ(tones.count(), 38);
    EXPECT_EQ(tones.itemText(0), "67.0");
    EXPECT_EQ(tones.itemText(11), "100.0");
    EXPECT_EQ(tones.itemText(37), "250.3");
    EXPECT_EQ(tones.currentIndex(), -1);
    EXPECT_TRUE(m.chosen("SSRX"));
    QScrollBar& bar = editor.MEMScroll();
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 99);
    EXPECT_EQ(bar.pageStep(), 10);
    // The label starts at 0, the bar's minimum, so another value is needed to see it follow.
    bar.setValue(7);
    EXPECT_EQ(m.control<QLabel>("MEMNUM").text(), "7");
}

// The editor's fields as the operator sets them and as a read shows them.
struct Fields {
    // Text with thousands commas, as in 30,000,000; the command carries the same number as 11
    // digits without them.
    QString frequency;
    // Index in the Mode list, -1 for nothing chosen. USB has index 1 and goes out as mode 2, one
    // more than the index, but TUNE at index 7 goes out as 3.
    int mode;
    bool locked;
    bool toneOn;
    // Index in the Tones list, one less than the tone number in the command: index 7 goes out as
    // 08.
    int tone;
};

// Leaves the channel, the split choice and the comment to the caller. The off states are chosen
// through their own buttons, so a second fill fully replaces the first.
void fill(MemoryRig& m, const Fields& fields) {
    m.type("Frequency", fields.frequency);
    m.pick("Mode", fields.mode);
    m.choose(fields.locked ? "memLock" : "MemUnlock");
    m.choose(fields.toneOn ? "ToneON" : "ToneOFF");
    m.pick("Tones", fields.tone);
}

// Looks at both buttons of a pair, because a pair can also stand with neither chosen and a single
// check would miss that.
void expectShown(MemoryRig& m, const Fields& fields) {
    EXPECT_EQ(m.text("Frequency"), fields.frequency);
    EXPECT_EQ(m.control<QComboBox>("Mode").currentIndex(), fields.mode);
    EXPECT_EQ(m.chosen("memLock"), fields.locked);
    EXPECT_EQ(m.chosen("MemUnlock"), !fields.locked);
    EXPECT_EQ(m.chosen("ToneON"), fields.toneOn);
    EXPECT_EQ(m.chosen("ToneOFF"), !fields.toneOn);
    EXPECT_EQ(m.control<QComboBox>("Tones").currentIndex(), fields.tone);
}

TEST(MemoryWindowTest, WritesTheChosenHalvesAndReadsThemBack) {
    // After MW0, which names the half, come 05 for the channel, 00030000000 for the frequency, 2
    // for USB, 1 for locked, 1 for tone on and 08 for the tone number. The transmit command
    // differs only in the half.
    const std::string receive = "MW0 050003000000021108 ;";
    const std::string transmit = "MW1 050003000000021108 ;";
    struct Case {
        const char* split;
        Strings written;
        std::vector<int> halves;
        std::string read;
        const char* splitAfterRead;
    };
    for (const Case& c :
         {Case{"SSRX", {receive}, {0}, "MR0 05;", "SSRX"}, Case{"SSTX", {transmit}, {1}, "MR1 05;", "SSTX"},
          Case{"SSBoth", {receive, transmit}, {0, 1}, "MR0 05;", "SSRX"}}) {
        SCOPED_TRACE(c.split);
        MemoryRig m;
        m.showEditor();
        // A copy taken before the write, so that a half the command did not address can be
        // compared with its earlier contents.
        const auto before = m.rig.sim.state().memory[5];
        m.channel(5);
        m.choose(c.split);
        const Fields written{"30,000,000", 1, true, true, 7};  // USB, locked, tone on, tone 08 (88.5)
        fill(m, written);
        m.click("WriteButton");
        EXPECT_EQ(m.rig.sent(), c.written);
        for (int half : {0, 1}) {
            const bool addressed = std::find(c.halves.begin(), c.halves.end(), half) != c.halves.end();
            const MemoryHalf expected = addressed ? MemoryHalf{30000000, 2, 1, 1, 8} : before[half];
            EXPECT_EQ(m.stored(5, half), expected) << half;
        }
        EXPECT_TRUE(m.linkFree());

        // Every field gets a value other than the written one, so expectShown can pass only if the
        // read sets each of them again.
        fill(m, {"1", 0, false, false, 0});
        m.rig.clearLog();
        m.click("ReadButton");
        // With Both chosen, a read asks for the receive half alone and then moves the choice to
        // RX, although the write sent both halves.
        EXPECT_EQ(m.rig.sent(), Strings{c.read});
        EXPECT_TRUE(m.chosen(c.splitAfterRead));
        expectShown(m, written);
        EXPECT_TRUE(m.linkFree());
        EXPECT_TRUE(m.rig.dialogs->shown.empty());
    }
}

// TUNE at index 7 would give mode 8 by the index plus one rule, but the command carries 3, the
// code of CW, and a read cannot tell the two apart afterwards. The fields are 09, 00014195000, 3,
// 0, 0 and 01: the tone number is sent even with the tone off, because list entry 0 is selected.
TEST(MemoryWindowTest, TuneIsWrittenAsCwAndReadBackAsCw) {
    MemoryRig m;
    m.channel(9);
    fill(m, {"14,195,000", 7, false, false, 0});
    m.click("WriteButton");
    EXPECT_EQ(m.rig.sent(), Strings{"MW0 090001419500030001 ;"});
    m.click("ReadButton");
    EXPECT_EQ(m.listed("Mode"), "CW");
}

// A fresh editor has RX chosen, so the untouched split setting yields one command, for half 0.
// Lists without a selection go out as mode 0 and tone number 00, and the lock and tone switches as
// 0.
TEST(MemoryWindowTest, NothingChosenWritesModeZeroAndToneNumberZero) {
    MemoryRig m;
    m.channel(3);
    m.type("Frequency", "7,074,000");
    m.click("WriteButton");
    EXPECT_EQ(m.rig.sent(), Strings{"MW0 030000707400000000 ;"});
    EXPECT_EQ(m.stored(3, 0), (MemoryHalf{7074000, 0, 0, 0, 0}));

    // Mode 0 reads back as no mode; the tone number comes back as two spaces.
    fill(m, {"1", 4, true, true, 5});
    m.click("ReadButton");
    // Mode and lock follow the record, but tone ON and index 5 are still those of the fill above,
    // although the record was written with the tone off.
    expectShown(m, {"7,074,000", -1, false, true, 5});
}

TEST(MemoryWindowTest, TwoSpacesForTheToneNumberLeaveTheToneControls) {
    MemoryRig m;
    m.rig.sim.update([](radiosim::RadioModel& radio) {
        // Channel 20 has tone number 36 and channel 21 has 0 with the tone off. Reading 20 first
        // puts ON and index 35 in the controls, and their survival of the second read shows that
        // they were left alone rather than reset.
        radio.memory[20][0] = {3520000, 1, 0, 1, 36};
        radio.memory[21][0] = {0, 5, 1, 0, 0};
    });
    m.channel(20);
    m.click("ReadButton");
    expectShown(m, {"3,520,000", 0, false, true, 35});
    m.channel(21);
    m.click("ReadButton");
    expectShown(m, {"0", 4, true, true, 35});
    EXPECT_EQ(m.listed("Tones"), "233.6");
}

// A record is taken over whole or not at all. In the last case the answer keeps the full 24
// characters and only the x among its frequency digits is wrong, yet mode, lock and tone must stay
// as they were too.
TEST(MemoryWindowTest, AReadWithoutItsRecordReportsOnceAndHides) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    struct Case {
        const char* what;
        radiosim::Fault fault;
    };
    for (const Case& c : {Case{"no answer", EveryAnswer(FaultKind::Drop, "MR")},
                          Case{"short answer", EveryAnswer(FaultKind::Cut, "MR", 23)},
                          Case{"long answer", EveryAnswer(FaultKind::Lengthen, "MR")},
                          Case{"frequency not a number",
                               EveryAnswer(FaultKind::Replace, "MR", 0, "MR0 0500030x0000020008 ;")}}) {
        SCOPED_TRACE(c.what);
        MemoryRig m;
        m.showEditor();
        const Fields before{"1,000", 2, true, false, 3};
        fill(m, before);
        m.type("MemComment", "kept");
        m.rig.sim.addFault(c.fault);
        m.channel(5);
        m.click("ReadButton");
        EXPECT_EQ(m.rig.dialogs->messages(), QStringList{"Communication error!"});
        EXPECT_EQ(m.rig.dialogs->titles(), QStringList{"Comms"});
        EXPECT_EQ(m.errorCount(), 1);
        EXPECT_FALSE(m.editor().isVisible());
        expectShown(m, before);
        EXPECT_EQ(m.text("MemComment"), "kept");
        EXPECT_TRUE(m.linkFree());
    }
}

TEST(MemoryWindowTest, InputWaitingBeforeAReadIsThrownAway) {
    MemoryRig m;
    // If the stray status were not really waiting, the read would succeed without having thrown
    // anything away, so the test stops here in that case.
    ASSERT_TRUE(m.receiveUnasked("IF00014195000;"));
    m.channel(12);
    m.click("ReadButton");
    EXPECT_TRUE(m.rig.dialogs->shown.empty());
    const MemoryHalf expected = m.stored(12, 0);
    EXPECT_EQ(m.text("Frequency").remove(',').toLongLong(), expected.frequency);
}

// 100,000,000,000 has 12 digits; 99,999,999,999 is the largest number that fits. The refusal
// covers the whole WRITE: neither half is sent although Both is chosen, and the channel's stored
// comment stays "old".
TEST(MemoryWindowTest, AFrequencyTheCommandCannotCarryIsRefused) {
    MemoryRig m;
    ConfigRecord& record = m.rig.program->configuration.Record();
    SetChannelComment(record, 4, QStringLiteral("old"));
    m.channel(4);
    m.type("MemComment", "new");
    m.type("Frequency", "100,000,000,000");
    m.choose("SSBoth");
    m.click("WriteButton");
    EXPECT_EQ(m.rig.dialogs->messages(),
              QStringList{"The frequency must be a number of Hz with at most 11 digits."});
    EXPECT_EQ(m.rig.dialogs->titles(), QStringList{"Memory"});
    EXPECT_TRUE(m.rig.sent().empty());
    EXPECT_EQ(ChannelComment(record, 4).trimmed(), "old");
    EXPECT_TRUE(m.linkFree());
}

// A lost line is treated differently from a bad answer: the editor stays visible and the error
// count stays 0, where a missing record hides the window and counts 1. The read must still give
// the link back.
TEST(MemoryWindowTest, ALostLineEndsTheReadSilentlyAndTheButtonsWaitForTheLink) {
    MemoryRig m;
    m.showEditor();
    m.rig.sim.hangUp();
    m.type("Frequency", "7,000,000");
    m.click("ReadButton");
    EXPECT_TRUE(m.linkFree());
    EXPECT_EQ(m.rig.program->link.report().state, LinkState::LineLost);
    EXPECT_EQ(m.errorCount(), 0);
    EXPECT_TRUE(m.editor().isVisible());
    // Nothing typed or clicked while the line is down reaches the radio later.
    for (const char* button : {"ReadButton", "WriteButton", "ListButton"}) {
        EXPECT_FALSE(m.control<QPushButton>(button).isEnabled()) << button;
        m.click(button);
    }
    // LIST would have brought up the list window, so a null pointer shows that its click had no
    // effect.
    EXPECT_EQ(m.list(), nullptr);
    // The one box is the main window's word that the line is lost.
    EXPECT_EQ(m.rig.dialogs->titles(), QStringList{"Comms"});
    // value(0) gives an empty string when no box was shown, so the check fails cleanly instead of
    // reading past the end of the list.
    EXPECT_TRUE(m.rig.dialogs->messages().value(0).startsWith("The serial line to the radio is lost"));
    EXPECT_EQ(m.text("Frequency"), "7,000,000");
    // CANCEL only hides the window, so it need not wait for the link.
    EXPECT_TRUE(m.control<QPushButton>("CancelButton").isEnabled());
}

TEST(MemoryWindowTest, CancelHidesAndKeepsTheContents) {
    MemoryRig m;
    m.showEditor();
    m.type("Frequency", "21,074,000");
    m.click("CancelButton");
    EXPECT_FALSE(m.editor().isVisible());
    // F9 in another of the program's windows shows it again as it was.
    m.rig.program->windows.show<MemListWindow>();
    QTest::keyClick(m.list(), Qt::Key_F9);
    EXPECT_TRUE(m.editor().isVisible());
    EXPECT_EQ(m.text("Frequency"), "21,074,000");
}

// In a box that takes text Ctrl+X cuts; on a button it ends the program.
TEST(MemoryWindowTest, CtrlXCutsInTheEditorsBoxesAndEndsTheProgramOnItsButtons) {
    MemoryRig m;
    // The cut has to come first, because the second key press ends the program.
    QTest::keyClick(&m.control<QLineEdit>("Frequency"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(m.rig.ended);
    QTest::keyClick(&m.control<QPushButton>("WriteButton"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(m.rig.ended);
}

// A WRITE keeps its comment in the configuration file at once.
TEST(MemoryWindowTest, AWriteSavesTheCommentToTheFileAtOnce) {
    MemoryRig m;
    m.showEditor();
    m.channel(12);
    m.control<QLineEdit>("MemComment").setText(QStringLiteral("FT8 40 m"));
    m.control<QLineEdit>("Frequency").setText(QStringLiteral("7,074,000"));
    m.click("WriteButton");
    // The file is read while the program is still running, so a save made only at exit would not
    // be found.
    QFile saved(m.rig.path(QStringLiteral("TAVIK.CFG")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The record is rebuilt from the file's bytes, since the configuration in memory could hold
    // the comment without any save. Blanks around the comment do not count.
    EXPECT_EQ(ChannelComment(RecordFromBytes(saved.readAll()), 12).trimmed(), "FT8 40 m");
}

}  // namespace
