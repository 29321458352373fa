#include "RxTxWindow.h"

#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr int kChannelMin = 0;
constexpr int kChannelMax = 99;

// The request code of a source: 1 VFO A, 2 VFO B, 3 memory.
std::int16_t requestCode(int source) {
    return static_cast<std::int16_t>(source + 1);
}

}  // namespace

RxTxWindow::RxTxWindow(Program& program) : radio_(program.radio) {
    SetUpToolWindow(*this, "RXTX", "RX TX", 4128, 3432, 2748, 1740);

    channelBar_ = AddBar(this, "HScroll1", TwipsRect(1440, 1440, 1215, 255), kChannelMin, kChannelMax, 1, 10);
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

    for (int source = 0; source < kSources; ++source) {
        OnChosen(receive_[source], [this, source] { ReceiveChosen(source); });
        OnChosen(transmit_[source], [this, source] { TransmitChosen(source); });
    }
    connect(channelBar_, &QScrollBar::valueChanged, this, [this] { radio_.ChannelRequest = -1; });
}

// Choosing a receive source makes the transmit source the same one (simplex).
void RxTxWindow::ReceiveChosen(int source) {
    if (mirroring_) {
        return;
    }
    transmit_[source]->setChecked(true);
    radio_.RxVfoRequest = requestCode(source);
}

void RxTxWindow::TransmitChosen(int source) {
    if (mirroring_) {
        return;
    }
    radio_.TxVfoRequest = requestCode(source);
}

void RxTxWindow::mirror(QRadioButton* button) {
    mirroring_ = true;
    button->setChecked(true);
    mirroring_ = false;
}

void RxTxWindow::ShowReceiveSource(int source) {
    mirror(receive_.at(source));
}

void RxTxWindow::ShowTransmitSource(int source) {
    mirror(transmit_.at(source));
}

void RxTxWindow::ShowChannel(const std::string& caption) {
    memNum_->setText(QString::fromStdString(caption));
}

int RxTxWindow::ChannelBar() const {
    return channelBar_->value();
}

bool RxTxWindow::SetChannelBar(int channel) {
    if (channel < channelBar_->minimum() || channel > channelBar_->maximum()) {
        return false;
    }
    channelBar_->setValue(channel);
    return true;
}
