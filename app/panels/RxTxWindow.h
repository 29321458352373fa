// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QRadioButton;
class QScrollBar;
class RadioModel;
class RequestPort;

// The "RX TX" window: chooses what the radio receives and transmits on (VFO A, VFO B or memory) and
// the memory channel, by raising requests for the service pass. The status poll mirrors the radio's
// sources and channel into it without sending them back, so a split set on the radio survives.
class RxTxWindow : public QWidget {
public:
    // The buttons of each group by the digit of their source: VFO A, VFO B, memory.
    static constexpr int kSources = 3;

    static constexpr char kName[] = "RXTX";

    RxTxWindow(RadioModel& model, RequestPort& port);

    // The radio's sources (receive or transmit, as it reports) and its channel.
    void ShowStatus(const cat::StatusFields& status, quint64 appliedThrough);
    // The MEMNUM label.
    void ShowChannel(const std::string& caption);
    // Moves the channel bar as the operator would, selecting that channel on the radio when it changes.
    void ChooseChannel(int channel);

private:
    void ReceiveChosen(cat::Source source);
    void TransmitChosen(cat::Source source);
    void ChannelChanged(int channel);
    void showSources(std::optional<bool> transmitting, std::optional<cat::Source> source);

    RadioModel& model_;
    RequestPort& port_;
    QScrollBar* channelBar_ = nullptr;
    std::array<QRadioButton*, kSources> transmit_{};
    std::array<QRadioButton*, kSources> receive_{};
    QLabel* memNum_ = nullptr;
    std::uint64_t lastRequest_ = 0;
};
