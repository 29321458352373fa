// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationsForTest.h"
#include "MemoryRig.h"
#include "NumberFormat.h"
#include "QtPrinters.h"
#include "Twips.h"
#include "config/ConfigRecord.h"

#include <gtest/gtest.h>
#include <QProgressBar>
#include <QTableWidget>
#include "radio/RadioService.h"

namespace {

using radiosim::FaultKind;
using Strings = std::vector<std::string>;

// Groups the digits as the windows do: 7074000 becomes "7,074,000". The conversion to double is
// exact for any frequency of that size.
QString frequencyText(std::int64_t hz) {
    return QString::fromStdString(FormatNumber(static_cast<double>(hz), "###,###,##0"));
}

// What a grid row of a channel that was not read holds: its channel number only.
bool onlyNumbered(const MemListWindow& list, int row) {
    // Row 0 is the header, so channel n stands in row n + 1. The tests below rely on this
    // throughout: channel 42 is in row 43.
    return list.cellText(row, 0) == QString::number(row - 1) && list.cellText(row, 1).isEmpty() &&
           list.cellText(row, 2).isEmpty() && list.cellText(row, 3).isEmpty();
}

TEST(MemListWindowTest, ReadsEveryChannelWhileItLoads) {
    MemoryRig m;
    // Gives channel 7 a mode digit that has no name, to show that its row is still read and only
    // the mode stays blank.
    m.rig.sim.update([](radiosim::RadioModel& radio) { radio.memory[7][0].mode = 0; });
    SetChannelComment(m.rig.program->configuration.Record(), 42, QStringLiteral("Beacon"));
    m.showEditor();
    // The click returns only after the link has finished its work, so all hundred reads are done
    // when the checks start.
    m.click("ListButton");

    MemListWindow* list = m.list();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "Memory List");
    EXPECT_TRUE(list->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(list->size(), TwipsSize(7260, 3840));
    const QTableWidget& grid = list->Memories();
    EXPECT_EQ(grid.objectName(), "Memories");
    EXPECT_EQ(grid.geometry(), TwipsRect(0, 0, 7275, 3855));
    // One header row and a hundred channels.
    ASSERT_EQ(grid.rowCount(), 101);
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_GE(grid.columnWidth(1), Twips(1000));
    EXPECT_EQ(grid.columnWidth(3), Twips(10000));
    const QStringList headers{"Mem", "Frequency", "Mode", "Comment"};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list->cellText(0, column), headers[column]);
    }

    // The log was empty before the click, so this compares all the traffic: one query for each
    // channel, in order, for the receive half only.
    Strings queries;
    for (int channel = 0; channel < 100; ++channel) {
        queries.push_back(cat::MemoryQuery(cat::MemoryHalf::Receive, channel).text);
    }
    EXPECT_EQ(m.rig.sent(), queries);
    const radiosim::RadioModel radio = m.rig.sim.state();
    for (int channel = 0; channel < 100; ++channel) {
        const int row = channel + 1;
        EXPECT_EQ(list->cellText(row, 0), QString::number(channel)) << channel;
        const QString frequency = frequencyText(radio.memory[channel][0].frequency);
        EXPECT_EQ(list->cellText(row, 1), frequency) << channel;
        // The column has a minimum width but must also grow with the font, or the last digits
        // would be hidden.
        EXPECT_LT(grid.fontMetrics().horizontalAdvance(frequency), grid.columnWidth(1)) << "cut off";
        EXPECT_EQ(list->cellText(row, 2), QString::fromLatin1(cat::ModeName(cat::ModeOfDigit(radio.memory[channel][0].mode))))
            << channel;
    }
    EXPECT_EQ(list->cellText(43, 0), "42");
    // Comments are padded with spaces to 40 characters, so a shorter one never compares equal to
    // its bare text.
    EXPECT_EQ(list->cellText(43, 3), QStringLiteral("Beacon").leftJustified(40));
    EXPECT_EQ(list->cellText(8, 2), "");  // mode digit 0
    EXPECT_TRUE(m.rig.dialogs->shown.empty());
    EXPECT_TRUE(m.linkFree());
    EXPECT_EQ(m.editor().cursor().shape(), Qt::ArrowCursor);

    // Closing discards the list; the next LIST reads every channel again.
    list->close();
    // Closing only schedules the deletion. The event has to be delivered by hand here, or the old
    // list would still be found and the next click would show it without reading.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m.list(), nullptr);
    m.rig.clearLog();
    m.click("ListButton");
    EXPECT_EQ(m.rig.sent().size(), 100u);
}

