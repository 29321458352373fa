// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"
#include "radio/RadioModel.h"

#include <QWidget>

class QProgressBar;
class QTableWidget;
struct Program;

// The memory list "Memory List": a grid of all 100 channels (number, frequency, mode, comment), read
// from the radio when the window opens, holding the link for the whole read. The rows fill as the
// channels arrive, with the read's progress under the grid; Esc, or closing the window, stops the read
// after the channel in hand. A write in the memory editor shows in the list as it goes to the radio.
// Picking a row loads that channel into the memory editor and selects it on the radio through the
// RX/TX panel's channel bar.
// Row 0 and column 0 of the grid `Memories` are its fixed header cells; they stay in view as the
// table's column and row headers.
class MemListWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRows = 101;
    static constexpr int kColumns = 4;

    explicit MemListWindow(Program& program);
    ~MemListWindow() override;

    QTableWidget& Memories() const { return *memories_; }
    // The grid's text at (row, column); empty for a cell never written.
    QString cellText(int row, int column) const;

    // The row pick: goes to the channel of the grid's current row.
    void GoToChannel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpGrid();
    void setCell(int row, int column, const QString& text);
    void showChannel(int channel, Frequency frequency, std::optional<cat::Mode> mode);
    void channelListed(int channel, const cat::MemoryReply& memory);
    void listEnded(ListEnd end);
    void channelWritten(const request::WriteMemory& write);

    Program& program_;
    QTableWidget* memories_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool reading_ = true;
};
