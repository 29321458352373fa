// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatFormat.h"
#include "radio/CatReplies.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class Configuration;
class Dialogs;
class RadioModel;
class RequestPort;

// The memory editor "Memory": reads one half of a memory channel from the radio into the window,
// lets the operator edit it and writes it back, and keeps the channel's comment in the configuration
// record. READ and WRITE are exchanges of their own on the link's thread, holding the link outside the
// service pass; the window shows what the read brings when it comes. LIST asks for the memory list,
// whose picked row this window is asked to go to.
class MemoryWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr char kName[] = "Memory";

    MemoryWindow(RadioModel& model, RequestPort& port, Configuration& configuration, Dialogs& dialogs);

    QScrollBar& MEMScroll() const { return *memScroll_; }

    void ReadButton();
    void WriteButton();
    void CancelButton();
    // Asks for the memory list (listRequested); a list hidden by a failed read is shown again as it is.
    void ListButton();
    // The hourglass on this window while the list reads every channel, until the read ends.
    void ShowListReading();
    // Shows the channel on the bar and reads it, as a row picked in the memory list asks.
    void GoToChannel(int channel);

signals:
    void listRequested();

private:
    void createControls();
    void fillLists();
    void showChannel(const cat::MemoryReply& memory);
    cat::MemoryData channelData(Frequency frequency) const;
    void listEnded();

    RadioModel& model_;
    RequestPort& port_;
    Configuration& configuration_;
    Dialogs& dialogs_;
    QLineEdit* memComment_ = nullptr;
    QComboBox* tones_ = nullptr;
    QRadioButton* toneOff_ = nullptr;
    QRadioButton* toneOn_ = nullptr;
    QRadioButton* memUnlock_ = nullptr;
    QRadioButton* memLock_ = nullptr;
    QRadioButton* ssBoth_ = nullptr;
    QRadioButton* ssTx_ = nullptr;
    QRadioButton* ssRx_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLineEdit* frequency_ = nullptr;
    QScrollBar* memScroll_ = nullptr;
    QLabel* memNum_ = nullptr;
};
