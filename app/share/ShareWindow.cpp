// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareWindow.h"

#include "RadioSharing.h"
#include "ShareAddress.h"
#include "Twips.h"
#include "WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <variant>

namespace {

// Shows how the radio is shared and lets the operator change it. The fields are filled once, when
// the window is built; OK and Apply both pass through apply(), which reads them and hands them to
// RadioSharing, and the outcome comes back in a callback. The state line and the client list go
// their own way, redrawn from RadioSharing at its changed signal. The free functions before the
// window's own fill and read the address box and need only the box they are given.
constexpr char kOpenToNetwork[] = "Open to the network: any program on it can change the radio.";

// The address as the list shows it: the address, then its note.
QString ChoiceText(const ShareChoice& choice) {
    // TypedHost cuts at the first space, so the address has to come first, with a space before the
    // note.
    return QStringLiteral("%1 (%2)").arg(choice.address.toString(), choice.note);
}

}  // namespace

QLabel* AddNote(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = Place(new QLabel(parent), name, geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Adds to the box without clearing it, so a second call on the same box would list everything
// twice. The box must be editable already, or an address outside the list could not be shown.
void ShowShareChoices(QComboBox& box, const QHostAddress& address) {
    for (const ShareChoice& choice : ShareChoices()) {
        // The bare address goes along as the item's data, because the search below could not match
        // the text with its note.
        box.addItem(ChoiceText(choice), choice.address.toString());
    }
    const int listed = box.findData(address.toString());
    if (listed >= 0) {
        box.setCurrentIndex(listed);
    } else {
        // The address may belong to an interface that is down now; it is still shown, as if typed.
        box.setEditText(address.toString());
    }
}

// What was typed, or a choice of the list without its note.
QString TypedHost(const QComboBox& box) {
    return box.currentText().trimmed().section(QLatin1Char(' '), 0, 0);
}

// As the status line's tool tip tells it: a LAN's address is open to that network as well.
bool TypedOpenToNetwork(const QComboBox& box) {
    const auto host = ReadShareHost(TypedHost(box));
    const QHostAddress* address = std::get_if<QHostAddress>(&host);
    return address != nullptr && ShareAddress{*address}.openToNetwork();
}

std::vector<ShareChoice> ShareChoices() {
    std::vector<ShareChoice> choices = {{QHostAddress(QHostAddress::LocalHost), QStringLiteral("this computer only")}};
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        // Loopback is already the first choice, and an interface that is down has no address to
        // listen on now.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            // Link-local addresses (169.254.x.x, fe80::) are not offered, though ReadShareHost
            // still takes one that is typed. An interface with several other addresses gets an
            // entry for each.
            if (!address.isLoopback() && !address.isLinkLocal()) {
                choices.push_back({address, interface.humanReadableName()});
            }
        }
    }
    choices.push_back({QHostAddress(QHostAddress::AnyIPv4), QStringLiteral("any address")});
    return choices;
}

