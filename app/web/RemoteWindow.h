// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class RemoteAccess;

// The "Remote station" window: the station on or off, the address and port it listens on, the
// passphrase (typed twice and set; the window says only whether one is set), whether remote clients
// may transmit and for how long at most, the clients connected now with who has control and who holds
// PTT, and, while it listens, its URL and the certificate's fingerprint to check in the browser.
// Apply (and OK) makes the choice the station's; what cannot be had is told in the window, with
// everything the operator typed left as it was.
class RemoteWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr char kName[] = "Remote";

    explicit RemoteWindow(RemoteAccess& access);

    void OkButton();
    void ApplyButton();
    void CancelButton();
    void SetButton();
    void GiveControlButton();
    void TakeBackButton();

private:
    void showWarning();
    void showState();
    void showPassphrase();
    void showProblem(const QString& problem);
    void apply(bool closeWhenApplied);
    // The passphrase typed twice: nothing typed, the passphrase, or why not.
    std::optional<std::variant<QString, QString>> typedPassphrase() const;
    void clearPassphrase();

    RemoteAccess& access_;
    QCheckBox* on_ = nullptr;
    QComboBox* address_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLabel* warning_ = nullptr;
    QLineEdit* passphrase_ = nullptr;
    QLineEdit* again_ = nullptr;
    QLabel* passphraseState_ = nullptr;
    QCheckBox* mayTransmit_ = nullptr;
    QDoubleSpinBox* timeout_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* url_ = nullptr;
    QLabel* fingerprint_ = nullptr;
    QTreeWidget* clients_ = nullptr;
    QPushButton* giveControl_ = nullptr;
    QPushButton* takeBack_ = nullptr;
    QLabel* problem_ = nullptr;
    double shownMinutes_ = 0;  // the time-out as the window opened with it, kept to the second unless changed
};
