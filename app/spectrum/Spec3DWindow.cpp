// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spec3DWindow.h"

#include "AudioCapture.h"
#include "NumberFormat.h"
#include "PrintWindow.h"
#include "platform/Dialogs.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"
#include "ProgramInfo.h"
#include "SpectrumComputation.h"
#include "Twips.h"
#include "WaterfallPicture.h"
#include "WindowControls.h"
#include "platform/Dialogs.h"
#include "radio/PanelRoutines.h"
#include "radio/RadioLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOffsetLimit = 10000;
// The picture's place in the window, in pixels, for the tick lines under it.
constexpr int kPictureLeft = 60;
// In pixels, the same corner that createControls gives the picture as 900 and 150 twips, at 15
// twips to the pixel. Move one and the other has to follow, or paintEvent draws its ticks away
// from the columns.
constexpr int kPictureTop = 10;
constexpr int kPictureSide = kRowLength * kDotWidth;

QString Hertz(double hz) {
    return QString::fromStdString(HertzText(hz));
}

QLabel* AddAxisLabel(QWidget* parent, const char* name, const QRect& geometry, Qt::Alignment alignment) {
    QLabel* label = AddLabel(parent, name, QString(), geometry);
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

}  // namespace

Spec3DWindow::Spec3DWindow(WaveFormat& wave, AudioCapture& capture, Dialogs& dialogs, RadioModel& model,
                           RequestPort& port)
    : wave_(wave), capture_(capture), dialogs_(dialogs), port_(port) {
    SetUpToolWindow(*this, "Spec3D", "3D Spectrum", 1200, 1800, 9150, 7125);
    createControls();
    // The outcome of a retune comes back through the model's signal, not from the port's submit
    // call.
    connect(&model, &RadioModel::vfoShifted, this, &Spec3DWindow::shifted);
    // Lets frequencyAt answer before the first START; from then on screenStart sets it from the
    // span chosen.
    TopFrequency = wave_.SamplesPerSec / 2.0;
    createLegend();
    Spec3DData_->clear();
}

void Spec3DWindow::createControls() {
    Spec3DData_ = Place(new WaterfallPicture(this), "Spec3DData", TwipsRect(900, 150, 5760, 5760));
    // The picture passes its mouse presses on, so pictureMouseDown receives positions in the
    // picture's coordinates, not the window's.
    Spec3DData_->pressed = [this](QMouseEvent* event) { pictureMouseDown(event); };
    const char* const yNames[] = {"Yaxis0", "Yaxis1", "Yaxis2", "Yaxis3"};
    const int yTops[] = {150, 2070, 3990, 5655};
    for (std::size_t k = 0; k < Yaxis_.size(); ++k) {
        Yaxis_[k] = AddAxisLabel(this, yNames[k], TwipsRect(0, yTops[k], 840, 255), Qt::AlignRight);
    }
    Xaxis_[0] = AddAxisLabel(this, "Xaxis0", TwipsRect(900, 6000, 1500, 255), Qt::AlignLeft);
    // The middle and right labels centred under their ticks.
    Xaxis_[1] = AddAxisLabel(this, "Xaxis1", TwipsRect(3180, 6000, 1200, 255), Qt::AlignHCenter);
    Xaxis_[2] = AddAxisLabel(this, "Xaxis2", TwipsRect(6060, 6000, 1200, 255), Qt::AlignHCenter);

    AddLabel(this, "GainLabel", QStringLiteral("Display Gain Adjustment"), TwipsRect(900, 6420, 5760, 255));
    Gain_ = AddBar(this, "Gain", TwipsRect(900, 6690, 5760, 255), 0, 1000, 1, 10);
    Gain_->setValue(500);
    Continue_ = AddCheck(this, "Continue", "Loop", TwipsRect(7050, 5700, 1500, 255));
    StartSpec_ = AddButton(this, "StartSpec", "START", TwipsRect(7050, 6075, 1350, 375));
    StopSpec_ = AddButton(this, "StopSpec", "STOP", TwipsRect(7050, 6570, 1350, 375));
    StopSpec_->setEnabled(false);

    Options_ = Place(new QListWidget(this), "Options", TwipsRect(0, 0, 1950, 1860));
    Options_->hide();
    // Mouse presses in a list go to its viewport, so the filter has to sit there for eventFilter
    // to see them.
    Options_->viewport()->installEventFilter(this);
    InfoBox_ = Place(new QLineEdit(this), "InfoBox", TwipsRect(0, 0, 1200, 300));
    InfoBox_->setReadOnly(true);
    // It only tells; a click where it stands reaches the picture under it.
    InfoBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    InfoBox_->setFocusPolicy(Qt::NoFocus);
    InfoBox_->hide();

    connect(StartSpec_, &QPushButton::clicked, this, &Spec3DWindow::StartSpecClick);
    connect(StopSpec_, &QPushButton::clicked, this, &Spec3DWindow::StopSpecClick);
    // The row number is all that OptionsClick receives, so its cases depend on the order in which
    // showOptions adds the items.
    connect(Options_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OptionsClick(Options_->row(item)); });
}

