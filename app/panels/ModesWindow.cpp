// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModesWindow.h"

#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QRadioButton>

namespace {

using cat::Mode;

// A mode's button, named and captioned by the mode table, at its place in twips.
struct ModeButton {
    Mode mode;
    int left;
    int top;
    int width;
};

// In creation order: three columns of three.
constexpr ModeButton kButtons[] = {
    {Mode::Cw, 120, 0, 735},   {Mode::Usb, 120, 240, 735},   {Mode::CwR, 120, 480, 855},
    {Mode::Lsb, 1080, 0, 615}, {Mode::Am, 1080, 240, 615},   {Mode::Fm, 1080, 480, 615},
    {Mode::Fsk, 1800, 0, 735}, {Mode::FskR, 1800, 240, 855}, {Mode::Tune, 1800, 480, 855},
};
// Rows start 240 twips apart and a button is 255 high, so neighbouring rows overlap by 15 twips.
constexpr int kButtonHeight = 255;

}  // namespace

ModesWindow::ModesWindow(RadioModel& model, RequestPort& port) : model_(model), port_(port) {
    SetUpToolWindow(*this, "Modes", "Mode", 3744, 4368, 2676, 768);

    std::vector<QWidget*> controls;
    // The count comes from cat::kModes while the places come from kButtons, so a mode added there
    // needs a row here too, or the loop reads past the table.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ModeButton& place = kButtons[i];
        const cat::ModeEntry& mode = cat::EntryOf(place.mode);
        QRadioButton* button = AddOption(this, mode.button, mode.name,
                                         TwipsRect(place.left, place.top, place.width, kButtonHeight));
        // clicked comes from the operator and not from setChecked, so select() can mirror the
        // radio without sending a mode.
        connect(button, &QRadioButton::clicked, this, [this, chosen = place.mode] { ModeChosen(chosen); });
        buttons_[i] = {place.mode, button};
        controls.push_back(button);
    }
    EnableWhileLinked(*this, model, controls);
    // Shows the mode the model already holds, without waiting for the next status.
    select(model_.mode());
    connect(&model, &RadioModel::statusChanged, this, [this] {
        const auto& status = model_.status();
        ShowMode(status->value.mode, status->applied);
    });
}

void ModesWindow::ModeChosen(cat::Mode mode) {
    lastRequest_ = port_.submit(request::SetMode{mode});
}

void ModesWindow::ShowMode(std::optional<cat::Mode> mode, quint64 appliedThrough) {
    // If the last click was request 7, a status applied through 6 is skipped and one applied
    // through 7 is shown. Before the first click lastRequest_ is 0, so every status passes.
    if (appliedThrough >= lastRequest_) {
        select(mode);
    }
}

void ModesWindow::select(std::optional<cat::Mode> mode) {
    for (const Button& entry : buttons_) {
        // An empty mode equals no entry, so the earlier selection stays.
        if (entry.mode == mode) {
            entry.button->setChecked(true);
        }
    }
}