TEST(MemListWindowTest, AFailedReadKeepsTheRowsReadHidesTheListAndShowsItAgainWithoutReading) {
    const DurationsForTest durations({.replyStep = kShortReplyStep});
    // An answer for channel 30 that begins with MR1 where MR0 was asked: well-formed, but for the
    // wrong half, so it must count as a failure.
    const std::string otherHalf = "MR1 300003000000020008 ;";
    struct Case {
        const char* what;
        radiosim::Fault fault;
    };
    for (const Case& c :
         {Case{"silent from channel 30 on", EveryAnswer(FaultKind::Silence, "MR0 30")},
          Case{"the other half's record", EveryAnswer(FaultKind::Replace, "MR0 30", 0, otherHalf)},
          Case{"a short answer", EveryAnswer(FaultKind::Cut, "MR0 30", 20)}}) {
        SCOPED_TRACE(c.what);
        MemoryRig m;
        m.showEditor();
        m.rig.sim.addFault(c.fault);
        bool hourglassDuringBox = false;
        bool listShownDuringBox = false;
        // Runs while the message box is open, the only moment at which the hourglass and the
        // half-filled list can be seen together.
        m.rig.dialogs->whileOpen = [&](const QString&) {
            hourglassDuringBox = m.editor().cursor().shape() == Qt::WaitCursor;
            listShownDuringBox = m.list() != nullptr && m.list()->isVisible();
        };
        m.click("ListButton");

        EXPECT_EQ(m.rig.dialogs->messages(), QStringList{"Communication error!"});
        EXPECT_EQ(m.errorCount(), 1);
        EXPECT_TRUE(hourglassDuringBox);
        EXPECT_TRUE(listShownDuringBox);  // with the rows it has; it hides once the box is answered
        EXPECT_EQ(m.editor().cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(m.linkFree());
        const Strings sent = m.rig.sent();
        // Channels 0 to 30 make 31 queries. The failed one is not repeated, and nothing is asked
        // after it.
        ASSERT_EQ(sent.size(), 31u);
        EXPECT_EQ(sent.back(), "MR0 30;");
        MemListWindow* list = m.list();
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isVisible());
        // Row 30 is channel 29, the last one read before the fault; from row 31 on, only the
        // numbers are filled in.
        EXPECT_EQ(list->cellText(30, 0), "29");
        EXPECT_FALSE(list->cellText(30, 1).isEmpty());
        for (int row = 31; row <= 100; ++row) {
            EXPECT_TRUE(onlyNumbered(*list, row)) << row;
        }

        // With the fault gone a new read would succeed, so the empty log below shows that the list
        // did not try. It was hidden, not closed, so the pointer to it still holds.
        m.rig.sim.clearFaults();
        m.forget();
        m.click("ListButton");
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(m.rig.sent().empty());
        EXPECT_TRUE(m.rig.dialogs->shown.empty());
        EXPECT_TRUE(onlyNumbered(*list, 31));
    }
}

TEST(MemListWindowTest, InputWaitingBeforeTheListIsThrownAway) {
    MemoryRig m;
    // Taken as the answer to the first query, this leftover would make the list fail at once. Row
    // 1, channel 0, is therefore the one to look at.
    ASSERT_TRUE(m.receiveUnasked("?;"));
    m.click("ListButton");
    EXPECT_TRUE(m.rig.dialogs->shown.empty());
    ASSERT_NE(m.list(), nullptr);
    EXPECT_FALSE(m.list()->cellText(1, 1).isEmpty());
}

TEST(MemListWindowTest, ACommentLongerThan40ComesBackCutInTheEditorAndTheList) {
    MemoryRig m;
    const QString typed = QStringLiteral("Repeater input, check the CTCSS tone first!!!");
    ASSERT_EQ(typed.size(), 45);
    m.channel(6);
    m.type("Frequency", "7,000,000");
    m.type("MemComment", typed);
    m.click("WriteButton");
    // The box is emptied so that the text checked below can only have come from reading the
    // channel back.
    m.type("MemComment", "");
    m.click("ReadButton");
    EXPECT_EQ(m.text("MemComment"), typed.left(40));
    m.click("ListButton");
    EXPECT_EQ(m.list()->cellText(7, 3), typed.left(40));
}