// Colour n in square 15 - n: white at the top ("Max"), black at the bottom ("Min").
void Spec3DWindow::createLegend() {
    AddLabel(this, "StrengthLabel", QStringLiteral(" Signal Strength"), TwipsRect(6975, 150, 1950, 255));
    AddLabel(this, "MaxLabel", QStringLiteral("Max"), TwipsRect(7200, 450, 600, 255));
    AddLabel(this, "MinLabel", QStringLiteral("Min"), TwipsRect(7200, 5040, 600, 255));
    for (int square = 0; square < 16; ++square) {
        const QByteArray name = "GainColors" + QByteArray::number(square);
        auto* swatch = Place(new QWidget(this), name.constData(), TwipsRect(7200, 720 + 270 * square, 240, 240));
        QPalette colours = swatch->palette();
        colours.setColor(QPalette::Window, PaletteColor(15 - square));
        swatch->setPalette(colours);
        swatch->setAutoFillBackground(true);
    }
}

// Tick lines under the middle of the columns the labels name: at the picture's left edge, its middle
// and its right edge.
void Spec3DWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int bottom = kPictureTop + kPictureSide;
    for (const int column : kTickColumns) {
        // The half dot puts the line under the middle of its column instead of at its left edge.
        const int x = kPictureLeft + kDotWidth * column + kDotWidth / 2;
        painter.drawLine(x, bottom, x, bottom + 5);
    }
}

// Starts a chain that runs without a loop statement: nextRow asks for a block, rowDrawn paints it
// and calls nextRow again, and screenEnd either begins another screen or hands over to loopEnd.
void Spec3DWindow::StartSpecClick() {
    if (Running) {
        return;
    }
    Running = true;
    StopRequest = false;
    StartSpec_->setEnabled(false);
    StopSpec_->setEnabled(true);
    // One unbroken recording while the loop runs, so the rows keep up with the audio.
    capture_.keepStreamOpen(true, WaveInStream::Start::AfterLast);
    // Started once per run and not per screen, so with Loop ticked the times at the left go on
    // counting from one screen to the next.
    started_.start();
    Spec3DData_->clear();
    // Rows count from 1, in steps of kDotWidth; the picture's y is one less.
    row_ = 1;
    // Must come before nextRow, which captures blocks of the size fixed here.
    screenStart();
    nextRow();
}

void Spec3DWindow::StopSpecClick() {
    // Only raises the flag. The block being read still arrives and is painted, and rowDrawn then
    // ends the run.
    StopRequest = true;
}

void Spec3DWindow::screenStart() {
    // Copied once per screen, so choosing another span halfway down does not change the block size
    // between rows of one picture.
    screenSize_ = Fft3DSize;
    const double rate = wave_.SamplesPerSec;
    // At 48,000 samples per second, a size of 256 gives 24,000 Hz and a size of 512 gives 12,000.
    TopFrequency = rate / (screenSize_ / 128.0);
    for (std::size_t k = 0; k < Xaxis_.size(); ++k) {
        Xaxis_[k]->setText(QString::fromStdString(TickLabel(kTickColumns[k], TopFrequency)));
    }
    // Rounded up, to match the steps of row_: a height of 384 with dots of, say, 3 pixels gives
    // 128 rows, the last at row_ 382. At 256 samples each and 48,000 per second, that screen lasts
    // about 0.68 s.
    const int rows = (Spec3DData_->height() - 1) / kDotWidth + 1;
    screenSeconds_ = rate > 0 ? rows * screenSize_ / rate : 0;
    setElapsed(Yaxis_[0]);
    // Empty text is also how rowDrawn knows that a label has not been set on this screen yet.
    for (std::size_t k = 1; k < Yaxis_.size(); ++k) {
        Yaxis_[k]->clear();
    }
    StopRequest = false;
}

void Spec3DWindow::setElapsed(QLabel* label) {
    label->setText(QString::fromStdString(ElapsedText(started_.elapsed() / 1000.0, screenSeconds_)));
}

void Spec3DWindow::nextRow() {
    if (row_ > Spec3DData_->height()) {
        screenEnd();
    } else {
        DrawSpectrumRow();
    }
}

