#pragma once

#include "radio/RadioPanels.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QRadioButton;
class QScrollBar;
class RadioLink;
struct Program;
struct RadioState;

// The "FILTERS" window: the IF filter of each IF, the API switch and the two slope-tune values. Every
// change asks the service pass for FilterSend, which sends the whole setting and reads it back; while
// the window is shown, the status poll reads the radio's filters into it with FilterRead.
class FilterWindow : public QWidget {
public:
    // One filter option button: name, caption, filter code and place in its frame.
    struct FilterOption;

    explicit FilterWindow(Program& program);

    // The slope-tune value of the SL or SH bar, 0..20.
    int Slope(RadioPanels::Slope slope) const;
    // False for a value outside 0..20; the bar then keeps its value.
    bool SetSlope(RadioPanels::Slope slope, int value);

    void FilterSend(RadioLink& link);
    void FilterRead(RadioLink& link);

private:
    struct FilterButton {
        int code;
        QRadioButton* button;
    };

    std::vector<FilterButton> addFilters(QWidget* frame, const std::vector<FilterOption>& options,
                                         std::int16_t& selectedCode);
    QScrollBar* bar(RadioPanels::Slope slope) const;
    static void select(const std::vector<FilterButton>& buttons, int code);
    bool readApi(RadioLink& link);

    RadioState& radio_;
    QScrollBar* sh_ = nullptr;
    QScrollBar* sl_ = nullptr;
    std::vector<FilterButton> filters455_;
    QCheckBox* api_ = nullptr;
    std::vector<FilterButton> filters883_;
};
