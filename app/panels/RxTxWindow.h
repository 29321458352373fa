#pragma once

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QRadioButton;
class QScrollBar;
struct Program;
struct RadioState;

// The "RX TX" window: chooses what the radio receives and transmits on (VFO A, VFO B or memory) and
// the memory channel, by raising requests for the service pass. The status poll mirrors the radio's
// sources into it without sending them back, so a split set on the radio survives.
class RxTxWindow : public QWidget {
public:
    // Source indexes as the status answer gives them: 0 VFO A, 1 VFO B, 2 memory.
    static constexpr int kSources = 3;

    explicit RxTxWindow(Program& program);

    // The radio's receive or transmit source, shown without raising a request.
    void ShowReceiveSource(int source);
    void ShowTransmitSource(int source);
    // The MEMNUM label.
    void ShowChannel(const std::string& caption);
    int ChannelBar() const;
    // False when the channel is outside the bar's range; the bar then keeps its value.
    bool SetChannelBar(int channel);

private:
    void ReceiveChosen(int source);
    void TransmitChosen(int source);
    void mirror(QRadioButton* button);

    RadioState& radio_;
    QScrollBar* channelBar_ = nullptr;
    std::array<QRadioButton*, kSources> transmit_{};
    std::array<QRadioButton*, kSources> receive_{};
    QLabel* memNum_ = nullptr;
    bool mirroring_ = false;  // set while the status poll selects a button
};