// The block is read beside the interface; the row is painted when it is in.
void Spec3DWindow::DrawSpectrumRow() {
    // Kept in the member because rowDrawn reads the samples from there once the capture reports
    // back. Each row gets a new buffer.
    samples_ = std::make_shared<std::vector<float>>(static_cast<std::size_t>(screenSize_) + 1);
    capture_.CaptureBlock(screenSize_, wave_, samples_, this,
                                  [this](int result) { rowDrawn(result == 0); });
}

// A failed block stops the loop after its one message.
void Spec3DWindow::rowDrawn(bool captured) {
    const int height = Spec3DData_->height();
    if (captured) {
        // The spectrum replaces the samples in the same buffer, so this has to run before the row
        // is painted. The gain is read for each row, so moving the bar affects the rows still to
        // come and not those already painted.
        ComputeSpectrum(screenSize_, samples_->data(), SpectrumScale::ByCount);
        PaintSpectrumRow(Spec3DData_->image(), *samples_, Gain_->value(), row_);
        // Repaints just the strip of this row.
        Spec3DData_->update(0, row_ - 1, Spec3DData_->width(), kDotWidth);
    } else {
        // Takes the same way out as STOP, so the buttons and the stream are put back as after a
        // normal end.
        StopRequest = true;
    }
    // The first row past a third of the height sets this label; the test for empty text keeps
    // later rows from overwriting it. With a height of 384 that is the first row_ above 128, and
    // above 256 for the next label.
    if (row_ > height / 3 && Yaxis_[1]->text().isEmpty()) {
        setElapsed(Yaxis_[1]);
    }
    if (row_ > 2 * height / 3 && Yaxis_[2]->text().isEmpty()) {
        setElapsed(Yaxis_[2]);
    }
    // Checked before row_ moves on, so screenEnd still sees the row just handled.
    if (StopRequest) {
        screenEnd();
        return;
    }
    row_ += kDotWidth;
    nextRow();
}

void Spec3DWindow::screenEnd() {
    // True after a full screen, and also when the run stops on the last row: with a height of 384
    // and dots of 3, row 382 passes and 379 does not. A run stopped higher up leaves the bottom
    // label empty.
    if (row_ > Spec3DData_->height() - kDotWidth) {
        setElapsed(Yaxis_[3]);
    }
    // Loop is read only here, so unticking it lets the present screen run to its end.
    if (StopRequest || !Continue_->isChecked()) {
        loopEnd();
        return;
    }
    Spec3DData_->clear();
    row_ = 1;
    // Takes up a span chosen during the last screen, with new axis labels to match.
    screenStart();
    nextRow();
}

void Spec3DWindow::loopEnd() {
    // StartSpecClick refuses to start while this is set, so every way a run can end has to come
    // through here.
    Running = false;
    StopRequest = false;
    StartSpec_->setEnabled(true);
    StopSpec_->setEnabled(false);
    capture_.keepStreamOpen(false);
}

// The always-black columns at the left show no frequency and retune nothing.
void Spec3DWindow::pictureMouseDown(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Empty over the columns that show no frequency; showFrequency and retune are then left with
    // nothing to do.
    const std::optional<double> hz = frequencyAt(at.x());
    if (event->button() == Qt::RightButton && !(event->modifiers() & Qt::ShiftModifier)) {
        showFrequency(at, hz);
    } else if (event->button() == Qt::RightButton) {
        if (hz) {
            retune(*hz);
        }
    } else if (event->button() == Qt::LeftButton) {
        // The list is a child of the window, so the position is converted from the picture's
        // coordinates.
        showOptions(Spec3DData_->mapTo(this, at));
    }
}

std::optional<double> Spec3DWindow::frequencyAt(int x) const {
    // TopFrequency changes only when a screen starts, so the answer fits the picture shown even
    // after another span has been picked.
    return WaterfallFrequency(x, TopFrequency);
}

// The box stands at the pointer, moved left or up as far as it takes to stay inside the picture.
void Spec3DWindow::showFrequency(QPoint at, std::optional<double> hz) {
    // A second right click only puts the box away, wherever it lands.
    if (InfoBox_->isVisible()) {
        InfoBox_->hide();
        return;
    }
    if (!hz) {
        return;
    }
    // With a picture 384 wide and a box 80 wide, a click at 350 puts the box at 304. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    const QPoint corner(std::clamp(at.x(), 0, std::max(Spec3DData_->width() - InfoBox_->width(), 0)),
                        std::clamp(at.y(), 0, std::max(Spec3DData_->height() - InfoBox_->height(), 0)));
    InfoBox_->move(Spec3DData_->mapTo(this, corner));
    InfoBox_->setText(Hertz(*hz));
    InfoBox_->show();
    InfoBox_->raise();
}