ShareWindow::ShareWindow(RadioSharing& sharing) : sharing_(sharing) {
    SetUpToolWindow(*this, kName, "Share the radio", 2400, 1800, 5760, 5100);

    shared_ = AddCheck(this, "Shared", "&Share the radio with other programs", TwipsRect(120, 120, 5520, 300));
    QLabel* addressLabel = AddLabel(this, "AddressLabel", QStringLiteral("&Address:"), TwipsRect(120, 555, 780, 300));
    address_ = Place(new QComboBox(this), "Address", TwipsRect(960, 510, 3180, 330));
    address_->setEditable(true);
    // Otherwise pressing Enter in the box would add the typed text to the list as a choice without
    // a note.
    address_->setInsertPolicy(QComboBox::NoInsert);
    addressLabel->setBuddy(address_);
    QLabel* portLabel = AddLabel(this, "PortLabel", QStringLiteral("&Port:"), TwipsRect(4260, 555, 480, 300));
    port_ = Place(new QSpinBox(this), "Port", TwipsRect(4740, 510, 900, 330));
    // Leaves out 0, which would ask the system for any free port.
    port_->setRange(1, 65535);
    portLabel->setBuddy(port_);
    warning_ = AddNote(this, "Warning", TwipsRect(120, 930, 5520, 300));
    warning_->setStyleSheet(QStringLiteral("color: #a00000"));
    warning_->setText(QString::fromLatin1(kOpenToNetwork));
    mayKey_ = AddCheck(this, "ClientsMayKey", "Clients may &key the transmitter (DTR)", TwipsRect(120, 1290, 5520, 300));
    state_ = AddNote(this, "State", TwipsRect(120, 1710, 5520, 300));
    clients_ = Place(new QTreeWidget(this), "Clients", TwipsRect(120, 2010, 5520, 1500));
    clients_->setHeaderLabels({QStringLiteral("Client"), QStringLiteral("Connected at")});
    clients_->setRootIsDecorated(false);
    clients_->setSelectionMode(QAbstractItemView::NoSelection);
    clients_->setFocusPolicy(Qt::NoFocus);
    clients_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A tree's header stretches its last column by default, which would take width from the
    // client's address.
    clients_->header()->setStretchLastSection(false);
    problem_ = AddNote(this, "Problem", TwipsRect(120, 3600, 5520, 780));
    problem_->setStyleSheet(QStringLiteral("color: #a00000"));
    connect(AddButton(this, "OkButton", "OK", TwipsRect(2280, 4500, 1035, 375)), &QPushButton::clicked, this,
            &ShareWindow::OkButton);
    connect(AddButton(this, "CancelButton", "Cancel", TwipsRect(3442, 4500, 1035, 375)), &QPushButton::clicked,
            this, &ShareWindow::CancelButton);
    connect(AddButton(this, "ApplyButton", "&Apply", TwipsRect(4605, 4500, 1035, 375)), &QPushButton::clicked,
            this, &ShareWindow::ApplyButton);

    const ShareAddress chosen = sharing_.chosenAddress();
    shared_->setChecked(sharing_.on());
    ShowShareChoices(*address_, chosen.address);
    port_->setValue(chosen.port);
    mayKey_->setChecked(sharing_.clientsMayKey());
    connect(address_, &QComboBox::currentTextChanged, this, &ShareWindow::showWarning);
    connect(&sharing_, &RadioSharing::changed, this, &ShareWindow::showState);
    // The signals were connected only after the fields were filled, so neither has fired for the
    // values set above; both displays are brought up to date by hand.
    showWarning();
    showState();
}

// Told for every address but the loopback's; nothing for an address that cannot be read yet.
void ShareWindow::showWarning() {
    warning_->setVisible(TypedOpenToNetwork(*address_));
}

// What the sharing does now, whatever the window's fields say: they are the operator's until Apply.
void ShareWindow::showState() {
    const std::vector<ShareClient>& clients = sharing_.clients();
    // Asked before isListening(), so that sharing switched off reads as not shared and not as
    // starting.
    if (!sharing_.on()) {
        state_->setText(QStringLiteral("Not shared now."));
    } else if (!sharing_.isListening()) {
        state_->setText(QStringLiteral("Starting on %1...").arg(sharing_.address().text()));
    } else {
        state_->setText(QStringLiteral("Shared on %1, %2 connected now:")
                            .arg(sharing_.address().text(), clients.size() == 1
                                                                ? QStringLiteral("1 client")
                                                                : QStringLiteral("%1 clients").arg(clients.size())));
    }
    // The tree owns its items and deletes them here. Rebuilding the whole list loses no selection,
    // since the list allows none.
    clients_->clear();
    for (const ShareClient& client : clients) {
        clients_->addTopLevelItem(new QTreeWidgetItem(
            {client.from.text(), client.since.toString(QStringLiteral("HH:mm:ss"))}));
    }
}

void ShareWindow::showProblem(const QString& problem) {
    problem_->setText(problem);
}

void ShareWindow::OkButton() {
    apply(true);
}

void ShareWindow::ApplyButton() {
    apply(false);
}

void ShareWindow::CancelButton() {
    // Takes nothing back: whatever an earlier Apply handed over stays in force.
    close();
}

// The fields stay as they are whatever comes of it; the window closes for OK once the sharing is
// where they say.
void ShareWindow::apply(bool closeWhenApplied) {
    // Clears the last attempt's message, so it cannot be taken for the outcome of this one.
    showProblem({});
    const QString typed = TypedHost(*address_);
    const auto host = ReadShareHost(typed);
    if (const QString* why = std::get_if<QString>(&host)) {
        showProblem(QStringLiteral("Tavik cannot share the radio there: %1.").arg(*why));
        return;
    }
    // The cast loses nothing, as the port box is held to 1 to 65535.
    const ShareAddress address{std::get<QHostAddress>(host), static_cast<quint16>(port_->value())};
    sharing_.apply(shared_->isChecked(), address, mayKey_->isChecked(),
                   [window = QPointer(this), closeWhenApplied](const std::optional<QString>& failure) {
                       // The outcome may arrive after the window has been deleted; the pointer is
                       // null then, and there is nowhere to show it.
                       if (window == nullptr) {
                           return;
                       }
                       // A failure keeps the window open even after OK, so the operator can read
                       // the reason and correct the fields.
                       if (failure) {
                           window->showProblem(*failure);
                       } else if (closeWhenApplied) {
                           window->close();
                       }
                   });
}
