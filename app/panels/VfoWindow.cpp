#include "VfoWindow.h"

#include "NumberFormat.h"
#include "Program.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/HeldLink.h"
#include "radio/RadioLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCoarseMax = 10000;
constexpr int kCoarseHz = 3000;
constexpr int kFineLimit = 2500;
constexpr int kFineHz = 10;
constexpr Frequency kLowest = 100000;
constexpr Frequency kHighest = 30000000;
constexpr Frequency kLargestSendable = 99999999999;  // eleven digits
constexpr int kSavedFrequencies = 5;
constexpr double kFontPoints = 9.6;

QRect twips(const VfoWindow::Box& box) {
    return TwipsRect(box.left, box.top, box.width, box.height);
}

// A frequency the operator typed: a whole number of Hz, digit-group commas allowed, that fits the
// frequency command; nothing for any other text.
std::optional<Frequency> readTyped(const QString& text) {
    const std::optional<double> value = ConvertWholeText(text.toStdString());
    if (!value || *value < 0 || *value > static_cast<double>(kLargestSendable)) {
        return std::nullopt;
    }
    return std::llround(*value);
}

// The frequency of a "FA"/"FB" answer: exactly 14 characters with 11 digits after the letters.
std::optional<Frequency> readAnswer(std::string_view reply, cat::Vfo vfo) {
    if (!cat::IsReply(reply, vfo == cat::Vfo::A ? "FA" : "FB", cat::kFrequencyReplyLength)) {
        return std::nullopt;
    }
    const std::string_view digits = cat::Field(reply, 3, 13);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return ConvertWholeNumber(digits);
}

