// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include "radio/CatReplies.h"

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QRadioButton;
class RadioModel;
class RequestPort;

// One element of a meter bar: lit with a solid colour, or dark with only its outline.
class MeterLamp : public QWidget {
public:
    explicit MeterLamp(QWidget* parent);

    void Light(const std::optional<QColor>& colour);
    const std::optional<QColor>& Lit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> lit_;
};

// The "METER" window: the S-meter and the transmit meter the radio has selected, as bars of 30 lamps,
// and the choice of that transmit meter. Its one-second timer asks the service pass for MeterRead and
// SMeterRead, so the meters are read only while the window exists. The radio's choice is shown without
// being sent back.
class MeterWindow : public QWidget {
public:
    static constexpr int kLamps = 30;

    static constexpr char kName[] = "METER";

    MeterWindow(RadioModel& model, RequestPort& port);

    // What the radio's meters read.
    void ShowMeter(const cat::MeterReading& reading, quint64 appliedThrough);
    void ShowSMeter(int level);

    QTimer& MeterTimer() { return meterTimer_; }
    const MeterLamp& Meter(int index) const { return *meter_.at(index); }
    const MeterLamp& Smeter(int index) const { return *smeter_.at(index); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kChoices = 4;  // the transmit meters, by their digit on the wire

    void addChoices();
    void addPowerBar();
    void addSBar();
    void addTransmitScales();
    QRadioButton*& choice(cat::Meter meter) { return choices_[cat::Digit(meter)]; }
    QLabel*& scale(cat::Meter meter) { return scales_[cat::Digit(meter)]; }
    void Chosen(cat::Meter meter);
    void showScale(cat::Meter meter);

    RadioModel& model_;
    RequestPort& port_;
    QTimer meterTimer_;
    std::array<QRadioButton*, kChoices> choices_{};
    std::array<QLabel*, kChoices> scales_{};  // the scale shown for each choice; none for no meter
    std::array<MeterLamp*, kLamps> meter_{};
    std::array<MeterLamp*, kLamps> smeter_{};
    std::uint64_t lastChoice_ = 0;
};
