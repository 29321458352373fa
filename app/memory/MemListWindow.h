#pragma once

#include <QWidget>

class QTableWidget;
struct Program;

// The memory list "Memory List": a grid of all 100 channels (number, frequency, mode, comment), read
// from the radio while the window loads, holding the link for the whole read. Picking a row loads
// that channel into the memory editor and moves the RX/TX panel's channel bar to it.
// Row 0 and column 0 of the grid `Memories` are its fixed header cells; they stay in view as the
// table's column and row headers.
class MemListWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRows = 101;
    static constexpr int kColumns = 4;

    explicit MemListWindow(Program& program);

    QTableWidget& Memories() const { return *memories_; }
    // The grid's text at (row, column); empty for a cell never written.
    QString cellText(int row, int column) const;
    // Whether the read while loading stopped at a channel the radio did not answer properly.
    bool readFailed() const { return readFailed_; }

    // The row pick: goes to the channel of the grid's current row.
    void GoToChannel();

private:
    void setUpGrid();
    void setCell(int row, int column, const QString& text);
    void readChannels();
    bool readChannel(int channel);

    Program& program_;
    QTableWidget* memories_ = nullptr;
    bool readFailed_ = false;
};