// The signal under the pointer moves to the receiver offset: above the carrier for a positive offset,
// below it for a negative one.
void Spec3DWindow::retune(double hz) {
    // With an offset of 1500, a signal at 2100 Hz asks for a shift of +600; with an offset of
    // -1500 the same signal asks for -600.
    const double delta = ReceiverOffset > 0 ? hz - ReceiverOffset : -ReceiverOffset - hz;
    // Limited before the cast, since converting a double outside the 16-bit range is undefined.
    const auto shift = static_cast<std::int16_t>(std::clamp(std::nearbyint(delta), -32768.0, 32767.0));
    // The request's number is kept so that shifted can tell its own answer from others. A second
    // retune replaces it, and the outcome of the first is then ignored.
    lastShift_ = port_.submit(request::ShiftVfo{TuneVfo, shift});
}

void Spec3DWindow::shifted(const reading::VfoShifted& shift, quint64 request) {
    // The signal also reports shifts this window did not ask for last; those, and the ones that
    // were sent, need no message.
    if (request != lastShift_ || shift.sent) {
        return;
    }
    dialogs_.message(QStringLiteral("Tuning VFO %1 to %2 Hz would leave the radio's range of "
                                             "100,000 to 30,000,000 Hz; nothing was sent.")
                                  .arg(shift.vfo == cat::Vfo::A ? QStringLiteral("A") : QStringLiteral("B"),
                                       QString::fromStdString(
                                           FormatNumber(static_cast<double>(shift.target), "###,###,###"))),
                              QString::fromLatin1(kProgramTitle));
}

void Spec3DWindow::showOptions(QPoint at) {
    const double rate = wave_.SamplesPerSec;
    Options_->clear();
    // The first two items show the top frequency each span gives, half and a quarter of the
    // sampling rate. Their order must stay in step with the cases in OptionsClick.
    Options_->addItems({Hertz(rate / 2), Hertz(rate / 4), QStringLiteral("Print"),
                        QStringLiteral("Clipboard"), QStringLiteral("VFOA"), QStringLiteral("VFOB"),
                        QStringLiteral("Offset")});
    // Shifted left or up so that the list does not run past the window's right or bottom edge.
    Options_->move(std::min(at.x(), width() - Options_->width()), std::min(at.y(), height() - Options_->height()));
    Options_->show();
    Options_->raise();
}

// A new span takes effect at the next screen.
void Spec3DWindow::OptionsClick(int index) {
    // Put away before the choice is carried out, as Print is given this whole window. The
    // clipboard gets the picture alone.
    Options_->hide();
    switch (index) {
        case kFullSpan:
            Fft3DSize = 256;
            break;
        case kHalfSpan:
            // Twice the samples per block halves the frequency span and doubles the time each row
            // covers.
            Fft3DSize = 512;
            break;
        case kPrint:
            PrintWidget(dialogs_, *this);
            break;
        case kClipboard:
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setImage(Spec3DData_->image());
            break;
        case kVfoA:
            TuneVfo = cat::Vfo::A;
            break;
        case kVfoB:
            TuneVfo = cat::Vfo::B;
            break;
        case kOffset:
            chooseOffset();
            break;
        default:
            break;
    }
}

// An answer that is not a whole number of the 16-bit range leaves the offset as it was.
void Spec3DWindow::chooseOffset() {
    const std::optional<QString> answer = dialogs_.input(
        QStringLiteral("Enter Receiver Offset in Hz"), QStringLiteral("Offset Freq"), QString::number(ReceiverOffset));
    if (!answer || answer->isEmpty()) {
        return;
    }
    const std::optional<long long> typed = ConvertWholeNumber(answer->toStdString());
    // There are two limits: 40000 is outside 16 bits and is ignored, while 20000 is accepted and
    // then cut to 10000.
    if (!typed || *typed < -32768 || *typed > 32767) {
        return;
    }
    ReceiverOffset = static_cast<std::int16_t>(std::clamp<long long>(*typed, -kOffsetLimit, kOffsetLimit));
}

bool Spec3DWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Options_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Options_->hide();
        // The press is swallowed, so a right click closes the list without choosing an item.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}


// A running loop ends with the row in hand, and the device is given up.
void Spec3DWindow::closeEvent(QCloseEvent* event) {
    // STOP is enabled only while a run is on. The flag ends the run when the block being read
    // comes back, and loopEnd then resets the buttons.
    if (StopSpec_->isEnabled()) {
        StopSpecClick();
    }
    capture_.keepStreamOpen(false);
    QWidget::closeEvent(event);
}
