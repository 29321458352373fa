// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"
#include "radio/LinkEvents.h"

#include <QTime>
#include <QTimer>
#include <QWidget>

class LinkThread;
class QLabel;

// The main window's status line, under its menu bar: a transmit lamp and the mode from the radio's
// status, the link's state (linked, radio not found, not answering since a time, line lost, stopped
// after errors, no port), and under them the device with its settings and whether the radio is shared.
class LinkStatusLine : public QWidget {
public:
    explicit LinkStatusLine(LinkThread& link, QWidget* parent);

    QString stateText() const;
    QString deviceText() const;
    QString sharingText() const;
    // Whether the radio is shared with other programs and how many there are, with the address in the
    // tool tip; nothing while it is not.
    void showSharing(const QString& text, const QString& detail);
    // A word for the operator (a voice message refused, an ID skipped): shown in place of the device
    // line for half a minute, or until the next one.
    void showNotice(const QString& text);
    QString noticeText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void linkChanged(const LinkReport& report);
    void statusRead(const cat::StatusFields& status);
    void showTransmitting(bool on);
    void showDevice();
    void endNotice();

    QLabel* lamp_ = nullptr;
    QLabel* mode_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* device_ = nullptr;
    QLabel* sharing_ = nullptr;
    QLabel* notice_ = nullptr;
    QTimer noticeShown_;
    LinkReport report_;
    QTime since_;  // when the current state began
};

// The words for a state, with the time it began where that matters.
QString LinkStateText(const LinkReport& report, const QTime& since);
