// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModesWindow.h"

#include "PanelHub.h"
#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"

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

}  // namespace

ModesWindow::ModesWindow(Program& program) : program_(program) {
    SetUpToolWindow(*this, "Modes", "Mode", 3744, 4368, 2676, 768);

    std::vector<QWidget*> controls;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ModeButton& mode = kButtons[i];
        QRadioButton* button = AddOption(this, mode.name, mode.caption,
                                         TwipsRect(mode.left, mode.top, mode.width, kButtonHeight));
        connect(button, &QRadioButton::clicked, this, [this, code = mode.code] { ModeChosen(code); });
        buttons_[i] = {mode.code, button};
        controls.push_back(button);
    }
    EnableWhileLinked(*this, program.link, controls);
    select(program.panels->ModeCode());
}

void ModesWindow::ModeChosen(int code) {
    lastRequest_ = program_.link.request(
        [code](RadioState& state) { state.ModeRequest = static_cast<std::int16_t>(code); });
}

void ModesWindow::ShowMode(int modeCode, quint64 appliedThrough) {
    if (appliedThrough >= lastRequest_) {
        select(modeCode);
    }
}

void ModesWindow::select(int modeCode) {
    for (const Button& entry : buttons_) {
        if (entry.code == modeCode) {
            entry.button->setChecked(true);
        }
    }
}
