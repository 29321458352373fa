// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QScrollBar;
class RadioModel;
class RequestPort;

// The "RIT/XIT" window: switches RIT and XIT and moves the radio's offset. The label shows the offset the
// radio last reported; the bar is the offset wanted, and the service pass steps the radio to it from
// the offset the steps already sent will have given. Its controls follow every status answer, shown or
// not, without sending anything back.
class RitXitWindow : public QWidget {
public:
    static constexpr char kName[] = "RITXIT";

    RitXitWindow(RadioModel& model, RequestPort& port);

    void ShowStatus(const cat::StatusFields& status, quint64 appliedThrough);

private:
    void OffsetChanged(int hz);
    void ClearButton();
    void requestOffset(int hz);

    RadioModel& model_;
    RequestPort& port_;
    QScrollBar* offsetBar_ = nullptr;
    QCheckBox* xit_ = nullptr;
    QCheckBox* rit_ = nullptr;
    QLabel* offset_ = nullptr;
    std::uint64_t lastRequest_ = 0;
};
