// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatFormat.h"
#include "radio/RadioModel.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QRadioButton;
class QScrollBar;
class RadioModel;
class RequestPort;

// The "FILTERS" window: the IF filter of each IF, the API switch and the two slope-tune values. Every
// change of the operator asks the service pass for FilterSend, which sends the whole setting and reads
// it back; while the window is shown, the status poll reads the radio's setting into it. It mirrors what
// it reads without sending it back, and takes no change before it has read the radio once.
class FilterWindow : public QWidget {
public:
    // One filter option button: name, filter code and place in its frame.
    struct FilterOption;

    static constexpr char kName[] = "FILTER";

    FilterWindow(RadioModel& model, RequestPort& port);

    // The slope-tune value of the SL or SH bar, 0..20.
    int Slope(cat::Slope slope) const;
    // Shows a slope-tune value the radio reported; false for one outside 0..20.
    bool ShowSlope(cat::Slope slope, int value);

private:
    struct FilterButton {
        int code;
        QRadioButton* button;
    };

    // `if883`: the 8.83 MHz IF's filters, else the 455 kHz IF's.
    std::vector<FilterButton> addFilters(QWidget* frame, const std::vector<FilterOption>& options,
                                         int& selectedCode, bool if883);
    QScrollBar* bar(cat::Slope slope) const;
    static void select(const std::vector<FilterButton>& buttons, int code);
    void Changed();
    void ShowFilters(const RadioModel::Filters& filters);

    RadioModel& model_;
    RequestPort& port_;
    QScrollBar* sh_ = nullptr;
    QScrollBar* sl_ = nullptr;
    std::vector<FilterButton> filters455_;
    QCheckBox* api_ = nullptr;
    std::vector<FilterButton> filters883_;
    int code883_ = 0;  // the codes to send: the radio's as read, or the operator's choice
    int code455_ = 0;
    bool read_ = false;  // the radio's setting was read at least once
    std::function<void()> updateEnabled_;
    std::uint64_t lastRequest_ = 0;
};
