// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioSharing.h"

#include "RigctlProtocol.h"
#include "ShareServer.h"
#include "SharedRadio.h"
#include "TransmitterHolder.h"
#include "config/Settings.h"
#include "platform/Dialogs.h"
#include "radio/LinkThread.h"

#include <functional>
#include <utility>

// Keys the transmitter for a client through the one holder of the network's clients, when the settings
// allow it and the client runs on this machine. A port that cannot key refuses at once and says why
// through `cannotKey`: the client is answered without a box that only the operator could close.
class RadioSharing::Keying : public ClientKeying {
public:
    Keying(TransmitterHolder& transmitter, Settings& settings, const std::vector<ShareClient>& clients,
           std::function<void(const QString&)> cannotKey)
        : transmitter_(transmitter),
          settings_(settings),
          clients_(clients),
          cannotKey_(std::move(cannotKey)) {}

    int key(quint64 client, bool loopback) override {
        if (!settings_.values().value(kDtrForPttKey, false).toBool()) {
            return rigctl::kNotAvailable;
        }
        if (!loopback) {
            return rigctl::kSecurity;
        }
        const TransmitterHolder::Outcome outcome =
            transmitter_.key({TransmitterHolder::Kind::Rigctl, client, holderWords(client)});
        switch (outcome.result) {
            case TransmitterHolder::Result::Keyed:
                return rigctl::kOk;
            case TransmitterHolder::Result::HeldByAnother:
            case TransmitterHolder::Result::MessagePlaying:
                return rigctl::kRejected;
            case TransmitterHolder::Result::CannotKey:
                cannotKey_(outcome.why);
                break;
        }
        return rigctl::kNotAvailable;
    }

    void release(quint64 client) override { transmitter_.release(TransmitterHolder::Kind::Rigctl, client); }
    bool holds(quint64 client) const override {
        return transmitter_.holds(TransmitterHolder::Kind::Rigctl, client);
    }

    // Whichever rigctl client holds the transmitter lets it go; a remote client keeps it.
    void releaseAll() {
        if (const auto& holder = transmitter_.holder();
            holder && holder->kind == TransmitterHolder::Kind::Rigctl) {
            transmitter_.releaseAll();
        }
    }

private:
    QString holderWords(quint64 client) const {
        for (const ShareClient& each : clients_) {
            if (each.id == client) {
                return QStringLiteral("rigctl client at %1").arg(each.from.address.toString());
            }
        }
        return QStringLiteral("rigctl client");
    }

    TransmitterHolder& transmitter_;
    Settings& settings_;
    const std::vector<ShareClient>& clients_;
    std::function<void(const QString&)> cannotKey_;
};

RadioSharing::RadioSharing(LinkThread& link, TransmitterHolder& transmitter, const Clock& clock,
                           Settings& settings, Dialogs& dialogs)
    : settings_(settings),
      dialogs_(dialogs),
      keying_(std::make_unique<Keying>(transmitter, settings, clients_,
                                       [this](const QString& why) { cannotKey(why); })),
      server_(std::make_unique<ShareServer>(link, clock, keying_.get())) {
    connect(server_.get(), &ShareServer::listening, this, &RadioSharing::listening);
    connect(server_.get(), &ShareServer::failed, this, &RadioSharing::failed);
    connect(server_.get(), &ShareServer::clientsChanged, this,
            [this](const std::vector<ShareClient>& clients) {
                clients_ = clients;
                emit changed();
            });
}

// The server and its clients go before the keying they use; DTR is down after.
RadioSharing::~RadioSharing() {
    server_.reset();
    keying_->releaseAll();
}

// The command line's address holds for this run only: the settings keep what the operator chose in
// the program.
void RadioSharing::StartSharing(const std::optional<ShareAddress>& commandLine) {
    if (commandLine) {
        listen(*commandLine, false, {});
        return;
    }
    QSettings& settings = settings_.values();
    if (!settings.value(kEnabledKey, false).toBool()) {
        return;
    }
    const auto stored = ReadShareAddress(settings.value(kAddressKey).toString());
    if (const ShareAddress* address = std::get_if<ShareAddress>(&stored)) {
        start(*address);
    } else {
        failed(QStringLiteral("Tavik cannot share the radio: the settings file %1 names %2.")
                   .arg(settings_.fileName(), std::get<QString>(stored)),
               std::nullopt);
    }
}

void RadioSharing::start(const ShareAddress& address, Outcome outcome) {
    listen(address, true, std::move(outcome));
}

