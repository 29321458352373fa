// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"
#include "radio/RadioModel.h"

#include <QWidget>

class QProgressBar;
class QTableWidget;
class Configuration;
class RequestPort;

// The memory list "Memory List": a grid of all 100 channels (number, frequency, mode, comment), read
// from the radio when the window opens, holding the link for the whole read. The rows fill as the
// channels arrive, with the read's progress under the grid; Esc, or closing the window, stops the read
// after the channel in hand. A write in the memory editor shows in the list as it goes to the radio.
// Picking a row loads that channel into the memory editor and selects it on the radio.
// Row 0 and column 0 of the grid `Memories` are its fixed header cells; they stay in view as the
// table's column and row headers.
class MemListWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRows = 101;
    static constexpr int kColumns = 4;

    static constexpr char kName[] = "MemList";

    MemListWindow(RadioModel& model, RequestPort& port, const Configuration& configuration);
    ~MemListWindow() override;

    QTableWidget& Memories() const { return *memories_; }
    // The grid's text at (row, column); empty for a cell never written.
    QString cellText(int row, int column) const;

    // The row pick: the channel of the grid's current row for the memory editor (channelPicked), and on
    // the radio.
    void GoToChannel();

signals:
    void channelPicked(int channel);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpGrid();
    void setCell(int row, int column, const QString& text);
    void showChannel(int channel, Frequency frequency, std::optional<cat::Mode> mode);
    void channelListed(int channel, const cat::MemoryReply& memory);
    void listEnded(ListEnd end);
    void channelWritten(const request::WriteMemory& write);

    RadioModel& model_;
    RequestPort& port_;
    const Configuration& configuration_;
    QTableWidget* memories_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool reading_ = true;
};
