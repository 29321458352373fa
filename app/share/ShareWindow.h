// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QRect;
class QSpinBox;
class QTreeWidget;
class RadioSharing;

// An address the sharing window offers, with a word on what it reaches.
struct ShareChoice {
    QHostAddress address;
    QString note;
};

// What the address list offers: the loopback address first, then each address of this machine's
// interfaces that are up (link-local IPv6 ones aside: clients would need the interface's name), then
// any address (0.0.0.0).
std::vector<ShareChoice> ShareChoices();

// The address box of a window that listens (this one and the Remote station window): filled with the
// choices, showing `address`'s host (typed in when it is not among them); the host it holds (what was
// typed, or a choice without its note); and whether that host is open to the network (false while it
// cannot be read).
void ShowShareChoices(QComboBox& box, const QHostAddress& address);
QString TypedHost(const QComboBox& box);
bool TypedOpenToNetwork(const QComboBox& box);

// A label of several lines that wraps within its place.
QLabel* AddNote(QWidget* parent, const char* name, const QRect& geometry);

// The "Share the radio" window: sharing on or off, the address and port it listens on, whether
// clients may key the transmitter, and the clients connected now, kept current while it is open.
// Apply (and OK) makes the choice the sharing's; what cannot be had (a port in use, an address not
// this machine's) is told in the window, with everything the operator typed left as it was.
class ShareWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr char kName[] = "Share";

    explicit ShareWindow(RadioSharing& sharing);

    void OkButton();
    void ApplyButton();
    void CancelButton();

private:
    void showWarning();
    void showState();
    void showProblem(const QString& problem);
    void apply(bool closeWhenApplied);

    RadioSharing& sharing_;
    QCheckBox* shared_ = nullptr;
    QComboBox* address_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLabel* warning_ = nullptr;
    QCheckBox* mayKey_ = nullptr;
    QLabel* state_ = nullptr;
    QTreeWidget* clients_ = nullptr;
    QLabel* problem_ = nullptr;
};
