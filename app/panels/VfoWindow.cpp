// SPDX-License-Identifier: GPL-3.0-or-later
#include "VfoWindow.h"

#include "NumberFormat.h"
#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/Settings.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCoarseMax = 10000;
constexpr int kCoarseHz = 3000;
constexpr int kFineLimit = 2500;
constexpr int kFineHz = 10;
constexpr int kSavedFrequencies = 5;
constexpr double kFontPoints = 9.6;

QRect twips(const VfoWindow::Box& box) {
    return TwipsRect(box.left, box.top, box.width, box.height);
}

std::optional<Frequency> readTyped(const QString& text) {
    return ReadTypedFrequency(text.toStdString());
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

constexpr const char* kFrequenciesKey = "frequencies";
constexpr const char* kFineTuneKey = "fineTune";

const VfoWindow::Design kVfoA = {
    cat::Vfo::A,         request::Panel::VfoA,  VfoWindow::kVfoAName,  "VFO A", {492, 1140, 3216, 1152},
    {720, 0, 1695, 255}, {120, 840, 1212, 252}, {2160, 840, 972, 252}, true,    true,
};

// The box follows the bar only when its value changes, and a bar move leaves the VFO's frequency to the
// radio's read-back.
const VfoWindow::Design kVfoB = {
    cat::Vfo::B,         request::Panel::VfoB,  VfoWindow::kVfoBName,  "VFOB", {492, 2664, 3216, 1140},
    {600, 0, 1695, 375}, {120, 840, 1335, 255}, {2220, 840, 915, 255}, false,  false,
};

}  // namespace

QStringList SavedFrequencies(const QStringList& stored) {
    QStringList saved;
    for (const QString& text : stored) {
        if (saved.size() < kSavedFrequencies && readTyped(text)) {
            saved << text;
        }
    }
    return saved;
}

VfoWindow::VfoWindow(cat::Vfo vfo, RadioModel& model, RequestPort& port, Settings& settings)
    : model_(model), port_(port), settings_(settings), design_(vfo == cat::Vfo::A ? kVfoA : kVfoB) {
    SetUpToolWindow(*this, design_.name, design_.caption, design_.window.left, design_.window.top,
                    design_.window.width, design_.window.height);
    addControls();
    restoreSaved();
    connectHandlers();
    EnableWhileLinked(*this, model, {frequency_, bar_, fineTune_, save_});
    ReportShown(*this, port, design_.shown);
}

void VfoWindow::addControls() {
    QFont bold = font();
    bold.setPointSizeF(kFontPoints);
    bold.setBold(true);
    QLabel* label = AddLabel(this, "Label1", QStringLiteral("FREQUENCY"), twips(design_.label));
    label->setFont(bold);
    FitCaption(label);
    frequency_ = new QComboBox(this);
    frequency_->setObjectName(QStringLiteral("Frequency"));
    frequency_->setGeometry(TwipsRect(120, 240, 3015, 360));
    frequency_->setFont(bold);
    frequency_->setEditable(true);
    frequency_->setInsertPolicy(QComboBox::NoInsert);
    frequency_->setCompleter(nullptr);
    bar_ = AddBar(this, "HScroll1", TwipsRect(120, 600, 3015, 240), 0, kCoarseMax, 1, 10);
    // A drag changes the value only when the thumb is let go.
    bar_->setTracking(false);
    // The wheel turned up (and Page Up) tunes up, as the radio's knob does; a scroll bar's default is the
    // other way round.
    bar_->setInvertedControls(false);
    fineTune_ = AddCheck(this, "FINETUNE", "Fine Tune", twips(design_.fineTune));
    save_ = AddButton(this, "SAVE", "SAVE", twips(design_.save));
}

// Fine Tune comes back centred nowhere: the first read of the radio centres the bar on its frequency.
// A list with more than the window keeps is cut to what it keeps, in the file too.
void VfoWindow::restoreSaved() {
    const QString group = QString::fromLatin1(design_.name);
    QSettings& values = settings_.values();
    const QVariant stored = values.value(group + '/' + kFrequenciesKey);
    const QStringList saved = SavedFrequencies(stored.toStringList());
    frequency_->addItems(saved);
    if (stored.isValid() && saved != stored.toStringList()) {
        keep(kFrequenciesKey, saved);
    }
    if (values.value(group + '/' + kFineTuneKey).toBool()) {
        fineTune_->setChecked(true);
        setFineBar(true);
    }
}

void VfoWindow::keep(const char* key, const QVariant& value) {
    settings_.values().setValue(QString::fromLatin1(design_.name) + '/' + key, value);
    settings_.save();
}

void VfoWindow::connectHandlers() {
    connect(frequency_, &QComboBox::activated, this, [this] { FrequencyChosen(false); });
    frequency_->installEventFilter(this);
    connect(bar_, &QScrollBar::valueChanged, this, &VfoWindow::BarChanged);
    if (design_.showsWhileDragging) {
        connect(bar_, &QScrollBar::sliderMoved, this, &VfoWindow::BarDragged);
    }
    connect(fineTune_, &QCheckBox::clicked, this, &VfoWindow::FineTuneClicked);
    connect(save_, &QPushButton::clicked, this, &VfoWindow::SaveClicked);
    connect(&model_, &RadioModel::vfoChanged, this, [this](cat::Vfo vfo) {
        if (vfo == design_.vfo) {
            const auto& read = model_.vfo(vfo);
            RefreshVfo(read->value, read->applied);
        }
    });
}

bool VfoWindow::fine() const {
    return fineTune_->isChecked();
}

