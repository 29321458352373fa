// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeterWindow.h"

#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include <functional>

namespace {

constexpr int kMeterInterval = 1000;
constexpr cat::Meter kMeters[] = {cat::Meter::None, cat::Meter::Swr, cat::Meter::Comp, cat::Meter::Alc};
constexpr int kLampLeft = 720;
constexpr int kLampPitch = 120;
constexpr int kLampWidth = 135;
constexpr int kFirstRedLamp = 15;
const QColor kCyan(0, 255, 255);
const QColor kRed(255, 0, 0);

// A tick or base line of a scale, from (x1, y1) to (x2, y2) in twips, one pixel thick.
void addLine(QWidget* parent, const char* name, int x1, int y1, int x2, int y2) {
    auto* line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(QRect(TwipsPoint(x1, y1), TwipsPoint(x2, y2)).normalized());
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
}

// A bar's lamps, named name0 to name29, left to right.
void addLamps(QWidget* parent, std::array<MeterLamp*, MeterWindow::kLamps>& lamps, const char* name, int top,
              int height) {
    for (int index = 0; index < MeterWindow::kLamps; ++index) {
        lamps[index] = new MeterLamp(parent);
        lamps[index]->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(index));
        lamps[index]->setGeometry(TwipsRect(kLampLeft + kLampPitch * index, top, kLampWidth, height));
    }
}

// A vertical tick at x (twips).
struct Tick {
    const char* name;
    int x;
};
constexpr Tick kPowerTicks[] = {{"Line12", 720},  {"Line13", 1320}, {"Line14", 1920},
                                {"Line15", 2520}, {"Line16", 3120}, {"Line17", 3720}};
constexpr Tick kSTicks[] = {{"Line3", 2400}, {"Line4", 2040}, {"Line5", 1680}, {"Line6", 1320},
                            {"Line7", 960},  {"Line8", 4320}, {"Line9", 3120}, {"Line10", 3720}};

template <std::size_t N>
void addTicks(QWidget* parent, const Tick (&ticks)[N], int y1, int y2) {
    for (const Tick& tick : ticks) {
        addLine(parent, tick.name, tick.x, y1, tick.x, y2);
    }
}

// The scale captions place their numbers over the ticks with runs of spaces. In this font the power
// scale's numbers stand over their ticks as they are; the S scale's need a little more space between
// characters and a little less between words (fitted to its eight ticks).
QFont scaleFont(const QFont& base) {
    QFont font = base;
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    return font;
}

QFont sScaleFont(const QFont& base) {
    QFont font = scaleFont(base);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.15);
    font.setWordSpacing(-0.5);
    return font;
}

QLabel* addScale(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    QLabel* label = AddLabel(parent, name, QString::fromLatin1(caption), geometry);
    label->setFont(scaleFont(label->font()));
    return label;
}

// Lamps below the level lit in their colour, the others dark.
void lightUpTo(const std::array<MeterLamp*, MeterWindow::kLamps>& lamps, int level,
               const std::function<QColor(int)>& colourOf) {
    for (int index = 0; index < MeterWindow::kLamps; ++index) {
        lamps[index]->Light(index < level ? std::optional<QColor>(colourOf(index)) : std::nullopt);
    }
}

}  // namespace

MeterLamp::MeterLamp(QWidget* parent) : QWidget(parent) {}

void MeterLamp::Light(const std::optional<QColor>& colour) {
    if (colour != lit_) {
        lit_ = colour;
        update();
    }
}

void MeterLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (lit_) {
        painter.fillRect(rect(), *lit_);
    }
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

MeterWindow::MeterWindow(RadioModel& model, RequestPort& port) : model_(model), port_(port) {
    SetUpToolWindow(*this, "METER", "METER", 2700, 3168, 5400, 1908);
    meterTimer_.setObjectName(QStringLiteral("MeterTimer"));
    addChoices();
    addPowerBar();
    addSBar();
    addTransmitScales();
    // The scale captions overlap the option buttons: the buttons stay on top, so a click on a button's
    // circle selects it.
    for (QRadioButton* choice : choices_) {
        choice->raise();
    }
    EnableWhileLinked(*this, model, {choices_.begin(), choices_.end()});

    connect(&model, &RadioModel::transmitMeterChanged, this,
            [this] { ShowMeter(model_.transmitMeter()->value, model_.transmitMeter()->applied); });
    connect(&model, &RadioModel::sMeterChanged, this, [this] { ShowSMeter(*model_.sMeter()); });
    connect(&meterTimer_, &QTimer::timeout, this, [this] { port_.submit(request::ReadMeters{}); });
    meterTimer_.setInterval(kMeterInterval);
    meterTimer_.start();
    port.submit(request::PanelShown{request::Panel::Meter, true});
    port.submit(request::ReadMeters{});
}

