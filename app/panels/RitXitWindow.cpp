#include "RitXitWindow.h"

#include "NumberFormat.h"
#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kOffsetLimit = 2540;

// The request code of a check box value: 1 switch off, 2 switch on.
std::int16_t requestCode(bool on) {
    return static_cast<std::int16_t>(on ? 2 : 1);
}

bool setCheck(QCheckBox* box, int value) {
    if (value != 0 && value != 1) {
        return false;
    }
    box->setChecked(value == 1);
    return true;
}

}  // namespace

RitXitWindow::RitXitWindow(Program& program) : radio_(program.radio) {
    SetUpToolWindow(*this, "RITXIT", "RIT/XIT", 3396, 4464, 3060, 648);

    QPushButton* clear = AddButton(this, "ClearButton", "Clear", TwipsRect(2400, 120, 615, 495));
    offsetBar_ =
        AddBar(this, "HScroll1", TwipsRect(840, 360, 1455, 240), -kOffsetLimit, kOffsetLimit, 20, 200);
    xit_ = AddCheck(this, "XIT", "XIT", TwipsRect(120, 360, 612, 252));
    rit_ = AddCheck(this, "RIT", "RIT", TwipsRect(120, 120, 612, 252));
    offset_ = AddLabel(this, "RITXITFREQ", QString(), TwipsRect(840, 120, 1455, 255));

    connect(clear, &QPushButton::clicked, this, &RitXitWindow::ClearButton);
    connect(offsetBar_, &QScrollBar::valueChanged, this, &RitXitWindow::OffsetChanged);
    connect(xit_, &QCheckBox::toggled, this, [this](bool on) { radio_.XitRequest = requestCode(on); });
    connect(rit_, &QCheckBox::toggled, this, [this](bool on) { radio_.RitRequest = requestCode(on); });
}

// The bar stands for the offset wanted: step from the reported one to it.
void RitXitWindow::OffsetChanged(int hz) {
    const auto reported = static_cast<int>(ReadLeadingNumber(offset_->text().toStdString()));
    radio_.RitOffsetDelta = static_cast<std::int16_t>(reported - hz);
}

// Back to zero, also when the bar already stands at 0 while the radio reports an offset beyond its range.
void RitXitWindow::ClearButton() {
    if (offsetBar_->value() == 0) {
        OffsetChanged(0);
        return;
    }
    offsetBar_->setValue(0);
}

bool RitXitWindow::SetXit(int value) {
    return setCheck(xit_, value);
}

bool RitXitWindow::SetRit(int value) {
    return setCheck(rit_, value);
}

void RitXitWindow::ShowOffset(const std::string& caption) {
    offset_->setText(QString::fromStdString(caption));
}

bool RitXitWindow::SetOffsetBar(int hz) {
    if (hz < offsetBar_->minimum() || hz > offsetBar_->maximum()) {
        return false;
    }
    offsetBar_->setValue(hz);
    return true;
}
