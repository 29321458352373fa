// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkStatusLine.h"

#include "platform/Dialogs.h"
#include "radio/RadioModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows the state of the radio link in a two-row strip and warns once in a box when the serial
// line drops. The constructor fills the strip from the model and then follows its two signals:
// linkChanged keeps the latest report and the time its state began, while statusRead sets the
// transmit lamp and the mode. Sharing, remote clients, the transmitter's holder and notices are
// pushed in by the owner through the show methods. A notice takes over the lower row until its
// timer calls endNotice.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kDeviceGap = QStringLiteral("  ");
constexpr int kNoticeMs = 30000;

}  // namespace

// The device line: as wide as the row leaves it beside the sharing text, whatever its text; the text is
// fitted again at each new width.
class DeviceLabel : public QLabel {
public:
    explicit DeviceLabel(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("Device"));
        // The Ignored policy keeps the text's length out of the layout. Otherwise a long path
        // would ask for a wider row, and every setText() in fit() could change the width it was
        // just fitted to.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void showDevice(const QString& device, const QString& settings) {
        device_ = device;
        settings_ = settings;
        setToolTip(device.isEmpty() ? QString() : device + kDeviceGap + settings);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        // The text is cut from the stored parts and not from what is shown, so a label that grows
        // wider gets its missing characters back.
        setText(device_.isEmpty() ? QString() : DeviceText(fontMetrics(), device_, settings_, width()));
    }

    QString device_;
    QString settings_;
};

QString DeviceText(const QFontMetrics& metrics, const QString& device, const QString& settings, int width) {
    const QString tail = kDeviceGap + settings;
    const QString whole = device + tail;
    if (metrics.horizontalAdvance(whole) <= width) {
        return whole;
    }
    // Only the device is cut and the settings stay whole. With a width of 200, a tail of 80 and a
    // device of 150, the device is elided to 120. The lower bound of 0 covers a tail wider than
    // the label.
    return metrics.elidedText(device, Qt::ElideMiddle, std::max(width - metrics.horizontalAdvance(tail), 0)) +
           tail;
}

QString LinkStateText(const LinkReport& report, const QTime& since) {
    // There is no default label, so a compiler that warns about enum switches can point out a
    // LinkState added without its words.
    switch (report.state) {
        case LinkState::NoPort:
            return QStringLiteral("No port");
        case LinkState::NotFound:
            return QStringLiteral("Radio not found");
        case LinkState::Linked:
            return QStringLiteral("Linked");
        case LinkState::NotAnswering:
            return QStringLiteral("Not answering since %1").arg(since.toString(kTimeFormat));
        case LinkState::LineLost:
            return QStringLiteral("Line lost at %1").arg(since.toString(kTimeFormat));
        case LinkState::Stopped:
            return QStringLiteral("Stopped after errors");
    }
    return {};
}

LinkStatusLine::LinkStatusLine(RadioModel& model, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("StatusLine"));
    lamp_ = new QLabel(QStringLiteral("TX"), this);
    lamp_->setObjectName(QStringLiteral("TransmitLamp"));
    lamp_->setAlignment(Qt::AlignCenter);
    lamp_->setAutoFillBackground(true);
    lamp_->setMinimumWidth(lamp_->fontMetrics().horizontalAdvance(QStringLiteral(" TX ")));
    mode_ = new QLabel(this);
    mode_->setObjectName(QStringLiteral("Mode"));
    // Room for "FSK-R" is kept even when the mode is shorter or cleared, so the state text beside
    // it does not shift.
    mode_->setMinimumWidth(mode_->fontMetrics().horizontalAdvance(QStringLiteral("FSK-R")));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("LinkState"));
    device_ = new DeviceLabel(this);
    sharing_ = new QLabel(this);
    sharing_->setObjectName(QStringLiteral("Sharing"));
    remote_ = new QLabel(this);
    remote_->setObjectName(QStringLiteral("Remote"));
    holder_ = new QLabel(this);
    holder_->setObjectName(QStringLiteral("TransmitterHolder"));
    holder_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    takeBack_ = new QPushButton(QStringLiteral("Take back"), this);
    takeBack_->setObjectName(QStringLiteral("TakeBack"));
    takeBack_->setToolTip(QStringLiteral("Drop the remote client's PTT now"));
    // A click on the button leaves the keyboard focus where it was.
    takeBack_->setFocusPolicy(Qt::NoFocus);
    connect(takeBack_, &QPushButton::clicked, this, &LinkStatusLine::takeBack);
    holder_->hide();
    takeBack_->hide();
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("Notice"));
    notice_->setWordWrap(true);
    notice_->hide();
    noticeShown_.setSingleShot(true);
    connect(&noticeShown_, &QTimer::timeout, this, &LinkStatusLine::endNotice);

    // The lamp, the mode, the state and a remote holder of the transmitter; under them the device
    // across the line, the sharing and the remote clients at its end.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(0);
    layout->addWidget(lamp_, 0, 0);
    layout->addWidget(mode_, 0, 1);
    layout->addWidget(state_, 0, 2);
    layout->addWidget(holder_, 0, 3);
    layout->addWidget(takeBack_, 0, 4);
    auto* under = new QHBoxLayout;
    under->setSpacing(device_->fontMetrics().horizontalAdvance(kDeviceGap));
    under->addWidget(device_, 1);
    under->addWidget(sharing_);
    under->addWidget(remote_);
    // This row and the notice are laid in the same cells, row 1 across all five columns. That
    // works because showNotice and endNotice show one and hide the other.
    layout->addLayout(under, 1, 0, 1, 5);
    // A notice stands in their place while it is shown.
    layout->addWidget(notice_, 1, 0, 1, 5);
    // The state's column takes the spare width, which pushes the holder and its button to the
    // right edge.
    layout->setColumnStretch(2, 1);

    // The strip is filled from the model before the signals are connected, so it is right without
    // waiting for the first change.
    showTransmitting(false);
    linkChanged(model.link());
    connect(&model, &RadioModel::linkChanged, this, [this, &model] { linkChanged(model.link()); });
    // The status is dereferenced here, so the model has to hold one whenever it emits
    // statusChanged.
    connect(&model, &RadioModel::statusChanged, this, [this, &model] { statusRead(model.status()->value); });
}

