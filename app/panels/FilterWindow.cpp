// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterWindow.h"

#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>

// A filter of the radio's (its code and caption) and its button's place in its frame.
struct FilterWindow::FilterOption {
    const char* name;
    // Identifies the filter within its IF: it finds the caption, is sent to the radio, and picks
    // the button when a reading is shown.
    int code;
    // Position and size are in twips, measured from the frame's corner.
    int left;
    int top;
    int width;
    int height;
};

namespace {

using cat::kSlopeMax;
using FilterOption = FilterWindow::FilterOption;

// In creation order within each frame.
const std::vector<FilterOption> kFilters455 = {
    {"Filter6000Hz455", 5, 120, 480, 975, 195},
    {"Filter12000Hz455", 2, 120, 240, 972, 192},
    {"Filter2700Hz455", 7, 120, 720, 972, 192},
    {"Filter500Hz455", 9, 120, 960, 972, 192},
};
// Codes overlap between the two tables: 2 is FilterNone here but Filter12000Hz455 above. A code
// therefore has a meaning only together with its IF, and the two selections are kept apart.
const std::vector<FilterOption> kFilters883 = {
    {"FilterNone", 2, 120, 240, 975, 195},    {"Filter6000Hz", 5, 120, 480, 975, 195},
    {"Filter2700Hz", 7, 120, 720, 972, 192},  {"Filter500Hz", 9, 120, 960, 972, 192},
    {"Filter270Hz", 10, 120, 1200, 972, 192},
};

// Taking the array by reference lets the compiler deduce its length, so one search serves both
// caption tables. A code that is not found gives an empty caption, never a null pointer.
template <std::size_t N>
const char* CaptionOf(const cat::FilterChoice (&choices)[N], int code) {
    for (const cat::FilterChoice& choice : choices) {
        if (choice.code == code) {
            return choice.caption;
        }
    }
    return "";
}

}  // namespace

// The controls are built and connected first, then the bars take the model's present slope values,
// and last a read is requested. Its answer comes through filtersChanged and unlocks the controls.
FilterWindow::FilterWindow(RadioModel& model, RequestPort& port) : model_(model), port_(port) {
    SetUpToolWindow(*this, "FILTER", "FILTERS", 3048, 3312, 4536, 1512);

    // SH runs from 20 at its left end to 0 at its right end: its value is kSlopeMax minus the bar's.
    sh_ = AddBar(this, "SH", TwipsRect(2760, 840, 1692, 252), 0, kSlopeMax, 1, 1);
    sl_ = AddBar(this, "SL", TwipsRect(2760, 240, 1692, 252), 0, kSlopeMax, 1, 1);
    QGroupBox* frame455 = AddFrame(this, "Frame2", "455 KHz", TwipsRect(1440, 0, 1215, 1455));
    filters455_ = addFilters(frame455, kFilters455, code455_, false);
    api_ = AddCheck(this, "API", "API", TwipsRect(3240, 1200, 612, 192));
    QGroupBox* frame883 = AddFrame(this, "Frame1", "8.83 MHz", TwipsRect(120, 0, 1215, 1455));
    filters883_ = addFilters(frame883, kFilters883, code883_, true);
    AddLabel(this, "Label2", QStringLiteral("SLOPE TUNE HIGH"), TwipsRect(2760, 600, 1815, 255));
    AddLabel(this, "Label1", QStringLiteral("SLOPE TUNE LOW"), TwipsRect(2760, 0, 1815, 255));

    for (QScrollBar* slope : {sl_, sh_}) {
        slope->setTracking(false);  // a drag sends once, where it is let go
        connect(slope, &QScrollBar::valueChanged, this, &FilterWindow::Changed);
    }
    // A check box emits clicked for the operator but not for setChecked, so showing a reading
    // sends nothing back. The slope bars' valueChanged lacks that distinction, which is why
    // ShowSlope goes through MirrorBar.
    connect(api_, &QCheckBox::clicked, this, &FilterWindow::Changed);
    connect(&model, &RadioModel::filtersChanged, this, [this] { ShowFilters(model_.filters()); });
    connect(&model, &RadioModel::filterReadFailed, this, &QWidget::hide);
    // The returned function is kept because read_ changes without a signal: ShowFilters has to
    // call it for the new value to take effect.
    updateEnabled_ =
        EnableWhileLinked(*this, model, {sh_, sl_, frame455, api_, frame883}, [this] { return read_; });
    ReportShown(*this, port, request::Panel::Filter);

    ShowSlope(cat::Slope::High, model_.filters().slopeHigh);
    ShowSlope(cat::Slope::Low, model_.filters().slopeLow);
    port.submit(request::ReadFilters{});
}

