#include "ModesWindow.h"

#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/CatFormat.h"

#include <QRadioButton>

namespace {

struct ModeButton {
    const char* name;
    const char* caption;
    int code;
    int left;
    int top;
    int width;
};

// In creation order: three columns of three.
constexpr ModeButton kButtons[] = {
    {"CW", "CW", 3, 120, 0, 735},        {"USB", "USB", 2, 120, 240, 735},
    {"CWR", "CW-R", 7, 120, 480, 855},   {"LSB", "LSB", 1, 1080, 0, 615},
    {"AM", "AM", 5, 1080, 240, 615},     {"FM", "FM", 4, 1080, 480, 615},
    {"FSK", "FSK", 6, 1800, 0, 735},     {"FSKR", "FSK-R", 9, 1800, 240, 855},
    {"TUNE", "TUNE", 8, 1800, 480, 855},
};
constexpr int kButtonHeight = 255;

// The order in which SendMode looks for the selected button, by mode code.
constexpr int kSendOrder[] = {3, 1, 6, 2, 5, 9, 7, 4, 8};

}  // namespace

ModesWindow::ModesWindow(Program& program) : radio_(program.radio) {
    SetUpToolWindow(*this, "Modes", "Mode", 3744, 4368, 2676, 768);

    std::array<QRadioButton*, kModes + 1> byCode{};  // by mode code 1..9
    for (const ModeButton& mode : kButtons) {
        QRadioButton* button = AddOption(this, mode.name, mode.caption,
                                         TwipsRect(mode.left, mode.top, mode.width, kButtonHeight));
        OnChosen(button, [this] { radio_.ModeRequest = 1; });
        byCode.at(mode.code) = button;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = {kSendOrder[i], byCode.at(kSendOrder[i])};
    }
    ShowMode();
}

void ModesWindow::ShowMode() {
    for (const Button& entry : buttons_) {
        if (entry.code == radio_.ModeCode) {
            entry.button->setChecked(true);
        }
    }
}

void ModesWindow::SendMode(RadioLink& link) {
    for (const Button& entry : buttons_) {
        if (entry.button->isChecked()) {
            link.SendCommand(cat::ModeCommand(entry.code));
            radio_.ModeCode = static_cast<std::int16_t>(entry.code);
        }
    }
}
