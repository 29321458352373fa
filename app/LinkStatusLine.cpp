// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkStatusLine.h"

#include "radio/LinkThread.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm:ss");
constexpr int kNoticeMs = 30000;

}  // namespace

QString LinkStateText(const LinkReport& report, const QTime& since) {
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

LinkStatusLine::LinkStatusLine(LinkThread& link, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    lamp_ = new QLabel(QStringLiteral("TX"), this);
    lamp_->setObjectName(QStringLiteral("TransmitLamp"));
    lamp_->setAlignment(Qt::AlignCenter);
    lamp_->setAutoFillBackground(true);
    lamp_->setMinimumWidth(lamp_->fontMetrics().horizontalAdvance(QStringLiteral(" TX ")));
    mode_ = new QLabel(this);
    mode_->setObjectName(QStringLiteral("Mode"));
    mode_->setMinimumWidth(mode_->fontMetrics().horizontalAdvance(QStringLiteral("FSK-R")));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("LinkState"));
    device_ = new QLabel(this);
    device_->setObjectName(QStringLiteral("Device"));
    sharing_ = new QLabel(this);
    sharing_->setObjectName(QStringLiteral("Sharing"));
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("Notice"));
    notice_->hide();
    noticeShown_.setSingleShot(true);
    connect(&noticeShown_, &QTimer::timeout, this, &LinkStatusLine::endNotice);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(0);
    layout->addWidget(lamp_, 0, 0);
    layout->addWidget(mode_, 0, 1);
    layout->addWidget(state_, 0, 2);
    layout->addWidget(device_, 1, 0, 1, 2);
    layout->addWidget(sharing_, 1, 2, Qt::AlignRight);
    layout->addWidget(notice_, 1, 0, 1, 3);
    layout->setColumnStretch(2, 1);

    showTransmitting(false);
    linkChanged(link.report());
    connect(&link, &LinkThread::linkChanged, this, &LinkStatusLine::linkChanged);
    connect(&link, &LinkThread::statusRead, this, &LinkStatusLine::statusRead);
}

QString LinkStatusLine::stateText() const {
    return state_->text();
}

QString LinkStatusLine::deviceText() const {
    return device_->toolTip();
}

QString LinkStatusLine::sharingText() const {
    return sharing_->text();
}

void LinkStatusLine::showSharing(const QString& text, const QString& detail) {
    sharing_->setText(text);
    sharing_->setToolTip(detail);
    showDevice();
}

void LinkStatusLine::showNotice(const QString& text) {
    notice_->setText(text);
    notice_->setToolTip(text);
    device_->hide();
    sharing_->hide();
    notice_->show();
    noticeShown_.start(kNoticeMs);
}

QString LinkStatusLine::noticeText() const {
    return notice_->isHidden() ? QString() : notice_->text();
}

void LinkStatusLine::endNotice() {
    notice_->hide();
    device_->show();
    sharing_->show();
}

void LinkStatusLine::linkChanged(const LinkReport& report) {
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
}

void LinkStatusLine::statusRead(const cat::StatusFields& status) {
    showTransmitting(status.transmitting == '1');
    mode_->setText(QString::fromLatin1(cat::ModeName(status.mode)));
}

void LinkStatusLine::showTransmitting(bool on) {
    QPalette palette = lamp_->palette();
    palette.setColor(QPalette::Window, on ? QColor(220, 0, 0) : QColor(96, 96, 96));
    palette.setColor(QPalette::WindowText, on ? Qt::white : QColor(200, 200, 200));
    lamp_->setPalette(palette);
    lamp_->setToolTip(on ? QStringLiteral("Transmitting") : QStringLiteral("Receiving"));
}

// A long device path is cut in the middle to the line's width; the whole of it is in the tool tip.
void LinkStatusLine::showDevice() {
    const QString whole = report_.device.empty()
                              ? QString()
                              : QStringLiteral("%1  %2").arg(QString::fromStdString(report_.device),
                                                             QString::fromStdString(report_.settings));
    device_->setToolTip(whole);
    device_->setText(device_->fontMetrics().elidedText(whole, Qt::ElideMiddle, std::max(device_->width(), 1)));
}

void LinkStatusLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showDevice();
}
