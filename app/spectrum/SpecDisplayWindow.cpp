// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpecDisplayWindow.h"

#include "AudioCapture.h"
#include "LineGraph.h"
#include "NumberFormat.h"
#include "PrintWindow.h"
#include "platform/Dialogs.h"
#include "SpectrumComputation.h"
#include "Twips.h"
#include "WindowControls.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>

namespace {

// One block of sound is captured at a time, turned into a spectrum in place when the mode asks for
// it, and drawn against an axis built from the same block size and mode. Each request goes through
// capture(), its end arrives in captured(), and plot() hands the values to the graph. Menu choices
// change the mode, size or range and rebuild the axis; the last block is redrawn only if it still
// fits. With Record ticked, captured() arms a one-shot timer whose tick asks for the next block.
constexpr int kRecordIntervalMs = 500;

// A number as a prompt's default: plain decimals, which the typed-number reading takes back.
QString PromptNumber(double value) {
    // Nine decimals are written and the trailing zeros cut. The cut stops at the decimal point, so
    // the zeros of a whole number survive: 22050 goes from "22050.000000000" through "22050." to
    // "22050", and 0.5 stays "0.5".
    QString text = QString::number(value, 'f', 9);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

// A typed limit: empty keeps `value`; false for text that is not a number.
bool ReadLimit(const std::optional<QString>& answer, double& value) {
    // No answer at all counts like an empty one: the caller goes on with the limit it had.
    if (!answer || answer->isEmpty()) {
        return true;
    }
    const std::optional<double> typed = ConvertWholeText(answer->toStdString());
    if (!typed) {
        return false;
    }
    value = *typed;
    return true;
}

}  // namespace

SpecDisplayWindow::SpecDisplayWindow(WaveFormat& wave, AudioCapture& capture, Dialogs& dialogs)
    : wave_(wave), capture_(capture), dialogs_(dialogs) {
    setObjectName(QStringLiteral("SpecDisplay"));
    setWindowTitle(QStringLiteral("Spectrum Display"));
    EnableKeyPreview(*this);
    move(TwipsPoint(1200, 1800));
    resize(TwipsSize(9600, 6300));
    // The controls must exist before the axis is set, since SetFrequencyAxis() writes to the
    // graph, and XMax must be set before the axis is computed from it. The first block is
    // requested at once, without waiting for Record.
    createControls();
    XMax = wave_.SamplesPerSec / 2.0;
    SetFrequencyAxis();
    SpecData_->setXTitle(QStringLiteral("Hz"));
    ShowSpectrum();
}

void SpecDisplayWindow::createControls() {
    SpecData_ = new LineGraph(this);
    Record_ = AddCheck(this, "Record", "Record", TwipsRect(120, 0, 975, 255));
    LogMode_ = AddCheck(this, "LogMode", "Log", TwipsRect(0, 0, 735, 255));
    // Single shot, so the half second runs from the end of one block to the request for the next,
    // and a slow block cannot pile up ticks.
    recordTimer_.setSingleShot(true);
    recordTimer_.setInterval(kRecordIntervalMs);

    mnuOptions_ = new QMenu(QStringLiteral("Options"), this);
    mnuOptions_->setObjectName(QStringLiteral("mnuOptions"));
    const char* const captions[] = {"&Time", "&Frequency", "&Print", "&Clipboard", "&X axis...", "Title..."};
    // The index picks the caption and is also the Option value passed to mnuOptionClick(), so the
    // captions must stay in the order of the enum. kSize has no caption here because it is the
    // submenu added below.
    for (int index = kTime; index <= kTitle; ++index) {
        QAction* item = mnuOptions_->addAction(QString::fromLatin1(captions[index]));
        connect(item, &QAction::triggered, this, [this, index] { mnuOptionClick(index); });
    }
    QMenu* mnuSize = mnuOptions_->addMenu(QStringLiteral("&Size..."));
    mnuSize->setObjectName(QStringLiteral("mnuSize"));
    for (int index = 0; index < static_cast<int>(std::size(kSizes)); ++index) {
        QAction* item = mnuSize->addAction(QString::number(kSizes[index]));
        connect(item, &QAction::triggered, this, [this, index] { mnuSizeClick(index); });
    }

    connect(Record_, &QCheckBox::clicked, this, &SpecDisplayWindow::RecordClick);
    connect(LogMode_, &QCheckBox::clicked, this, &SpecDisplayWindow::LogModeClick);
    connect(&recordTimer_, &QTimer::timeout, this, &SpecDisplayWindow::RecordTimerTick);
    connect(SpecData_, &LineGraph::pressed, this, &SpecDisplayWindow::graphPressed);
}

void SpecDisplayWindow::ShowSpectrum() {
    capture(Mode::Frequency);
}

void SpecDisplayWindow::ShowWaveform() {
    capture(Mode::Time);
}

// The block is read beside the interface; one at a time, and a Record tick that meets one in hand waits
// for its end.
void SpecDisplayWindow::capture(Mode mode) {
    if (capturing_) {
        return;
    }
    capturing_ = true;
    // The block carries its own size and mode because the menu can change both while it is being
    // read. It has one element more than samples, 513 for 512, as the samples occupy elements 1 to
    // n.
    Block block{FftSize, mode, std::make_shared<std::vector<float>>(static_cast<std::size_t>(FftSize) + 1)};
    capture_.CaptureBlock(block.n, wave_, block.samples, this,
                                  [this, block](int result) { captured(block, result); });
}

// A failed block draws nothing; its word has been shown, and a repeating capture stops.
void SpecDisplayWindow::captured(const Block& block, int result) {
    capturing_ = false;
    if (result == 0) {
        // The spectrum overwrites the samples, so a block taken for one mode can no longer be
        // drawn in the other; block.mode records which of the two it now holds.
        if (block.mode == Mode::Frequency) {
            ComputeSpectrum(block.n, block.samples->data(), SpectrumScale::ToPeak);
        }
        last_ = block;
        plot();
    } else if (Record_->isChecked()) {
        // setChecked() does not emit clicked, so RecordClick() is called by hand to stop the timer
        // and give up the open stream.
        Record_->setChecked(false);
        RecordClick();
    }
    // This also covers a tick that came while the block was in hand: capture() ignored it, and the
    // timer is armed again here.
    if (Record_->isChecked()) {
        recordTimer_.start();
    }
}

void SpecDisplayWindow::plot() {
    // The axis indexes are computed for FftSize, so a block of another size must not be read
    // through them: after a change from 512 to 4096 the axis can reach element 2048, while the old
    // block ends at 512.
    if (!last_.samples || last_.n != FftSize || last_.mode != DisplayMode) {
        return;
    }
    SpecData_->setValues(DisplayMode == Mode::Frequency ? SpectrumValues(*last_.samples, axis_)
                                                        : WaveformValues(*last_.samples, axis_));
}

void SpecDisplayWindow::SetFrequencyAxis() {
    // The leading :: selects the free function, which the member of the same name would otherwise
    // hide. Plotting comes last because the values are picked by the new axis_.
    axis_ = ::SetFrequencyAxis(FftSize, wave_, XMin, XMax);
    SpecData_->setAxis(axis_);
    plot();
}

void SpecDisplayWindow::SetTimeAxis() {
    axis_ = ::SetTimeAxis(FftSize, wave_, XMin, XMax);
    SpecData_->setAxis(axis_);
    plot();
}

void SpecDisplayWindow::setAxisForMode() {
    if (DisplayMode == Mode::Frequency) {
        SetFrequencyAxis();
    } else {
        SetTimeAxis();
    }
}

// While Record is ticked the record stream stays open, so a block costs its own length.
void SpecDisplayWindow::RecordClick() {
    const bool recording = Record_->isChecked();
    capture_.keepStreamOpen(recording);
    if (recording) {
        // The first block after ticking Record is requested when the interval has passed, not at
        // once.
        recordTimer_.start();
    } else {
        recordTimer_.stop();
    }
}

void SpecDisplayWindow::RecordTimerTick() {
    if (DisplayMode == Mode::Frequency) {
        ShowSpectrum();
    } else {
        ShowWaveform();
    }
}

void SpecDisplayWindow::LogModeClick() {
    SpecData_->setLogScale(LogMode_->isChecked());
}

void SpecDisplayWindow::graphPressed(Qt::MouseButton button, QPoint globalPosition) {
    // The menu is not offered during a repeating capture, so mode, size and range are chosen
    // between recordings.
    if (button == Qt::LeftButton && !Record_->isChecked()) {
        mnuOptions_->popup(globalPosition);
    }
}

void SpecDisplayWindow::mnuOptionClick(int index) {
    switch (index) {
        case kTime:
            // The mode is set before the axis, because plot() compares it with the mode of the
            // last block. Both modes start at their full range: 512 samples at 44100 per second
            // give 0 to about 0.0116 s here, and 0 to 22050 Hz for the spectrum.
            DisplayMode = Mode::Time;
            XMin = 0;
            XMax = static_cast<double>(FftSize) / wave_.SamplesPerSec;
            SetTimeAxis();
            SpecData_->setXTitle(QStringLiteral("Seconds"));
            break;
        case kFrequency:
            DisplayMode = Mode::Frequency;
            XMin = 0;
            XMax = wave_.SamplesPerSec / 2.0;
            SetFrequencyAxis();
            SpecData_->setXTitle(QStringLiteral("Hz"));
            break;
        case kPrint:
            printGraph();
            break;
        case kClipboard:
            copyGraph();
            break;
        case kXAxis:
            chooseXAxis();
            break;
        case kTitle:
            chooseTitle();
            break;
        default:
            break;
    }
}

// The next update captures blocks of the new size.
void SpecDisplayWindow::mnuSizeClick(int index) {
    FftSize = kSizes[index];
    // Half the sample rate does not depend on the block size, so a chosen frequency range is kept.
    // A time range does depend on it and goes back to the whole new block.
    if (DisplayMode == Mode::Frequency) {
        SetFrequencyAxis();
    } else {
        XMin = 0;
        XMax = static_cast<double>(FftSize) / wave_.SamplesPerSec;
        SetTimeAxis();
    }
}

double SpecDisplayWindow::axisLimit() const {
    const double rate = wave_.SamplesPerSec;
    return DisplayMode == Mode::Frequency ? rate / 2 : FftSize / rate;
}

// Text that is not a number ends the choice where it stands.
void SpecDisplayWindow::chooseXAxis() {
    Dialogs& dialogs = dialogs_;
    const QString title = QStringLiteral("X AXIS");
    const double limit = axisLimit();
    if (!ReadLimit(dialogs.input(QStringLiteral("Enter X axis minimum value:"), title, PromptNumber(XMin)), XMin)) {
        return;
    }
    // At least a tenth of the full range stays free above the minimum. With a limit of 22050 Hz, a
    // typed minimum of 30000 becomes 19845, and a maximum of 100 then becomes 19845 + 2205 =
    // 22050.
    XMin = std::clamp(XMin, 0.0, 0.9 * limit);
    if (!ReadLimit(dialogs.input(QStringLiteral("Enter X axis maximum value:"), title, PromptNumber(XMax)), XMax)) {
        return;
    }
    if (XMax <= XMin) {
        XMax = XMin + 0.1 * limit;
    }
    XMax = std::min(XMax, limit);
    setAxisForMode();
}

void SpecDisplayWindow::chooseTitle() {
    const std::optional<QString> answer =
        dialogs_.input(QStringLiteral("Enter Graph Title"), QStringLiteral("Title"), QString());
    SpecData_->setGraphTitle(answer.value_or(QString()));
}

void SpecDisplayWindow::printGraph() {
    PrintWidget(dialogs_, *SpecData_);
}

void SpecDisplayWindow::copyGraph() {
    QApplication::clipboard()->setImage(SpecData_->image());
}


// The graph fills the window; the check boxes sit over its lower corners.
void SpecDisplayWindow::resizeEvent(QResizeEvent* event) {
    SpecData_->setGeometry(rect());
    const int top = height() - Twips(300);
    Record_->move(Twips(120), top);
    LogMode_->move(width() - LogMode_->width() - Twips(120), top);
    // Both boxes share their parent with the graph that covers the window, so they are raised to
    // stay visible and clickable.
    Record_->raise();
    LogMode_->raise();
    QWidget::resizeEvent(event);
}

// Closing ends the repeating capture, so a block still being read starts no other.
void SpecDisplayWindow::closeEvent(QCloseEvent* event) {
    Record_->setChecked(false);
    RecordClick();
    QWidget::closeEvent(event);
}
