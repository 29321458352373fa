// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommParams.h"

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QRadioButton;
struct ConfigRecord;

// The PortIndex of a port chosen in the list or typed: 0..3 for "COM1".."COM4", else the named device.
std::int16_t PortIndexOf(const QString& chosen);

// The Communications Parameters window: edits a copy of the serial parameters and, on Accept, makes
// them current and reconnects. The port list holds COM1..COM4, then every other serial device the
// system reports; a device path can be typed too, which selects the configuration's named device.
class CommParmsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr char kName[] = "CommParms";

    // Accept makes the parameters `comm`, and the device typed the configuration's, and connects.
    CommParmsWindow(CommParams& comm, ConfigRecord& record, std::function<void()> reconnect);

    // The parameters as the window would accept them now, and the device typed or chosen.
    const CommParams& Parameters() const { return copy_; }
    QComboBox& PortNum() const { return *portNum_; }
    QRadioButton& Rates(int index) const { return *rates_.at(index); }
    QRadioButton& DBits(int index) const { return *dataBits_.at(index); }
    QRadioButton& SBits(int index) const { return *stopBits_.at(index); }
    QRadioButton& ParitySet(int index) const { return *parity_.at(index); }

    void AcceptButton();
    void CancelButton();

private:
    void fillPortList();
    void selectPort();

    CommParams& comm_;
    ConfigRecord& record_;
    std::function<void()> reconnect_;
    CommParams copy_;
    QComboBox* portNum_ = nullptr;
    std::vector<QRadioButton*> rates_;
    std::vector<QRadioButton*> dataBits_;
    std::vector<QRadioButton*> stopBits_;
    std::vector<QRadioButton*> parity_;
};
