#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QScrollBar;
struct Program;
struct RadioState;

// The "RIT/XIT" window: switches RIT and XIT and moves the radio's offset. The label shows the offset
// the radio last reported; the bar is the offset wanted, and their difference is what the service pass
// steps. Its controls follow every status answer, shown or not.
class RitXitWindow : public QWidget {
public:
    explicit RitXitWindow(Program& program);

    // Check box values 0 off, 1 on; false for any other value, which the box refuses.
    bool SetXit(int value);
    bool SetRit(int value);
    // The RITXITFREQ label, exactly as the radio reported the offset.
    void ShowOffset(const std::string& caption);
    // False for an offset beyond the bar's range; the bar then stays where it is.
    bool SetOffsetBar(int hz);

private:
    void OffsetChanged(int hz);
    void ClearButton();

    RadioState& radio_;
    QScrollBar* offsetBar_ = nullptr;
    QCheckBox* xit_ = nullptr;
    QCheckBox* rit_ = nullptr;
    QLabel* offset_ = nullptr;
};