std::optional<Frequency> readVfo(RadioLink& link, cat::Vfo vfo) {
    link.ReadInput();
    link.SendCommand(cat::FrequencyQuery(vfo));
    std::string reply;
    link.WaitReply(cat::kFrequencyReplyLength, reply);
    return readAnswer(reply, vfo);
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

VfoWindow::VfoWindow(Program& program, const Design& design) : radio_(program.radio), design_(design) {
    SetUpToolWindow(*this, design.name, design.caption, design.window.left, design.window.top,
                    design.window.width, design.window.height);
    addControls();
    connectHandlers();
    radio_.*design_.refreshRequest = 1;
}

void VfoWindow::addControls() {
    QFont bold = font();
    bold.setPointSizeF(kFontPoints);
    bold.setBold(true);
    AddLabel(this, "Label1", QStringLiteral("FREQUENCY"), twips(design_.label))->setFont(bold);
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
    fineTune_ = AddCheck(this, "FINETUNE", "Fine Tune", twips(design_.fineTune));
    save_ = AddButton(this, "SAVE", "SAVE", twips(design_.save));
}

void VfoWindow::connectHandlers() {
    connect(frequency_, &QComboBox::activated, this, [this] { FrequencyChosen(false); });
    frequency_->installEventFilter(this);
    connect(bar_, &QScrollBar::valueChanged, this, &VfoWindow::BarChanged);
    if (design_.showsWhileDragging) {
        connect(bar_, &QScrollBar::sliderMoved, this, &VfoWindow::BarDragged);
    }
    connect(fineTune_, &QCheckBox::toggled, this, &VfoWindow::FineTuneClicked);
    connect(save_, &QPushButton::clicked, this, &VfoWindow::SaveClicked);
}

bool VfoWindow::fine() const {
    return fineTune_->isChecked();
}

void VfoWindow::ShowFrequency(Frequency hz) {
    frequency_->setEditText(QString::fromStdString(FormatNumber(static_cast<double>(hz), "###,###,###")));
}

void VfoWindow::RequestFrequency(Frequency hz) {
    radio_.*design_.setFreq = hz;
    radio_.*design_.setFreqRequest = 1;
}

// A list entry chosen, or Enter in the box: the box's frequency becomes the VFO's and the bar's centre.
// A text that is no frequency is refused and the box shows the VFO's frequency again.
void VfoWindow::FrequencyChosen(bool enter) {
    if (enter) {
        typing() = 0;
    }
    const std::optional<Frequency> typed = readTyped(frequency_->currentText());
    if (!typed) {
        ShowFrequency(freq());
        return;
    }
    updating_ = true;
    freq() = *typed;
    centre() = freq();
    bar_->setValue(fine() ? 0 : static_cast<int>(freq() / kCoarseHz));
    ShowFrequency(freq());
    RequestFrequency(freq());
    updating_ = false;
}

// Coarse: the bar's 3 kHz steps keep the part of the frequency below a multiple of 3 kHz. Fine: 10 Hz
// steps about the centre. Held within the radio's range.
Frequency VfoWindow::barFrequency(int value) {
    const Frequency hz =
        fine() ? centre() + Frequency{value} * kFineHz : Frequency{value} * kCoarseHz + freq() % kCoarseHz;
    return std::clamp(hz, kLowest, kHighest);
}

void VfoWindow::BarChanged(int value) {
    if (updating_) {
        return;
    }
    const Frequency hz = barFrequency(value);
    if (design_.keepsBarFrequency) {
        freq() = hz;
    }
    ShowFrequency(hz);
    RequestFrequency(hz);
}

void VfoWindow::BarDragged(int value) {
    ShowFrequency(barFrequency(value));
}

void VfoWindow::FineTuneClicked(bool on) {
    updating_ = true;
    if (on) {
        centre() = freq();
        bar_->setRange(-kFineLimit, kFineLimit);
        bar_->setValue(0);
    } else {
        bar_->setRange(0, kCoarseMax);
        bar_->setValue(static_cast<int>(std::lround(static_cast<double>(freq()) / kCoarseHz)));
    }
    updating_ = false;
}

// The text goes to the top of the list as it was typed; the box shows it formatted.
void VfoWindow::SaveClicked() {
    const QString taken = frequency_->currentText();
    const std::optional<Frequency> typed = readTyped(taken);
    if (!typed) {
        ShowFrequency(freq());
        return;
    }
    ShowFrequency(*typed);
    const QString shown = frequency_->currentText();
    frequency_->insertItem(0, taken);
    if (frequency_->count() > kSavedFrequencies) {
        frequency_->removeItem(kSavedFrequencies);
    }
    frequency_->setEditText(shown);
}

// A value the bar cannot take leaves it where it is.
void VfoWindow::setBar(int value) {
    if (value >= bar_->minimum() && value <= bar_->maximum()) {
        bar_->setValue(value);
    }
}

// Not guarded by Updating: a bar that moves requests the frequency it now stands for.
void VfoWindow::RefreshVfo(RadioLink& link) {
    if (!isVisible() || typing() == 1) {
        return;
    }
    const std::optional<Frequency> read = readVfo(link, design_.vfo);
    if (!read) {
        return;
    }
    freq() = *read;
    ShowFrequency(freq());
    if (!fine()) {
        setBar(static_cast<int>(freq() / kCoarseHz));
        return;
    }
    double steps = static_cast<double>(freq() - centre()) / kFineHz;
    if (steps > kFineLimit || steps < -kFineLimit) {
        steps = 0;
        centre() = freq();
    }
    setBar(static_cast<int>(std::lround(steps)));
}

// Shown, uncovered or restored: read the radio's frequency on the next pass.
void VfoWindow::showEvent(QShowEvent* event) {
    radio_.*design_.refreshRequest = 1;
    if (!watchingExposure_ && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
        watchingExposure_ = true;
    }
    QWidget::showEvent(event);
}

bool VfoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        radio_.*design_.refreshRequest = 1;
    } else if (watched == frequency_ && event->type() == QEvent::KeyPress) {
        return boxKey(static_cast<const QKeyEvent&>(*event));
    } else if (watched == frequency_ && event->type() == QEvent::FocusOut) {
        typing() = 0;
    }
    return QWidget::eventFilter(watched, event);
}

// Enter takes the typed frequency; any other key that types marks the box as being edited, so
// RefreshVfo leaves it alone.
bool VfoWindow::boxKey(const QKeyEvent& key) {
    if (isEnter(key)) {
        FrequencyChosen(true);
        return true;
    }
    if (!key.text().isEmpty()) {
        typing() = 1;
    }
    return false;
}

void OffsetVfo(RadioLink& link, int vfo, std::int16_t offset) {
    const cat::Vfo which = vfo == 0 ? cat::Vfo::A : cat::Vfo::B;
    ExchangeWithRadio(link, [&](HeldLink&) {
        if (const std::optional<Frequency> read = readVfo(link, which)) {
            link.SendCommand(cat::FrequencyCommand(which, *read + offset));
        }
    });
}
