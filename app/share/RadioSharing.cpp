// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioSharing.h"

#include "config/Settings.h"
#include "radio/LinkThread.h"
#include "RigctlProtocol.h"
#include "ShareServer.h"
#include "SharedRadio.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"

#include <functional>

// Keys the transmitter for one client at a time, by DTR as the voice keyer does, when the settings
// allow it and the client runs on this machine; never while a voice message plays. A port that cannot
// key refuses at once and says why through `cannotKey`: the client is answered without a box that only
// the operator could close.
class RadioSharing::Keying : public ClientKeying {
public:
    Keying(LinkThread& link, SerialPort& port, Settings& settings, std::function<bool()> messagePlaying,
           std::function<void(const QString&)> cannotKey)
        : link_(link),
          port_(port),
          settings_(settings),
          messagePlaying_(std::move(messagePlaying)),
          cannotKey_(std::move(cannotKey)) {}
    ~Keying() override { releaseAll(); }

    int key(quint64 client, bool loopback) override {
        if (!settings_.values().value(kDtrForPttKey, false).toBool()) {
            return rigctl::kNotAvailable;
        }
        if (!loopback) {
            return rigctl::kSecurity;
        }
        if (holder_ == client) {
            return rigctl::kOk;
        }
        if (holder_ || messagePlaying_()) {
            return rigctl::kRejected;
        }
        // On the port itself: the link's KeyTransmitter tells a port without DTR in a box.
        const QString device = QString::fromStdString(link_.report().device);
        switch (port_.setDtr(true)) {
            case SerialPort::LineResult::Done:
                holder_ = client;
                return rigctl::kOk;
            case SerialPort::LineResult::NoModemLines:
                cannotKey_(QStringLiteral("%1 has no DTR line").arg(device));
                break;
            case SerialPort::LineResult::Failed:
                cannotKey_(QStringLiteral("DTR could not be raised on %1").arg(device));
                break;
        }
        return rigctl::kNotAvailable;
    }

    void release(quint64 client) override {
        if (holder_ == client) {
            releaseAll();
        }
    }

    void releaseAll() {
        if (holder_) {
            holder_.reset();
            link_.UnkeyTransmitter();
        }
    }

private:
    LinkThread& link_;
    SerialPort& port_;
    Settings& settings_;
    std::function<bool()> messagePlaying_;
    std::function<void(const QString&)> cannotKey_;
    std::optional<quint64> holder_;
};

RadioSharing::RadioSharing(LinkThread& link, SerialPort& port, const Clock& clock, Settings& settings,
                           Dialogs& dialogs, std::function<bool()> messagePlaying)
    : settings_(settings),
      dialogs_(dialogs),
      keying_(std::make_unique<Keying>(link, port, settings, std::move(messagePlaying),
                                       [this](const QString& why) { cannotKey(why); })),
      server_(std::make_unique<ShareServer>(link, clock, keying_.get())) {
    connect(server_.get(), &ShareServer::listening, this, &RadioSharing::listening);
    connect(server_.get(), &ShareServer::failed, this, &RadioSharing::failed);
    connect(server_.get(), &ShareServer::clientsChanged, this, [this](int count) {
        clients_ = count;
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
        listen(*commandLine, false);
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
                   .arg(settings_.fileName(), std::get<QString>(stored)));
    }
}

void RadioSharing::start(const ShareAddress& address) {
    listen(address, true);
}

void RadioSharing::listen(const ShareAddress& address, bool keepChoice) {
    address_ = address;
    keepChoice_ = keepChoice;
    state_ = State::Starting;
    clients_ = 0;
    cannotKey_.clear();
    server_->start(address);
    emit changed();
}

void RadioSharing::stop() {
    server_->stop();
    keying_->releaseAll();
    state_ = State::Off;
    clients_ = 0;
    keep(false);
    emit changed();
}

// On again where the operator last shared in the program, or on the loopback address and rigctld's
// port; an address from the command line is not taken over.
void RadioSharing::toggle() {
    if (on()) {
        stop();
        return;
    }
    const auto stored = ReadShareAddress(settings_.values().value(kAddressKey).toString());
    const ShareAddress* address = std::get_if<ShareAddress>(&stored);
    start(address != nullptr ? *address : ShareAddress{});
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
    const QString shared = clients_ == 1 ? QStringLiteral("Shared: 1 client")
                                         : QStringLiteral("Shared: %1 clients").arg(clients_);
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
        detail += QStringLiteral("\nA client asked to key the transmitter and could not: %1.").arg(cannotKey_);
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
}

// Told once, on the status line: the client has its answer already.
void RadioSharing::cannotKey(const QString& why) {
    if (cannotKey_.isEmpty()) {
        cannotKey_ = why;
        emit changed();
    }
}

// Nothing else changes: the settings keep what they had.
void RadioSharing::failed(const QString& reason) {
    state_ = State::Off;
    clients_ = 0;
    emit changed();
    dialogs_.message(reason, QStringLiteral("Share"));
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