TEST(MemListWindowTest, PickingARowGoesToItsChannel) {
    MemoryRig m;
    m.showEditor();
    m.click("ListButton");
    MemListWindow& list = *m.list();
    m.forget();

    QTableWidget& grid = list.Memories();
    QTableWidgetItem* cell = grid.item(13, 1);
    // Clicks are given in viewport coordinates, so the row must be scrolled into view before its
    // rectangle is taken.
    grid.scrollToItem(cell);
    // A double-click: one click, then a second press that arrives as the double-click.
    const QPoint centre = grid.visualItemRect(cell).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
    m.rig.drain();
    EXPECT_EQ(m.editor().MEMScroll().value(), 12);
    EXPECT_EQ(m.control<QLabel>("MEMNUM").text(), "12");
    // Two presses lead to a single read: the first click alone must not fetch the channel, or the
    // query would appear twice.
    EXPECT_EQ(m.rig.sent(), Strings{"MR0 12;"});
    EXPECT_EQ(m.text("Frequency"), frequencyText(m.stored(12, 0).frequency));
    EXPECT_TRUE(m.linkFree());
    // The pick asks for the channel on the radio, which the next pass sends.
    EXPECT_EQ(m.rig.radio().pending.ChannelRequest, 12);
    m.rig.clearLog();
    m.rig.onLink([](RadioLink& link) {
        // Puts the last status ten seconds in the past before the pass. The step after this one
        // needs a status that says the radio stands on channel 12.
        link.state().LastStatusTime = link.WholeSecondNow() - 10;
        ServiceRadio(link);
    });
    const Strings pass = m.rig.sent();
    // A pass may send other commands as well, so only this one is counted, and it must go out
    // exactly once.
    EXPECT_EQ(std::count(pass.begin(), pass.end(), "MC-12;"), 1);

    // Picked again where the radio, as its status says, already stands: nothing to select.
    m.forget();
    grid.setCurrentCell(13, 1);
    list.GoToChannel();
    m.rig.drain();
    // The editor still reads the channel's contents; only the request to select it on the radio is
    // left out.
    EXPECT_EQ(m.rig.sent(), Strings{"MR0 12;"});
    EXPECT_EQ(m.rig.radio().pending.ChannelRequest, std::nullopt);

    // The header row has no channel.
    m.forget();
    // Taken as a channel, row 0 would give -1, so the pick must do nothing at all.
    grid.setCurrentCell(0, 1);
    list.GoToChannel();
    m.rig.drain();
    EXPECT_TRUE(m.rig.sent().empty());
    EXPECT_EQ(m.rig.radio().pending.ChannelRequest, std::nullopt);
}

TEST(MemListWindowTest, RowsFillAsTheyArriveAndEscStopsAfterTheChannelInHand) {
    radiosim::Options slowRadio;
    slowRadio.answerLatencyMs = 20;  // the list takes seconds, as at a slow baud rate
    MemoryRig m(slowRadio);
    m.showEditor();
    // The rig's own click() would wait until the whole list was read, so the button is pressed
    // directly and the test goes on while rows arrive.
    QTest::mouseClick(&m.control<QPushButton>("ListButton"), Qt::LeftButton);
    MemListWindow* list = m.list();
    ASSERT_NE(list, nullptr);
    const auto* progress = list->findChild<QProgressBar*>("Progress");
    ASSERT_NE(progress, nullptr);
    // Row 3 is filled once channels 0, 1 and 2 have been read, hence a progress of at least 3
    // below.
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !list->cellText(3, 1).isEmpty(); }));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_GE(progress->value(), 3);
    EXPECT_EQ(progress->text(), QStringLiteral("Reading channel %1 of 100; Esc stops").arg(progress->value()));
    EXPECT_EQ(m.editor().cursor().shape(), Qt::WaitCursor);

    QTest::keyClick(list, Qt::Key_Escape);
    // Lets the read in hand finish. Esc does not break it off, so its answer still has to reach
    // the grid.
    m.rig.drain();
    const Strings sent = m.rig.sent();
    ASSERT_LT(sent.size(), 100u);
    // With five queries sent, the last channel is 4: row 5 is filled, and rows 6 to 100 hold only
    // their numbers.
    const int last = static_cast<int>(sent.size()) - 1;
    EXPECT_EQ(sent.back(), cat::MemoryQuery(cat::MemoryHalf::Receive, last).text);
    EXPECT_FALSE(list->cellText(last + 1, 1).isEmpty());
    for (int row = last + 2; row <= 100; ++row) {
        EXPECT_TRUE(onlyNumbered(*list, row)) << row;
    }
    // Unlike a failed read, stopping leaves the list on screen with the rows it has.
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(m.editor().cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(m.rig.dialogs->shown.empty());
    EXPECT_TRUE(m.linkFree());
}

TEST(MemListWindowTest, AWriteShowsItsValuesInTheOpenList) {
    MemoryRig m;
    m.showEditor();
    m.click("ListButton");
    MemListWindow& list = *m.list();
    m.channel(8);
    // Typed in megahertz with a decimal point; the list must show it in hertz, as 7,074,000.
    m.type("Frequency", "7.074");
    m.pick("Mode", 1);
    m.type("MemComment", "FT8");
    m.choose("SSRX");
    m.click("WriteButton");
    EXPECT_EQ(list.cellText(9, 1), "7,074,000");
    EXPECT_EQ(list.cellText(9, 2), "USB");
    EXPECT_EQ(list.cellText(9, 3).trimmed(), "FT8");

    // The transmit half is not what the list shows; its comment is the channel's.
    const QString before = list.cellText(10, 1);
    m.channel(9);
    m.type("Frequency", "14,074,000");
    m.type("MemComment", "split");
    m.choose("SSTX");
    m.click("WriteButton");
    EXPECT_EQ(list.cellText(10, 1), before);
    EXPECT_EQ(list.cellText(10, 3).trimmed(), "split");
}

TEST(MemListWindowTest, CtrlXInTheListEndsTheProgram) {
    MemoryRig m;
    m.click("ListButton");
    // The key goes to the grid, which has the focus in use, so the shortcut must work from there
    // and not only in the main window.
    QTest::keyClick(&m.list()->Memories(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(m.rig.ended);
}

}  // namespace
