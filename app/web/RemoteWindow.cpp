// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteWindow.h"

#include "RemoteAccess.h"
#include "Twips.h"
#include "WindowControls.h"
#include "share/ShareWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>

namespace {

// Builds the window and carries the operator's choices to RemoteAccess and the station's state
// back. The constructor fills the fields once from the station; after that a change in the station
// refreshes only the state line, URL, fingerprint, client list and its two buttons, so typing is
// not overwritten. Set and Apply share typedPassphrase, which checks the two fields before
// anything is sent. Apply runs as a chain: the address, then the passphrase if one is typed, then
// the choice, each of the last two reporting its outcome through a callback. Those callbacks hold
// the window through a QPointer, because it may be destroyed before they run.
constexpr char kOpenToNetwork[] =
    "Open to the network: anyone on it who has the passphrase can change the radio. Tavik speaks only HTTPS there.";

// A label whose text the operator can select and copy.
QLabel* AddSelectable(QWidget* parent, const char* name, const QRect& geometry) {
    QLabel* label = AddNote(parent, name, geometry);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QLineEdit* AddPassword(QWidget* parent, const char* name, const QRect& geometry) {
    auto* field = Place(new QLineEdit(parent), name, geometry);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// Column 0 of each client row keeps the client's id under this role, so a row can be matched to
// its client after the list is rebuilt; names need not be unique for that.
constexpr int kIdRole = Qt::UserRole;

}  // namespace

// The fields are filled before the signals are connected, so filling them triggers no handler. The
// three show calls at the end give the first display, which no signal would bring.
RemoteWindow::RemoteWindow(RemoteAccess& access) : access_(access) {
    SetUpToolWindow(*this, kName, "Remote station", 2400, 1800, 6600, 8340);

    on_ = AddCheck(this, "On", "&Open the remote station to browsers", TwipsRect(120, 120, 6360, 300));
    QLabel* addressLabel = AddLabel(this, "AddressLabel", QStringLiteral("&Address:"), TwipsRect(120, 555, 780, 300));
    address_ = Place(new QComboBox(this), "Address", TwipsRect(960, 510, 4020, 330));
    address_->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed text to the list of
    // choices.
    address_->setInsertPolicy(QComboBox::NoInsert);
    addressLabel->setBuddy(address_);
    QLabel* portLabel = AddLabel(this, "PortLabel", QStringLiteral("&Port:"), TwipsRect(5100, 555, 480, 300));
    port_ = Place(new QSpinBox(this), "Port", TwipsRect(5580, 510, 900, 330));
    // Leaves out 0, which would ask the system to pick a port, and keeps the value within 16 bits,
    // so the cast to quint16 in apply loses nothing.
    port_->setRange(1, 65535);
    portLabel->setBuddy(port_);
    warning_ = AddNote(this, "Warning", TwipsRect(120, 930, 6360, 450));
    warning_->setStyleSheet(QStringLiteral("color: #a00000"));
    warning_->setText(QString::fromLatin1(kOpenToNetwork));

    QLabel* passphraseLabel =
        AddLabel(this, "PassphraseLabel", QStringLiteral("Pass&phrase:"), TwipsRect(120, 1485, 1200, 300));
    passphrase_ = AddPassword(this, "Passphrase", TwipsRect(1380, 1440, 3600, 330));
    passphraseLabel->setBuddy(passphrase_);
    QLabel* againLabel = AddLabel(this, "AgainLabel", QStringLiteral("A&gain:"), TwipsRect(120, 1875, 1200, 300));
    again_ = AddPassword(this, "PassphraseAgain", TwipsRect(1380, 1830, 3600, 330));
    againLabel->setBuddy(again_);
    connect(AddButton(this, "SetButton", "&Set", TwipsRect(5100, 1830, 1380, 375)), &QPushButton::clicked, this,
            &RemoteWindow::SetButton);
    passphraseState_ = AddNote(this, "PassphraseState", TwipsRect(120, 2250, 6360, 480));

    mayTransmit_ = AddCheck(this, "MayTransmit", "Remote clients may &transmit", TwipsRect(120, 2820, 6360, 300));
    QLabel* timeoutLabel = AddLabel(this, "TransmitTimeoutLabel", QStringLiteral("Transmit time-o&ut (minutes):"),
                                    TwipsRect(120, 3255, 2700, 300));
    timeout_ = Place(new QDoubleSpinBox(this), "TransmitTimeout", TwipsRect(2880, 3210, 900, 330));
    // One decimal is a step of 6 seconds, so the field cannot show every time-out exactly;
    // shownMinutes_ makes up for that.
    timeout_->setDecimals(1);
    timeout_->setSingleStep(0.5);
    // Set before the value, since the spin box clamps what it is given to its range. Dividing by
    // 60.0 rather than 60 keeps fractions: 90 seconds is 1.5 minutes, not 1.
    timeout_->setRange(RemoteAccess::kShortestTimeout.count() / 60.0, RemoteAccess::kLongestTimeout.count() / 60.0);
    timeoutLabel->setBuddy(timeout_);

    state_ = AddNote(this, "State", TwipsRect(120, 3660, 6360, 300));
    clients_ = Place(new QTreeWidget(this), "Clients", TwipsRect(120, 3960, 6360, 1500));
    clients_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Since"),
                               QStringLiteral("Control"), QStringLiteral("PTT")});
    clients_->setRootIsDecorated(false);
    clients_->setSelectionMode(QAbstractItemView::SingleSelection);
    clients_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise overwrite it. The name takes the
    // spare width, and the last column's own stretching is turned off so that it does not compete.
    clients_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    clients_->header()->setStretchLastSection(false);
    giveControl_ = AddButton(this, "GiveControlButton", "Give &control", TwipsRect(120, 5550, 1800, 375));
    takeBack_ = AddButton(this, "TakeBackButton", "Take &back the transmitter", TwipsRect(2040, 5550, 2940, 375));
    connect(giveControl_, &QPushButton::clicked, this, &RemoteWindow::GiveControlButton);
    connect(takeBack_, &QPushButton::clicked, this, &RemoteWindow::TakeBackButton);

