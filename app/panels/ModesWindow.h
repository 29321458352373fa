#pragma once

#include <QWidget>

#include <array>

class QRadioButton;
class RadioLink;
struct Program;
struct RadioState;

// The "Mode" window: nine option buttons, one per mode code. A click asks the service pass to send the
// selected mode; the status poll selects the radio's mode while the window is shown.
class ModesWindow : public QWidget {
public:
    static constexpr int kModes = 9;

    explicit ModesWindow(Program& program);

    // Selects the button of ModeCode; any other code changes nothing.
    void ShowMode();
    // Sends the selected button's mode command and makes it ModeCode.
    void SendMode(RadioLink& link);

private:
    struct Button {
        int code;
        QRadioButton* button;
    };

    RadioState& radio_;
    std::array<Button, kModes> buttons_{};  // in the order SendMode looks at them
};