void MeterWindow::addChoices() {
    choice(cat::Meter::Alc) = AddOption(this, "ALC", "ALC", TwipsRect(4560, 1440, 972, 252));
    choice(cat::Meter::Comp) = AddOption(this, "COMP", "COMP", TwipsRect(4560, 1080, 972, 252));
    choice(cat::Meter::Swr) = AddOption(this, "SWR", "SWR", TwipsRect(4560, 720, 972, 252));
    choice(cat::Meter::None) = AddOption(this, "None", "None", TwipsRect(4560, 360, 972, 192));
    for (const cat::Meter meter : kMeters) {
        connect(choice(meter), &QRadioButton::clicked, this, [this, meter] { Chosen(meter); });
    }
}

void MeterWindow::addPowerBar() {
    AddLabel(this, "Label7", QStringLiteral("PWR"), TwipsRect(120, 840, 495, 255));
    AddLabel(this, "Label6", QStringLiteral("S"), TwipsRect(480, 240, 135, 255));
    addScale(this, "Label2", "0         10         25        50       100       150        W",
             TwipsRect(720, 840, 4095, 255));
    addLamps(this, meter_, "Meter", 1560, 135);
    addLine(this, "Line11", 720, 1200, 4320, 1200);
    addTicks(this, kPowerTicks, 1200, 1080);
}

void MeterWindow::addSBar() {
    addLamps(this, smeter_, "Smeter", 480, 255);
    addLine(this, "Line1", 720, 120, 2400, 120);
    addLine(this, "Line2", 2520, 120, 4320, 120);
    addTicks(this, kSTicks, 120, 240);
    QLabel* scale =
        addScale(this, "Label1", "  1     3      5     7     9            20         40       60dB",
                 TwipsRect(840, 240, 3855, 255));
    scale->setFont(sScaleFont(scale->font()));
}

// The scales of the transmit meters, hidden until their meter is chosen.
void MeterWindow::addTransmitScales() {
    scale(cat::Meter::Alc) =
        addScale(this, "ALClabel", "-------------- ALC --------------", TwipsRect(720, 1320, 2175, 255));
    QPalette red = scale(cat::Meter::Alc)->palette();
    red.setColor(QPalette::WindowText, kRed);
    scale(cat::Meter::Alc)->setPalette(red);
    scale(cat::Meter::Swr) =
        addScale(this, "SWRlabel", "SWR 1        1.5        2          3                                 INF",
                 TwipsRect(240, 1680, 4332, 252));
    scale(cat::Meter::Comp) = addScale(
        this, "COMPlabel", "COMP 1                    10                      20                      dB",
        TwipsRect(120, 1680, 4575, 255));
    for (const cat::Meter meter : {cat::Meter::Alc, cat::Meter::Swr, cat::Meter::Comp}) {
        scale(meter)->hide();
    }
}

// The scale of the chosen meter is shown at once; the radio hears of the choice with the next read.
void MeterWindow::Chosen(cat::Meter meter) {
    showScale(meter);
    lastChoice_ = port_.submit(request::SelectMeter{meter});
}

void MeterWindow::showScale(cat::Meter meter) {
    for (const cat::Meter other : kMeters) {
        if (scale(other) != nullptr) {
            scale(other)->setVisible(other == meter);
        }
    }
}

// The radio's meter choice is shown with its scale; a reading taken before the operator's last choice
// went out does not undo it.
void MeterWindow::ShowMeter(const cat::MeterReading& reading, quint64 appliedThrough) {
    if (appliedThrough >= lastChoice_ && reading.selection) {
        choice(*reading.selection)->setChecked(true);
        showScale(*reading.selection);
    }
    lightUpTo(meter_, reading.level, [](int) { return kCyan; });
}

void MeterWindow::ShowSMeter(int level) {
    lightUpTo(smeter_, level, [](int index) { return index < kFirstRedLamp ? kCyan : kRed; });
}

// Closing stops the meter traffic: no read is asked for until the window is opened again.
void MeterWindow::closeEvent(QCloseEvent* event) {
    meterTimer_.stop();
    port_.submit(request::PanelShown{request::Panel::Meter, false});
    QWidget::closeEvent(event);
}
