#include "MemListWindow.h"

#include "MemoryFormat.h"
#include "MemoryWindow.h"
#include "NumberFormat.h"
#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/ConfigRecord.h"
#include "radio/HeldLink.h"
#include "radio/RadioPanels.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int kChannels = MemListWindow::kRows - 1;
constexpr int kFrequencyColumn = 1;
constexpr int kModeColumn = 2;
constexpr int kCommentColumn = 3;
constexpr const char* kHeaders[] = {"Mem", "Frequency", "Mode", "Comment"};

// Paints the grid's top-left header cell, which Qt's corner button leaves blank, with its text.
class CornerCaption : public QObject {
public:
    CornerCaption(QAbstractButton& corner, const QString& text) : QObject(&corner), text_(text) {
        corner.installEventFilter(this);
    }

protected:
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

MemListWindow::MemListWindow(Program& program) : program_(program) {
    SetUpToolWindow(*this, "MemList", "Memory List", 1944, 2592, 7260, 3840);
    memories_ = new QTableWidget(kRows, kColumns, this);
    memories_->setObjectName(QStringLiteral("Memories"));
    memories_->setGeometry(TwipsRect(0, 0, 7275, 3855));
    setUpGrid();
    connect(memories_, &QTableWidget::activated, this, &MemListWindow::GoToChannel);

    for (int channel = 0; channel < kChannels; ++channel) {
        setCell(channel + 1, 0, QString::fromStdString(FormatNumber(channel, "##0")));
    }
    for (int column = 0; column < kColumns; ++column) {
        setCell(0, column, QString::fromLatin1(kHeaders[column]));
    }
    memories_->setColumnWidth(kFrequencyColumn, Twips(1000));
    memories_->setColumnWidth(kCommentColumn, Twips(10000));
    readChannels();
    // Frequencies are not cut off where the program's font is wider than the 1000 twips allow.
    memories_->resizeColumnToContents(kFrequencyColumn);
    memories_->setColumnWidth(kFrequencyColumn,
                              std::max(memories_->columnWidth(kFrequencyColumn), Twips(1000)));
}

// The fixed row and column are shown as the table's headers, which do not scroll away; the cells
// they mirror are hidden. The grid is read-only and picks whole rows.
void MemListWindow::setUpGrid() {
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
    memories_->verticalHeader()->setMinimumWidth(cornerWidth);
    if (auto* corner = memories_->findChild<QAbstractButton*>()) {
        new CornerCaption(*corner, QString::fromLatin1(kHeaders[0]));
    }
}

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
    return cell == nullptr ? QString() : cell->text();
}

void MemListWindow::readChannels() {
    ExchangeWithRadio(program_.link, [this](HeldLink&) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (!readChannel(channel)) {
                program_.link.CommError();
                readFailed_ = true;
                return;
            }
        }
    });
}

// Reads the receive half of one channel into its row; false when the answer is not its memory record.
bool MemListWindow::readChannel(int channel) {
    RadioLink& link = program_.link;
    link.ReadInput();
    link.SendCommand(cat::MemoryReadCommand(cat::MemoryHalf::Receive, channel));
    std::string reply;
    const int count = link.WaitReply(cat::kMemoryReplyLength, reply);
    const std::optional<cat::MemoryReply> memory =
        count == cat::kMemoryReplyLength ? cat::ReadMemoryReply(reply) : std::nullopt;
    if (!memory || memory->half != "MR0") {
        return false;
    }
    const int row = channel + 1;
    setCell(row, kFrequencyColumn,
            QString::fromStdString(
                FormatNumber(static_cast<double>(memory->frequency), kChannelFrequencyFormat)));
    setCell(row, kModeColumn, QString::fromLatin1(cat::ModeName(memory->mode)));
    setCell(row, kCommentColumn, ChannelComment(program_.configuration.Record(), channel));
    return true;
}

void MemListWindow::GoToChannel() {
    const int row = memories_->currentRow();
    if (row < 1) {
        return;
    }
    const int channel = row - 1;
    MemoryWindow& editor = program_.windows.get<MemoryWindow>();
    editor.MEMScroll().setValue(channel);
    editor.ReadButton();
    // The RX/TX panel raises its channel request when the bar moves; the next pass sends "MC-nn;".
    program_.panels->setChannelBar(channel);
}
