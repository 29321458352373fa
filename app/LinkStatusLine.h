// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"
#include "radio/RadioReading.h"

#include <QTime>
#include <QTimer>
#include <QWidget>

class DeviceLabel;
class Dialogs;
class QFontMetrics;
class RadioModel;
class QLabel;
class QPushButton;

// The main window's status line, under its menu bar: a transmit lamp and the mode from the radio's
// status, the link's state (linked, radio not found, not answering since a time, line lost, stopped
// after errors, no port), and under them the device with its settings, whether the radio is shared and
// how many remote clients are connected. While a network client holds the transmitter, the top row
// names it, with a one-click Take back. A lost line is also told in a box, one at a time: while it is
// open, the line alone shows further drops.
class LinkStatusLine : public QWidget {
    Q_OBJECT

public:
    LinkStatusLine(RadioModel& model, Dialogs& dialogs, QWidget* parent);

    QString stateText() const;
    QString deviceText() const;
    QString sharingText() const;
    // Whether the radio is shared with other programs and how many there are, with the address in the
    // tool tip; nothing while it is not.
    void showSharing(const QString& text, const QString& detail);
    // The remote station's clients, with its address in the tool tip; nothing while it is closed.
    void showRemote(const QString& text, const QString& detail);
    QString remoteText() const;
    // Who holds the transmitter from the network, in words; nothing while no client does.
    void showTransmitterHolder(const QString& holder);
    QString holderText() const;
    // A word for the operator (a voice message refused, an ID skipped): shown in place of the device
    // line for half a minute, or until the next one, wrapped over as many lines as it needs.
    void showNotice(const QString& text);
    QString noticeText() const;

signals:
    // The line's height for its width changed: a notice came or went.
    void heightChanged();
    // The operator's Take back: the client's PTT drops at once.
    void takeBack();

private:
    void linkChanged(const LinkReport& report);
    void statusRead(const cat::StatusFields& status);
    void showTransmitting(bool on);
    void showDevice();
    void tellLostLine(const LinkReport& report);
    void endNotice();

    Dialogs& dialogs_;
    QLabel* lamp_ = nullptr;
    QLabel* mode_ = nullptr;
    QLabel* state_ = nullptr;
    DeviceLabel* device_ = nullptr;
    QLabel* sharing_ = nullptr;
    QLabel* remote_ = nullptr;
    QLabel* holder_ = nullptr;
    QPushButton* takeBack_ = nullptr;
    QLabel* notice_ = nullptr;
    QTimer noticeShown_;
    LinkReport report_;
    QTime since_;  // when the current state began
    bool lostTold_ = false;     // the line is lost and the operator knows
    bool lostBoxOpen_ = false;  // the box telling it waits for OK
};

// The device and its settings as the line shows them in `width` pixels: whole where they fit, else with
// the device's path cut in its middle and the settings kept whole.
QString DeviceText(const QFontMetrics& metrics, const QString& device, const QString& settings, int width);

// The words for a state, with the time it began where that matters.
QString LinkStateText(const LinkReport& report, const QTime& since);