void VfoWindow::ShowFrequency(Frequency hz) {
    frequency_->setEditText(QString::fromStdString(FormatNumber(static_cast<double>(hz), "###,###,###")));
}

void VfoWindow::RequestFrequency(Frequency hz) {
    lastRequest_ = port_.submit(request::SetFrequency{design_.vfo, hz});
}

void VfoWindow::requestRefresh() {
    port_.submit(request::ReadVfo{design_.vfo});
}

void VfoWindow::setTyping(bool typing) {
    if (typing != typing_) {
        typing_ = typing;
        port_.submit(request::VfoTyping{design_.vfo, typing});
    }
}

// A value set by the window itself: the bar's change handler, which requests a frequency, does not run.
void VfoWindow::setBar(int value) {
    const QSignalBlocker updating(bar_);
    bar_->setValue(value);
}

// A list entry chosen, or Enter in the box: the box's frequency becomes the VFO's and the bar's centre.
// A text that is no frequency is refused and the box shows the VFO's frequency again.
void VfoWindow::FrequencyChosen(bool enter) {
    if (enter) {
        setTyping(false);
    }
    const std::optional<Frequency> typed = readTyped(frequency_->currentText());
    if (!typed) {
        ShowFrequency(freq_);
        return;
    }
    freq_ = *typed;
    centre_ = freq_;
    setBar(fine() ? 0 : static_cast<int>(freq_ / kCoarseHz));
    ShowFrequency(freq_);
    RequestFrequency(freq_);
}

// Coarse: the bar's 3 kHz steps keep the part of the frequency below a multiple of 3 kHz. Fine: 10 Hz
// steps about the centre. Held within the radio's range.
Frequency VfoWindow::barFrequency(int value) const {
    const Frequency hz =
        fine() ? centre_ + Frequency{value} * kFineHz : Frequency{value} * kCoarseHz + freq_ % kCoarseHz;
    return std::clamp(hz, kLowestFrequency, kHighestFrequency);
}

void VfoWindow::BarChanged(int value) {
    const Frequency hz = barFrequency(value);
    if (design_.keepsBarFrequency) {
        freq_ = hz;
    }
    ShowFrequency(hz);
    RequestFrequency(hz);
}

void VfoWindow::BarDragged(int value) {
    ShowFrequency(barFrequency(value));
}

void VfoWindow::FineTuneClicked(bool on) {
    keep(kFineTuneKey, on);
    setFineBar(on);
}

void VfoWindow::setFineBar(bool on) {
    if (on) {
        centre_ = freq_;
        const QSignalBlocker updating(bar_);
        bar_->setRange(-kFineLimit, kFineLimit);
        bar_->setValue(0);
    } else {
        const QSignalBlocker updating(bar_);
        bar_->setRange(0, kCoarseMax);
        bar_->setValue(static_cast<int>(std::lround(static_cast<double>(freq_) / kCoarseHz)));
    }
}

// The text goes to the top of the list as it was typed; the box shows it formatted.
void VfoWindow::SaveClicked() {
    const QString taken = frequency_->currentText();
    const std::optional<Frequency> typed = readTyped(taken);
    if (!typed) {
        ShowFrequency(freq_);
        return;
    }
    ShowFrequency(*typed);
    const QString shown = frequency_->currentText();
    frequency_->insertItem(0, taken);
    if (frequency_->count() > kSavedFrequencies) {
        frequency_->removeItem(kSavedFrequencies);
    }
    frequency_->setEditText(shown);
    QStringList saved;
    for (int index = 0; index < frequency_->count(); ++index) {
        saved << frequency_->itemText(index);
    }
    keep(kFrequenciesKey, saved);
}

// The bar mirrors the radio's frequency: coarse, at its 3 kHz step; fine, about the centre, which moves
// to the radio's frequency when that lies beyond the bar's reach.
void VfoWindow::RefreshVfo(Frequency hz, quint64 appliedThrough) {
    if (typing_ || appliedThrough < lastRequest_) {
        return;
    }
    freq_ = hz;
    ShowFrequency(freq_);
    if (!fine()) {
        MirrorBar(bar_, static_cast<int>(freq_ / kCoarseHz));
        return;
    }
    double steps = static_cast<double>(freq_ - centre_) / kFineHz;
    if (steps > kFineLimit || steps < -kFineLimit) {
        steps = 0;
        centre_ = freq_;
    }
    MirrorBar(bar_, static_cast<int>(std::lround(steps)));
}

// Shown, uncovered or restored, the window is exposed: read the radio's frequency on the next pass. Its
// first exposure comes after it is first shown, so its opening reads the radio once.
void VfoWindow::showEvent(QShowEvent* event) {
    if (!watchingExposure_ && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
        watchingExposure_ = true;
    }
    QWidget::showEvent(event);
}

bool VfoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        requestRefresh();
    } else if (watched == frequency_ && event->type() == QEvent::KeyPress) {
        return boxKey(static_cast<const QKeyEvent&>(*event));
    } else if (watched == frequency_ && event->type() == QEvent::FocusOut) {
        setTyping(false);
    }
    return QWidget::eventFilter(watched, event);
}

// Enter takes the typed frequency; any other key that types marks the box as being edited, so the
// radio's read-back leaves it alone.
bool VfoWindow::boxKey(const QKeyEvent& key) {
    if (isEnter(key)) {
        FrequencyChosen(true);
        return true;
    }
    if (!key.text().isEmpty()) {
        setTyping(true);
    }
    return false;
}
