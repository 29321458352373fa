#include "FilterWindow.h"

#include "NumberFormat.h"
#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/CatFormat.h"
#include "radio/RadioLink.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>

struct FilterWindow::FilterOption {
    const char* name;
    const char* caption;
    int code;
    int left;
    int top;
    int width;
    int height;
};

namespace {

constexpr int kSlopeMax = 20;
constexpr int kFilterSettleMs = 500;

int fieldValue(std::string_view reply, int first, int last) {
    return static_cast<int>(ReadLeadingNumber(cat::Field(reply, first, last)));
}

using FilterOption = FilterWindow::FilterOption;

// In creation order within each frame.
const std::vector<FilterOption> kFilters455 = {
    {"Filter6000Hz455", "6.0 KHz", 5, 120, 480, 975, 195},
    {"Filter12000Hz455", "12 KHz", 2, 120, 240, 972, 192},
    {"Filter2700Hz455", "2.7 KHz", 7, 120, 720, 972, 192},
    {"Filter500Hz455", "500", 9, 120, 960, 972, 192},
};
const std::vector<FilterOption> kFilters883 = {
    {"FilterNone", "None", 2, 120, 240, 975, 195},      {"Filter6000Hz", "6.0 KHz", 5, 120, 480, 975, 195},
    {"Filter2700Hz", "2.7 KHz", 7, 120, 720, 972, 192}, {"Filter500Hz", "500", 9, 120, 960, 972, 192},
    {"Filter270Hz", "270", 10, 120, 1200, 972, 192},
};

}  // namespace

FilterWindow::FilterWindow(Program& program) : radio_(program.radio) {
    SetUpToolWindow(*this, "FILTER", "FILTERS", 3048, 3312, 4536, 1512);

    // SH runs from 20 at its left end to 0 at its right end: its value is kSlopeMax minus the bar's.
    sh_ = AddBar(this, "SH", TwipsRect(2760, 840, 1692, 252), 0, kSlopeMax, 1, 1);
    sl_ = AddBar(this, "SL", TwipsRect(2760, 240, 1692, 252), 0, kSlopeMax, 1, 1);
    filters455_ = addFilters(AddFrame(this, "Frame2", "455 KHz", TwipsRect(1440, 0, 1215, 1455)), kFilters455,
                             radio_.FilterCode455);
    api_ = AddCheck(this, "API", "API", TwipsRect(3240, 1200, 612, 192));
    filters883_ = addFilters(AddFrame(this, "Frame1", "8.83 MHz", TwipsRect(120, 0, 1215, 1455)), kFilters883,
                             radio_.FilterCode883);
    AddLabel(this, "Label2", QStringLiteral("SLOPE TUNE HIGH"), TwipsRect(2760, 600, 1815, 255));
    AddLabel(this, "Label1", QStringLiteral("SLOPE TUNE LOW"), TwipsRect(2760, 0, 1815, 255));

    const auto changed = [this] { radio_.FilterSendRequest = 1; };
    connect(api_, &QCheckBox::toggled, this, changed);
    connect(sl_, &QScrollBar::valueChanged, this, changed);
    connect(sh_, &QScrollBar::valueChanged, this, changed);

    SetSlope(RadioPanels::Slope::High, radio_.SlopeHigh);
    SetSlope(RadioPanels::Slope::Low, radio_.SlopeLow);
    radio_.FilterReadRequest = 1;
}

std::vector<FilterWindow::FilterButton> FilterWindow::addFilters(QWidget* frame,
                                                                 const std::vector<FilterOption>& options,
                                                                 std::int16_t& selectedCode) {
    std::vector<FilterButton> buttons;
    for (const FilterOption& option : options) {
        QRadioButton* button = AddOption(frame, option.name, option.caption,
                                         TwipsRect(option.left, option.top, option.width, option.height));
        OnChosen(button, [this, &selectedCode, code = option.code] {
            selectedCode = static_cast<std::int16_t>(code);
            radio_.FilterSendRequest = 1;
        });
        buttons.push_back({option.code, button});
    }
    return buttons;
}

QScrollBar* FilterWindow::bar(RadioPanels::Slope slope) const {
    return slope == RadioPanels::Slope::Low ? sl_ : sh_;
}

int FilterWindow::Slope(RadioPanels::Slope slope) const {
    const int value = bar(slope)->value();
    return slope == RadioPanels::Slope::Low ? value : kSlopeMax - value;
}

bool FilterWindow::SetSlope(RadioPanels::Slope slope, int value) {
    if (value < 0 || value > kSlopeMax) {
        return false;
    }
    bar(slope)->setValue(slope == RadioPanels::Slope::Low ? value : kSlopeMax - value);
    return true;
}

void FilterWindow::FilterSend(RadioLink& link) {
    link.SendCommand(cat::FilterCommand(radio_.FilterCode883, radio_.FilterCode455));
    const int api = api_->isChecked() ? 1 : 0;
    if (api != radio_.MxState) {
        link.SendCommand(cat::ApiCommand(api));
    }
    radio_.SlopeLow = static_cast<std::int16_t>(Slope(RadioPanels::Slope::Low));
    link.SendCommand(cat::SlopeLowCommand(radio_.SlopeLow));
    radio_.SlopeHigh = static_cast<std::int16_t>(Slope(RadioPanels::Slope::High));
    link.SendCommand(cat::SlopeHighCommand(radio_.SlopeHigh));
    link.DelayMs(kFilterSettleMs);
    link.ReadInput();
}

void FilterWindow::FilterRead(RadioLink& link) {
    link.ReadInput();
    link.SendCommand(cat::kFilterQuery);
    std::string reply;
    if (link.WaitReply(cat::kFilterReplyLength, reply) == 0) {
        return;
    }
    radio_.FilterCode883 = static_cast<std::int16_t>(fieldValue(reply, 3, 5));
    radio_.FilterCode455 = static_cast<std::int16_t>(fieldValue(reply, 6, 8));
    select(filters883_, radio_.FilterCode883);
    select(filters455_, radio_.FilterCode455);
    if (!readApi(link)) {
        link.CommError();
        hide();
    }
}

// A code no button has leaves the frame's selection as it is.
void FilterWindow::select(const std::vector<FilterButton>& buttons, int code) {
    for (const FilterButton& entry : buttons) {
        if (entry.code == code) {
            entry.button->setChecked(true);
        }
    }
}

bool FilterWindow::readApi(RadioLink& link) {
    link.ReadInput();
    link.SendCommand(cat::kApiQuery);
    std::string reply;
    if (link.WaitReply(cat::kApiReplyLength, reply) == 0) {
        return false;
    }
    radio_.MxState = static_cast<std::int16_t>(fieldValue(reply, 3, 3));
    api_->setChecked(radio_.MxState == 1);
    return true;
}