std::vector<FilterWindow::FilterButton> FilterWindow::addFilters(QWidget* frame,
                                                                 const std::vector<FilterOption>& options,
                                                                 int& selectedCode, bool if883) {
    std::vector<FilterButton> buttons;
    for (const FilterOption& option : options) {
        const char* caption =
            if883 ? CaptionOf(cat::kFilters883, option.code) : CaptionOf(cat::kFilters455, option.code);
        QRadioButton* button = AddOption(frame, option.name, caption,
                                         TwipsRect(option.left, option.top, option.width, option.height));
        // The selected code is captured by reference, so callers must pass something that outlives
        // the buttons, here a member. The button's own code is copied. The member is set before
        // Changed, which builds the setting from it.
        connect(button, &QRadioButton::clicked, this, [this, &selectedCode, code = option.code] {
            selectedCode = code;
            Changed();
        });
        buttons.push_back({option.code, button});
    }
    return buttons;
}

QScrollBar* FilterWindow::bar(cat::Slope slope) const {
    return slope == cat::Slope::Low ? sl_ : sh_;
}

// The SH bar is turned round: with a maximum of 20, a bar at 5 means a value of 15.
int FilterWindow::Slope(cat::Slope slope) const {
    const int value = bar(slope)->value();
    return slope == cat::Slope::Low ? value : kSlopeMax - value;
}

bool FilterWindow::ShowSlope(cat::Slope slope, int value) {
    // Refused here because a scroll bar would clamp the value and show a setting the radio never
    // reported.
    if (value < 0 || value > kSlopeMax) {
        return false;
    }
    // The same subtraction undoes the one in Slope: 15 puts the SH bar at 5, which reads back as
    // 15.
    return MirrorBar(bar(slope), slope == cat::Slope::Low ? value : kSlopeMax - value);
}

// Any change of the operator sends the whole setting as the window shows it now.
void FilterWindow::Changed() {
    // The filter codes come from the members, not from the checked buttons. A code the radio
    // reported that has no button is thus sent back unchanged when the operator alters something
    // else.
    const FilterSetting setting{code883_, code455_, api_->isChecked(), Slope(cat::Slope::Low),
                                Slope(cat::Slope::High)};
    // The request's number is kept so that ShowFilters can tell older readings from newer ones.
    lastRequest_ = port_.submit(request::SendFilters{setting});
}

void FilterWindow::ShowFilters(const RadioModel::Filters& filters) {
    // If the last change was request 8, a reading applied through 7 is dropped whole and one
    // through 8 is shown. Without this, a late reading would flip the controls back to the old
    // setting.
    if (filters.applied < lastRequest_) {
        return;  // read before the operator's last change was sent
    }
    // A reading may lack the codes or the API state; what is missing leaves the present values
    // alone.
    if (filters.codes) {
        code883_ = filters.codes->code883;
        code455_ = filters.codes->code455;
        select(filters883_, code883_);
        select(filters455_, code455_);
    }
    if (filters.api) {
        api_->setChecked(*filters.api);
    }
    ShowSlope(cat::Slope::Low, filters.slopeLow);
    ShowSlope(cat::Slope::High, filters.slopeHigh);
    // Once true it stays true, so a later reading without the API state does not lock the controls
    // again. Codes alone do not count as a first read.
    read_ = read_ || filters.api.has_value();
    // Has to come after read_ is set, since the enabling condition looks at it.
    updateEnabled_();
}

// A code no button has leaves the frame's selection as it is.
void FilterWindow::select(const std::vector<FilterButton>& buttons, int code) {
    for (const FilterButton& entry : buttons) {
        if (entry.code == code) {
            // Checking one button releases its siblings in the frame, and setChecked emits no
            // clicked, so Changed is not run.
            entry.button->setChecked(true);
        }
    }
}