void RadioSharing::listen(const ShareAddress& address, bool keepChoice, Outcome outcome) {
    address_ = address;
    keepChoice_ = keepChoice;
    outcome_ = std::move(outcome);
    state_ = State::Starting;
    cannotKey_.clear();
    server_->start(address);
    emit changed();
}

void RadioSharing::stop() {
    server_->stop();
    keying_->releaseAll();
    state_ = State::Off;
    outcome_ = {};
    clients_.clear();
    keep(false);
    emit changed();
}

// On again where the operator last shared in the program; an address from the command line is not
// taken over.
void RadioSharing::toggle() {
    if (on()) {
        stop();
        return;
    }
    start(chosenAddress());
}

void RadioSharing::apply(bool on, const ShareAddress& address, bool clientsMayKey, const Outcome& outcome) {
    setClientsMayKey(clientsMayKey);
    if (!on) {
        if (this->on()) {
            stop();
        }
        settings_.values().setValue(kAddressKey, address.text());
        settings_.save();
        outcome(std::nullopt);
    } else if (state_ == State::Listening && address == address_) {
        keepChoice_ = true;
        keep(true);
        outcome(std::nullopt);
    } else {
        start(address, outcome);
    }
}

// An address the command line gave is where it listens, but not the choice.
ShareAddress RadioSharing::chosenAddress() const {
    if (on()) {
        return address_;
    }
    const auto stored = ReadShareAddress(settings_.values().value(kAddressKey).toString());
    const ShareAddress* address = std::get_if<ShareAddress>(&stored);
    return address != nullptr ? *address : ShareAddress{};
}

bool RadioSharing::clientsMayKey() const {
    return settings_.values().value(kDtrForPttKey, false).toBool();
}

// Withdrawn, it lets a client that holds the transmitter keyed go at once.
void RadioSharing::setClientsMayKey(bool may) {
    settings_.values().setValue(kDtrForPttKey, may);
    if (!may) {
        keying_->releaseAll();
    }
    settings_.save();
}

QString RadioSharing::statusText() const {
    switch (state_) {
        case State::Off:
            return {};
        case State::Starting:
            return QStringLiteral("Sharing...");
        case State::Listening:
            break;
    }
    const QString shared = clients_.size() == 1 ? QStringLiteral("Shared: 1 client")
                                                : QStringLiteral("Shared: %1 clients").arg(clients_.size());
    return cannotKey_.isEmpty() ? shared : shared + QStringLiteral(", cannot key");
}

QString RadioSharing::statusDetail() const {
    if (!on()) {
        return {};
    }
    QString detail = QStringLiteral("Sharing the radio on %1 (Hamlib NET rigctl)").arg(address_.text());
    if (address_.openToNetwork()) {
        detail += QStringLiteral(", open to the network: any program on it can change the radio");
    }
    if (!cannotKey_.isEmpty()) {
        detail +=
            QStringLiteral("\nA client asked to key the transmitter and could not: %1.").arg(cannotKey_);
    }
    return detail;
}

void RadioSharing::listening(const ShareAddress& address) {
    address_ = address;
    state_ = State::Listening;
    if (keepChoice_) {
        keep(true);
    }
    emit changed();
    if (const Outcome outcome = std::exchange(outcome_, {})) {
        outcome(std::nullopt);
    }
}

// Told once, on the status line: the client has its answer already.
void RadioSharing::cannotKey(const QString& why) {
    if (cannotKey_.isEmpty()) {
        cannotKey_ = why;
        emit changed();
    }
}

// Nothing else changes: the settings keep what they had, and a server that ran goes on. The box
// points to the window where the operator can choose again.
void RadioSharing::failed(const QString& reason, const std::optional<ShareAddress>& stillOn) {
    if (stillOn) {
        address_ = *stillOn;
        state_ = State::Listening;
    } else {
        state_ = State::Off;
        clients_.clear();
    }
    emit changed();
    if (const Outcome outcome = std::exchange(outcome_, {})) {
        outcome(reason);
    } else {
        dialogs_.message(
            reason + QStringLiteral(" Choose another address or port in Radio > Share the radio..."),
            QStringLiteral("Share"));
    }
}

void RadioSharing::keep(bool enabled) {
    QSettings& settings = settings_.values();
    settings.setValue(kEnabledKey, enabled);
    if (enabled) {
        settings.setValue(kAddressKey, address_.text());
    }
    // Written out, so the operator finds it in the file.
    if (!settings.contains(kDtrForPttKey)) {
        settings.setValue(kDtrForPttKey, false);
    }
    settings_.save();
}