    AddLabel(this, "UrlLabel", QStringLiteral("In the browser:"), TwipsRect(120, 6030, 1860, 300));
    url_ = AddSelectable(this, "Url", TwipsRect(2040, 6030, 4440, 300));
    AddLabel(this, "FingerprintLabel", QStringLiteral("Certificate SHA-256:"), TwipsRect(120, 6360, 1860, 300));
    fingerprint_ = AddSelectable(this, "Fingerprint", TwipsRect(2040, 6360, 4440, 660));
    problem_ = AddNote(this, "Problem", TwipsRect(120, 7080, 6360, 600));
    problem_->setStyleSheet(QStringLiteral("color: #a00000"));
    connect(AddButton(this, "OkButton", "OK", TwipsRect(3120, 7800, 1035, 375)), &QPushButton::clicked, this,
            &RemoteWindow::OkButton);
    connect(AddButton(this, "CancelButton", "Cancel", TwipsRect(4282, 7800, 1035, 375)), &QPushButton::clicked,
            this, &RemoteWindow::CancelButton);
    connect(AddButton(this, "ApplyButton", "&Apply", TwipsRect(5445, 7800, 1035, 375)), &QPushButton::clicked,
            this, &RemoteWindow::ApplyButton);

    const ShareAddress chosen = access_.chosenAddress();
    on_->setChecked(access_.on());
    ShowShareChoices(*address_, chosen.address);
    port_->setValue(chosen.port);
    mayTransmit_->setChecked(access_.mayTransmit());
    timeout_->setValue(access_.transmitTimeout().count() / 60.0);
    // Read back from the field instead of computed again, so it holds the rounded value and apply
    // can compare with ==. A time-out of 100 seconds, for example, is 1.666... minutes and shows
    // as 1.7.
    shownMinutes_ = timeout_->value();
    connect(address_, &QComboBox::currentTextChanged, this, &RemoteWindow::showWarning);
    connect(&access_, &RemoteAccess::changed, this, &RemoteWindow::showState);
    // A new selection changes only whether Give control is enabled, but it takes the same path as
    // a change in the station and rebuilds the list.
    connect(clients_, &QTreeWidget::itemSelectionChanged, this, &RemoteWindow::showState);
    showWarning();
    showState();
    showPassphrase();
}

