// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QRadioButton;
struct Program;

// The "Mode" window: nine option buttons, one per mode code. A click asks the service pass to send that
// mode; the status poll selects the radio's mode without sending anything back.
class ModesWindow : public QWidget {
public:
    static constexpr int kModes = 9;

    explicit ModesWindow(Program& program);

    // Selects the button of the mode code the radio reported; any other code changes nothing. A status
    // taken before the operator's last click is not shown.
    void ShowMode(int modeCode, quint64 appliedThrough);

private:
    struct Button {
        int code;
        QRadioButton* button;
    };
    void select(int modeCode);
    void ModeChosen(int code);

    Program& program_;
    std::array<Button, kModes> buttons_{};
    std::uint64_t lastRequest_ = 0;
};
