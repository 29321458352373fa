// SPDX-License-Identifier: GPL-3.0-or-later
#include "RxTxWindow.h"

#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr int kChannelMin = 0;
constexpr int kChannelMax = 99;

}  // namespace

RxTxWindow::RxTxWindow(RadioModel& model, RequestPort& port) : model_(model), port_(port) {
    SetUpToolWindow(*this, "RXTX", "RX TX", 4128, 3432, 2748, 1740);

    channelBar_ = AddBar(this, "HScroll1", TwipsRect(1440, 1440, 1215, 255), kChannelMin, kChannelMax, 1, 10);
    channelBar_->setTracking(false);  // a drag selects the channel where it is let go
    QGroupBox* txBox = AddFrame(this, "TXbox", "TX", TwipsRect(1440, 0, 1215, 1095));
    transmit_[2] = AddOption(txBox, "TXMEM", "Memory", TwipsRect(120, 720, 975, 255));
    transmit_[1] = AddOption(txBox, "TXVFOB", "VFO B", TwipsRect(120, 480, 975, 255));
    transmit_[0] = AddOption(txBox, "TXVFOA", "VFO A", TwipsRect(120, 240, 975, 255));
    QGroupBox* rxBox = AddFrame(this, "RXbox", "RX", TwipsRect(120, 0, 1215, 1095));
    receive_[2] = AddOption(rxBox, "RXMEM", "Memory", TwipsRect(120, 720, 975, 255));
    receive_[1] = AddOption(rxBox, "RXVFOB", "VFO B", TwipsRect(120, 480, 855, 255));
    receive_[0] = AddOption(rxBox, "RXVFOA", "VFO A", TwipsRect(120, 240, 855, 255));
    AddLabel(this, "Label1", QStringLiteral("Memory"), TwipsRect(360, 1320, 735, 255));
    memNum_ = AddLabel(this, "MEMNUM", QString(), TwipsRect(1440, 1200, 1215, 255));

    // A click always sends, also on the button shown as selected: while receiving, the radio does not
    // say which VFO transmits, so the one shown may be stale.
    for (int digit = 0; digit < kSources; ++digit) {
        const cat::Source source = *cat::SourceOfDigit(digit);
        connect(receive_[digit], &QRadioButton::clicked, this, [this, source] { ReceiveChosen(source); });
        connect(transmit_[digit], &QRadioButton::clicked, this, [this, source] { TransmitChosen(source); });
    }
    connect(channelBar_, &QScrollBar::valueChanged, this, &RxTxWindow::ChannelChanged);
    EnableWhileLinked(*this, model, {channelBar_, txBox, rxBox});
    connect(&model, &RadioModel::statusChanged, this,
            [this] { ShowStatus(model_.status()->value, model_.status()->applied); });
    connect(&model, &RadioModel::channelChanged, this, [this] { ShowChannel(model_.channelCaption()); });
    if (model_.status()) {
        ShowStatus(model_.status()->value, model_.status()->applied);
    }
    ShowChannel(model_.channelCaption());
}

// Choosing a receive source makes the transmit source the same one (simplex).
void RxTxWindow::ReceiveChosen(cat::Source source) {
    transmit_[cat::Digit(source)]->setChecked(true);
    lastRequest_ = port_.submit(request::SelectReceive{source});
}

void RxTxWindow::TransmitChosen(cat::Source source) {
    lastRequest_ = port_.submit(request::SelectTransmit{source});
}

void RxTxWindow::ChannelChanged(int channel) {
    lastRequest_ = port_.submit(request::SelectChannel{channel});
}

void RxTxWindow::ChooseChannel(int channel) {
    channelBar_->setValue(channel);
}

void RxTxWindow::ShowStatus(const cat::StatusFields& status, quint64 appliedThrough) {
    if (appliedThrough < lastRequest_) {
        return;  // taken before the operator's last choice reached the radio
    }
    showSources(status.transmitting, status.source);
    ShowChannel(status.channelText);
    MirrorBar(channelBar_, status.channel);
}

// While receiving the radio reports its receive source, while transmitting its transmit source.
void RxTxWindow::showSources(std::optional<bool> transmitting, std::optional<cat::Source> source) {
    if (!source || !transmitting) {
        return;
    }
    (*transmitting ? transmit_ : receive_)[cat::Digit(*source)]->setChecked(true);
}

void RxTxWindow::ShowChannel(const std::string& caption) {
    memNum_->setText(QString::fromStdString(caption));
}