// Judges the address as typed, not the one the station uses now, so the warning appears before
// Apply.
void RemoteWindow::showWarning() {
    warning_->setVisible(TypedOpenToNetwork(*address_));
}

// What the station does now, whatever the window's fields say: they are the operator's until Apply.
void RemoteWindow::showState() {
    const std::vector<RemoteClient> clients = access_.clients();
    if (!access_.on()) {
        state_->setText(QStringLiteral("Not open now."));
    } else if (!access_.isListening()) {
        state_->setText(QStringLiteral("Starting on %1...").arg(access_.address().text()));
    } else {
        state_->setText(QStringLiteral("Open on %1, %2 connected now:")
                            .arg(access_.address().text(), clients.size() == 1
                                                               ? QStringLiteral("1 client")
                                                               : QStringLiteral("%1 clients").arg(clients.size())));
    }
    url_->setText(access_.url());
    // Three cases: nothing while not listening, an explanation when it listens without a
    // certificate, otherwise the fingerprint.
    fingerprint_->setText(!access_.isListening() ? QString()
                          : access_.fingerprint().isEmpty()
                              ? QStringLiteral("none: on the loopback address the station speaks plain HTTP")
                              : access_.fingerprint());

    // The selection is noted by id before clear() deletes the rows; 0 stands for no selection.
    const QList<QTreeWidgetItem*> selected = clients_->selectedItems();
    const quint64 chosen = selected.isEmpty() ? 0 : selected.first()->data(0, kIdRole).toULongLong();
    // Selecting a row again below would emit itemSelectionChanged, which is connected to this
    // method, and so re-enter it in the middle of the rebuild. The blocker lasts until the method
    // returns.
    const QSignalBlocker quiet(clients_);
    clients_->clear();
    bool anyPtt = false;
    // Starts true so that Give control stays disabled when no row is selected or the selected
    // client has gone; only a selected client without control enables it.
    bool chosenHasControl = true;
    for (const RemoteClient& client : clients) {
        auto* row = new QTreeWidgetItem({client.client.name, client.client.from.address.toString(),
                                         client.client.since.toString(QStringLiteral("HH:mm:ss")),
                                         client.control ? QStringLiteral("yes") : QString(),
                                         client.ptt ? QStringLiteral("on air") : QString()});
        row->setData(0, kIdRole, client.client.id);
        // The tree owns the row from here and deletes it at the next clear(). The row must be in
        // the tree before it can be selected.
        clients_->addTopLevelItem(row);
        if (chosen != 0 && chosen == client.client.id) {
            row->setSelected(true);
            chosenHasControl = client.control;
        }
        anyPtt = anyPtt || client.ptt;
    }
    giveControl_->setEnabled(!chosenHasControl);
    takeBack_->setEnabled(anyPtt);
}

// Also replaces the "Setting the passphrase..." text once the outcome is known, whether it was
// kept or not.
void RemoteWindow::showPassphrase() {
    passphraseState_->setText(access_.hasPassphrase()
                                  ? QStringLiteral("A passphrase is set. Type a new one twice and Set to change it.")
                                  : QStringLiteral("No passphrase is set: type one twice and Set. The station "
                                                   "opens only with one."));
}

void RemoteWindow::showProblem(const QString& problem) {
    problem_->setText(problem);
}

// Both alternatives are QString, so only the index tells them apart: 0 is the passphrase, 1 the
// reason it cannot be used. That is why they are built with in_place_index and read by position.
// Text in just one field counts as a difference, not as nothing typed.
std::optional<std::variant<QString, QString>> RemoteWindow::typedPassphrase() const {
    const QString first = passphrase_->text();
    const QString second = again_->text();
    if (first.isEmpty() && second.isEmpty()) {
        return std::nullopt;
    }
    if (first != second) {
        return std::variant<QString, QString>(std::in_place_index<1>,
                                              QStringLiteral("The two passphrases differ; type it again in both."));
    }
    return std::variant<QString, QString>(std::in_place_index<0>, first);
}

void RemoteWindow::clearPassphrase() {
    passphrase_->clear();
    again_->clear();
}