QString LinkStatusLine::stateText() const {
    return state_->text();
}

QString LinkStatusLine::deviceText() const {
    // The label's own text may be cut, so the whole of it is read from the tool tip, which
    // showDevice always sets uncut.
    return device_->toolTip();
}

QString LinkStatusLine::sharingText() const {
    return sharing_->text();
}

void LinkStatusLine::showSharing(const QString& text, const QString& detail) {
    sharing_->setText(text);
    sharing_->setToolTip(detail);
}

void LinkStatusLine::showRemote(const QString& text, const QString& detail) {
    remote_->setText(text);
    remote_->setToolTip(detail);
}

QString LinkStatusLine::remoteText() const {
    return remote_->text();
}

void LinkStatusLine::showTransmitterHolder(const QString& holder) {
    // An empty holder means that nobody on the network has the transmitter; the label and the
    // button appear and vanish together.
    const bool held = !holder.isEmpty();
    holder_->setText(held ? QStringLiteral("TX: %1").arg(holder) : QString());
    holder_->setToolTip(held ? QStringLiteral("%1 holds the transmitter from the network").arg(holder) : QString());
    holder_->setVisible(held);
    takeBack_->setVisible(held);
}

QString LinkStatusLine::holderText() const {
    // isHidden() tells whether the label itself was hidden, so the text is also reported while the
    // window around it is not on screen.
    return holder_->isHidden() ? QString() : holder_->text();
}

void LinkStatusLine::showNotice(const QString& text) {
    notice_->setText(text);
    notice_->setToolTip(text);
    device_->hide();
    sharing_->hide();
    remote_->hide();
    notice_->show();
    // Starting a running timer restarts it, so a second notice gets its full 30 seconds.
    noticeShown_.start(kNoticeMs);
    // The notice wraps its words and can need more lines than the row it replaces.
    emit heightChanged();
}

QString LinkStatusLine::noticeText() const {
    return notice_->isHidden() ? QString() : notice_->text();
}

void LinkStatusLine::endNotice() {
    notice_->hide();
    device_->show();
    sharing_->show();
    remote_->show();
    emit heightChanged();
}

void LinkStatusLine::linkChanged(const LinkReport& report) {
    // The time moves only when the state changes: after NotAnswering at 12:00:05, another such
    // report at 12:00:20 still reads "since 12:00:05". The null check gives the first report a
    // time even if its state equals the initial one.
    if (report.state != report_.state || since_.isNull()) {
        since_ = QTime::currentTime();
    }
    report_ = report;
    state_->setText(LinkStateText(report_, since_));
    state_->setToolTip(QString::fromStdString(report_.reason));
    // What the radio last reported is not known to hold while it does not answer.
    if (report_.state != LinkState::Linked) {
        showTransmitting(false);
        mode_->clear();
    }
    showDevice();
    // This comes last because the message box holds the call until it is closed, and the strip
    // must show the new state by then.
    tellLostLine(report_);
}

// The box's own event loop runs while it is open, so a flapping line reports here again meanwhile: those
// drops are shown by the line above, and only a drop after the box was closed opens another.
void LinkStatusLine::tellLostLine(const LinkReport& report) {
    if (report.state != LinkState::LineLost) {
        lostTold_ = false;
        return;
    }
    // A drop that comes while the box is open is marked as told without a box of its own. After
    // closing, a report of another state has to clear lostTold_ before the next drop opens a box.
    const bool tell = !lostTold_ && !lostBoxOpen_;
    lostTold_ = true;
    if (!tell) {
        return;
    }
    lostBoxOpen_ = true;
    dialogs_.message(QStringLiteral("The serial line to the radio is lost: %1\n%2\n"
                                    "Tavik connects again by itself when the device is back.")
                         .arg(QString::fromStdString(report.device), QString::fromStdString(report.reason)),
                     QStringLiteral("Comms"));
    lostBoxOpen_ = false;
}

void LinkStatusLine::statusRead(const cat::StatusFields& status) {
    showTransmitting(status.transmitting == true);
    mode_->setText(QString::fromLatin1(cat::ModeName(status.mode)));
}

void LinkStatusLine::showTransmitting(bool on) {
    // Only two colours of the lamp's own palette are changed. The Window colour shows because the
    // constructor turned on autoFillBackground.
    QPalette palette = lamp_->palette();
    palette.setColor(QPalette::Window, on ? QColor(220, 0, 0) : QColor(96, 96, 96));
    palette.setColor(QPalette::WindowText, on ? Qt::white : QColor(200, 200, 200));
    lamp_->setPalette(palette);
    lamp_->setToolTip(on ? QStringLiteral("Transmitting") : QStringLiteral("Receiving"));
}

// A long device path is cut in the middle to the line's width; the whole of it is in the tool tip.
void LinkStatusLine::showDevice() {
    device_->showDevice(QString::fromStdString(report_.device), QString::fromStdString(report_.settings));
}
