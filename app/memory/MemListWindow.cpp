// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemListWindow.h"

#include "MemoryFormat.h"
#include "NumberFormat.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/ConfigRecord.h"
#include "config/Configuration.h"
#include "radio/RequestPort.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableWidget>

#include <algorithm>

namespace {

// Shows the radio's memory channels as a read-only table and lets the user pick one. Opening the
// window submits a list request, and the model's signals then fill the rows one channel at a time
// while a progress bar counts them. The reading_ flag governs that phase: listed channels count
// only while it is set, and listEnded clears it. Frequencies and modes come from the radio,
// comments from the configuration record. Table row 0 and column 0 carry the captions, so channel
// n sits in row n + 1 throughout.
constexpr int kChannels = MemListWindow::kRows - 1;
constexpr int kFrequencyColumn = 1;
constexpr int kModeColumn = 2;
constexpr int kCommentColumn = 3;
constexpr const char* kHeaders[] = {"Mem", "Frequency", "Mode", "Comment"};

// Paints the grid's top-left header cell, which Qt's corner button leaves blank, with its text.
class CornerCaption : public QObject {
public:
    // The button becomes this object's parent, so the filter lives exactly as long as the button
    // it watches.
    CornerCaption(QAbstractButton& corner, const QString& text) : QObject(&corner), text_(text) {
        corner.installEventFilter(this);
    }

protected:
    // Returning true for a paint event stops the button from drawing itself over the caption;
    // other events go on to the button untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        auto* corner = static_cast<QAbstractButton*>(watched);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.text = text_;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        QStylePainter painter(corner);
        painter.drawControl(QStyle::CE_Header, option);
        return true;
    }

private:
    QString text_;
};

}  // namespace

MemListWindow::MemListWindow(RadioModel& model, RequestPort& port, const Configuration& configuration)
    : model_(model), port_(port), configuration_(configuration) {
    SetUpToolWindow(*this, "MemList", "Memory List", 1944, 2592, 7260, 3840);
    memories_ = new QTableWidget(kRows, kColumns, this);
    memories_->setObjectName(QStringLiteral("Memories"));
    memories_->setGeometry(TwipsRect(0, 0, 7275, 3855));
    setUpGrid();
    connect(memories_, &QTableWidget::activated, this, &MemListWindow::GoToChannel);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    // The maximum is the channel count, which %m shows; %v shows the value channelListed sets.
    progress_->setRange(0, kChannels);
    progress_->setFormat(QStringLiteral("Reading channel %v of %m; Esc stops"));
    const int progressHeight = progress_->sizeHint().height();
    // Lies across the window's bottom edge, over the table, because it was created after it;
    // hiding it uncovers the rows beneath.
    progress_->setGeometry(0, height() - progressHeight, width(), progressHeight);

    // Only the numbers are filled in here, channel 0 in row 1; the other cells stay without an
    // item until their channel is listed.
    for (int channel = 0; channel < kChannels; ++channel) {
        setCell(channel + 1, 0, QString::fromStdString(FormatNumber(channel, "##0")));
    }
    for (int column = 0; column < kColumns; ++column) {
        setCell(0, column, QString::fromLatin1(kHeaders[column]));
    }
    // Frequencies are not cut off where the program's font is wider than the 1000 twips allow.
    const int widestFrequency =
        memories_->fontMetrics().horizontalAdvance(QStringLiteral("99,999,999,999")) +
        memories_->style()->pixelMetric(QStyle::PM_HeaderMargin) * 4;
    memories_->setColumnWidth(kFrequencyColumn, std::max(Twips(1000), widestFrequency));
    memories_->setColumnWidth(kCommentColumn, Twips(10000));

    // The signals are connected before the request goes out, so no reply can arrive unheard.
    connect(&model, &RadioModel::memoryListed, this, &MemListWindow::channelListed);
    connect(&model, &RadioModel::memoryListEnded, this, &MemListWindow::listEnded);
    connect(&model, &RadioModel::memoryWritten, this, &MemListWindow::channelWritten);
    port.submit(request::ListMemories{});
}

// A read still going on ends after the channel in hand.
MemListWindow::~MemListWindow() {
    if (reading_) {
        port_.submit(request::StopMemoryList{});
    }
}