void RemoteWindow::SetButton() {
    showProblem({});
    const auto typed = typedPassphrase();
    if (!typed) {
        showProblem(QStringLiteral("Type the new passphrase in both fields first."));
        return;
    }
    if (typed->index() == 1) {
        showProblem(std::get<1>(*typed));
        return;
    }
    passphraseState_->setText(QStringLiteral("Setting the passphrase..."));
    // On failure the fields keep their text for another try; they are emptied only on success.
    access_.setPassphrase(std::get<0>(*typed), [window = QPointer(this)](const std::optional<QString>& failure) {
        if (window == nullptr) {
            return;
        }
        window->showPassphrase();
        if (failure) {
            window->showProblem(*failure);
        } else {
            window->clearPassphrase();
        }
    });
}

void RemoteWindow::GiveControlButton() {
    const QList<QTreeWidgetItem*> selected = clients_->selectedItems();
    if (!selected.isEmpty()) {
        access_.grantControl(selected.first()->data(0, kIdRole).toULongLong());
    }
}

void RemoteWindow::TakeBackButton() {
    access_.takeBackTransmitter();
}

void RemoteWindow::OkButton() {
    apply(true);
}

void RemoteWindow::ApplyButton() {
    apply(false);
}

// Closes without applying the fields; what Set or Apply has already handed to the station is not
// undone.
void RemoteWindow::CancelButton() {
    close();
}

// A passphrase typed is set first, then the rest; the fields stay as they are whatever comes of it
// (the passphrase's are emptied once it is kept), and the window closes for OK once the station is where
// they say.
void RemoteWindow::apply(bool closeWhenApplied) {
    showProblem({});
    // The address and the passphrase pair are both checked before anything is sent, so a mistake
    // in either leaves the station's passphrase and settings alone.
    const auto host = ReadShareHost(TypedHost(*address_));
    if (const QString* why = std::get_if<QString>(&host)) {
        showProblem(QStringLiteral("Tavik cannot open the remote station there: %1.").arg(*why));
        return;
    }
    const auto typed = typedPassphrase();
    if (typed && typed->index() == 1) {
        showProblem(std::get<1>(*typed));
        return;
    }
    const double minutes = timeout_->value();
    // Taken by value now, so edits made while the passphrase is being set do not slip into this
    // choice. An untouched time-out is passed on as the station has it: 100 seconds shown as 1.7
    // stays 100 and does not become 102. A changed one is rounded to whole seconds, 2.5 minutes
    // giving 150.
    const RemoteChoice choice{on_->isChecked(),
                              {std::get<QHostAddress>(host), static_cast<quint16>(port_->value())},
                              mayTransmit_->isChecked(),
                              minutes == shownMinutes_ ? access_.transmitTimeout()
                                                       : std::chrono::seconds(std::lround(minutes * 60))};
    // Called directly or from the passphrase's callback, so it checks the window itself before
    // reaching access_ through it; the inner callback checks again because it may run later still.
    const auto applyChoice = [window = QPointer(this), choice, closeWhenApplied] {
        if (window == nullptr) {
            return;
        }
        window->access_.apply(choice, [window, closeWhenApplied](const std::optional<QString>& failure) {
            if (window == nullptr) {
                return;
            }
            window->shownMinutes_ = window->timeout_->value();
            if (failure) {
                window->showProblem(*failure);
            } else if (closeWhenApplied) {
                window->close();
            }
        });
    };
    // With both fields empty the passphrase in place is kept and only the choice is sent.
    if (!typed) {
        applyChoice();
        return;
    }
    // The choice waits for the passphrase because the station opens only with one. If setting it
    // fails, the choice is not sent and the window stays open, even for OK.
    access_.setPassphrase(std::get<0>(*typed), [window = QPointer(this), applyChoice](const std::optional<QString>& failure) {
        if (window == nullptr) {
            return;
        }
        window->showPassphrase();
        if (failure) {
            window->showProblem(*failure);
            return;
        }
        // Emptied before the choice is sent, so if the choice fails, the next Apply does not set
        // the same passphrase again.
        window->clearPassphrase();
        applyChoice();
    });
}
