// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/RadioVocabulary.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

class QRadioButton;
class RadioModel;
class RequestPort;

// The "Mode" window: nine option buttons, one per mode. A click asks the service pass to send that
// mode; the status poll selects the radio's mode without sending anything back.
class ModesWindow : public QWidget {
public:
    static constexpr int kModes = std::size(cat::kModes);

    static constexpr char kName[] = "Modes";

    ModesWindow(RadioModel& model, RequestPort& port);

    // Selects the button of the mode the radio reported; none changes nothing. A status taken before
    // the operator's last click is not shown.
    void ShowMode(std::optional<cat::Mode> mode, quint64 appliedThrough);

private:
    struct Button {
        cat::Mode mode;
        QRadioButton* button;
    };
    void select(std::optional<cat::Mode> mode);
    void ModeChosen(cat::Mode mode);

    RadioModel& model_;
    RequestPort& port_;
    std::array<Button, kModes> buttons_{};
    std::uint64_t lastRequest_ = 0;
};
