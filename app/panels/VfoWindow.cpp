// SPDX-License-Identifier: GPL-3.0-or-later
#include "VfoWindow.h"

#include "NumberFormat.h"
#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"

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

VfoWindow::VfoWindow(Program& program, const Design& design) : program_(program), design_(design) {
    SetUpToolWindow(*this, design.name, design.caption, design.window.left, design.window.top,
                    design.window.width, design.window.height);
    addControls();
    restoreSaved();
    connectHandlers();
    EnableWhileLinked(*this, program.link, {frequency_, bar_, fineTune_, save_});
    ReportShown(*this, program.link, design.shown);
    requestRefresh();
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
    QSettings& values = program_.settings.values();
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
    program_.settings.values().setValue(QString::fromLatin1(design_.name) + '/' + key, value);
    program_.saveSettings();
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
    connect(&program_.link, &LinkThread::vfoRead, this, [this](cat::Vfo vfo, qint64 hz, quint64 applied) {
        if (vfo == design_.vfo) {
            RefreshVfo(hz, applied);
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
    lastRequest_ = program_.link.request([hz, design = design_](RadioState& state) {
        state.*design.setFreq = hz;
        state.*design.setFreqRequest = 1;
    });
}

void VfoWindow::requestRefresh() {
    program_.link.request([field = design_.refreshRequest](RadioState& state) { state.*field = 1; });
}

void VfoWindow::setTyping(bool typing) {
    if (typing != typing_) {
        typing_ = typing;
        program_.link.request([field = design_.typing, typing](RadioState& state) {
            state.*field = static_cast<std::int16_t>(typing ? 1 : 0);
        });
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

// Shown, uncovered or restored: read the radio's frequency on the next pass.
void VfoWindow::showEvent(QShowEvent* event) {
    requestRefresh();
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