// The fixed row and column are shown as the table's headers, which do not scroll away; the cells
// they mirror are hidden. The grid is read-only and picks whole rows.
void MemListWindow::setUpGrid() {
    // Hiding does not renumber: the first visible row is still row 1, and the channel arithmetic
    // holds.
    memories_->setRowHidden(0, true);
    memories_->setColumnHidden(0, true);
    memories_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    memories_->setSelectionBehavior(QAbstractItemView::SelectRows);
    memories_->setSelectionMode(QAbstractItemView::SingleSelection);
    memories_->setWordWrap(false);
    memories_->horizontalHeader()->setSectionsClickable(false);
    memories_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    memories_->verticalHeader()->setSectionsClickable(false);
    memories_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    memories_->verticalHeader()->setDefaultSectionSize(memories_->fontMetrics().height() + 4);
    const int cornerWidth = memories_->fontMetrics().horizontalAdvance(QString::fromLatin1(kHeaders[0])) +
                            memories_->style()->pixelMetric(QStyle::PM_HeaderMargin) * 4;
    // The row header is otherwise sized for the channel numbers, which can be narrower than the
    // corner's caption.
    memories_->verticalHeader()->setMinimumWidth(cornerWidth);
    if (auto* corner = memories_->findChild<QAbstractButton*>()) {
        new CornerCaption(*corner, QString::fromLatin1(kHeaders[0]));
    }
}

// The table owns its items and deletes the one it replaces, so a cell can be set again at any
// time. Text for row 0 or column 0 goes to the matching header as well, and cell (0, 0) feeds
// both.
void MemListWindow::setCell(int row, int column, const QString& text) {
    memories_->setItem(row, column, new QTableWidgetItem(text));
    if (row == 0) {
        memories_->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
    }
    if (column == 0) {
        memories_->setVerticalHeaderItem(row, new QTableWidgetItem(text));
    }
}

QString MemListWindow::cellText(int row, int column) const {
    const QTableWidgetItem* cell = memories_->item(row, column);
    // A cell that was never set has no item and reads as empty text.
    return cell == nullptr ? QString() : cell->text();
}

void MemListWindow::showChannel(int channel, Frequency frequency, std::optional<cat::Mode> mode) {
    const int row = channel + 1;
    setCell(row, kFrequencyColumn,
            QString::fromStdString(FormatNumber(static_cast<double>(frequency), kChannelFrequencyFormat)));
    setCell(row, kModeColumn, QString::fromLatin1(cat::ModeName(mode)));
    setCell(row, kCommentColumn, ChannelComment(configuration_.Record(), channel));
}

void MemListWindow::channelListed(int channel, const cat::MemoryReply& memory) {
    if (!reading_) {
        return;
    }
    showChannel(channel, memory.frequency, memory.mode);
    // Counts channels done, not the channel's number: channel 0 sets 1, and the last channel fills
    // the bar.
    progress_->setValue(channel + 1);
}

// A failed read hides the list with the rows it has; the next LIST shows it again without reading.
void MemListWindow::listEnded(ListEnd end) {
    if (!reading_) {
        return;
    }
    reading_ = false;
    progress_->hide();
    // With any other end the window stays open and keeps the rows read so far.
    if (end == ListEnd::Failed) {
        hide();
    }
}

// The receive half is what the list shows; the comment is the channel's whatever half was written.
void MemListWindow::channelWritten(const request::WriteMemory& write) {
    const cat::MemoryData& data = write.data;
    if (write.receiveHalf) {
        showChannel(data.channel, data.frequency, data.mode);
    } else {
        setCell(data.channel + 1, kCommentColumn, ChannelComment(configuration_.Record(), data.channel));
    }
}

void MemListWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && reading_) {
        // reading_ stays set until the model reports the end, so a channel still being read gets
        // its row and moves the bar.
        port_.submit(request::StopMemoryList{});
        progress_->setFormat(QStringLiteral("Stopping after channel %v"));
        return;
    }
    QWidget::keyPressEvent(event);
}

void MemListWindow::GoToChannel() {
    const int row = memories_->currentRow();
    // Covers both no current row (-1) and the hidden caption row (0); row 1 gives channel 0.
    if (row < 1) {
        return;
    }
    const int channel = row - 1;
    // Emitted even when the radio already stands on the channel, since listeners need the pick
    // itself.
    emit channelPicked(channel);
    // The radio moves to the channel unless it stands there already.
    const auto& status = model_.status();
    // With no status yet the radio's channel is unknown, so the request is sent.
    if (!status || status->value.channel != channel) {
        port_.submit(request::SelectChannel{channel});
    }
}
