// SPDX-License-Identifier: GPL-3.0-or-later
#include "RitXitWindow.h"

#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

RitXitWindow::RitXitWindow(RadioModel& model, RequestPort& port) : model_(model), port_(port) {
    SetUpToolWindow(*this, "RITXIT", "RIT/XIT", 3396, 4464, 3060, 648);

    QPushButton* clear = AddButton(this, "ClearButton", "Clear", TwipsRect(2400, 120, 615, 495));
    offsetBar_ = AddBar(this, "HScroll1", TwipsRect(840, 360, 1455, 240), -cat::kOffsetLimit,
                        cat::kOffsetLimit, 20, 200);
    offsetBar_->setTracking(false);  // a drag steps once, to where it is let go
    xit_ = AddCheck(this, "XIT", "XIT", TwipsRect(120, 360, 612, 252));
    rit_ = AddCheck(this, "RIT", "RIT", TwipsRect(120, 120, 612, 252));
    offset_ = AddLabel(this, "RITXITFREQ", QString(), TwipsRect(840, 120, 1455, 255));

    connect(clear, &QPushButton::clicked, this, &RitXitWindow::ClearButton);
    connect(offsetBar_, &QScrollBar::valueChanged, this, &RitXitWindow::OffsetChanged);
    connect(xit_, &QCheckBox::clicked, this,
            [this](bool on) { lastRequest_ = port_.submit(request::SetXit{on}); });
    connect(rit_, &QCheckBox::clicked, this,
            [this](bool on) { lastRequest_ = port_.submit(request::SetRit{on}); });
    EnableWhileLinked(*this, model, {clear, offsetBar_, xit_, rit_});
    connect(&model, &RadioModel::statusChanged, this,
            [this] { ShowStatus(model_.status()->value, model_.status()->applied); });
    if (model_.status()) {
        ShowStatus(model_.status()->value, model_.status()->applied);
    }
}

// Stepped from the offset the radio will have once the steps already sent are done, so quick clicks add
// up to what was clicked and a drag ends where it was let go.
void RitXitWindow::requestOffset(int hz) {
    lastRequest_ = port_.submit(request::SetOffset{hz});
}

void RitXitWindow::OffsetChanged(int hz) {
    requestOffset(hz);
}

// Back to zero, also when the bar already stands at 0 while the radio reports an offset beyond its range.
void RitXitWindow::ClearButton() {
    MirrorBar(offsetBar_, 0);
    requestOffset(0);
}

// An offset beyond the bar's range (the radio reports up to 9,999 Hz) is shown in the label only.
void RitXitWindow::ShowStatus(const cat::StatusFields& status, quint64 appliedThrough) {
    if (appliedThrough < lastRequest_) {
        return;
    }
    xit_->setChecked(status.xit);
    rit_->setChecked(status.rit);
    offset_->setText(QString::fromStdString(status.offsetText));
    MirrorBar(offsetBar_, status.offset);
}
