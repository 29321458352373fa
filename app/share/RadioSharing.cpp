// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioSharing.h"

#include "Program.h"
#include "RigctlProtocol.h"
#include "ShareServer.h"
#include "SharedRadio.h"
#include "platform/Dialogs.h"
#include "voice/VoiceKeyer.h"

// Keys the transmitter for one client at a time, by DTR as the voice keyer does, when the settings
// allow it and the client runs on this machine; never while a voice message plays.
class RadioSharing::Keying : public ClientKeying {
public:
    explicit Keying(Program& program) : program_(program) {}
    ~Keying() override { releaseAll(); }

    int key(quint64 client, bool loopback) override {
        if (!program_.settings.values().value(kDtrForPttKey, false).toBool()) {
            return rigctl::kNotAvailable;
        }
        if (!loopback) {
            return rigctl::kSecurity;
        }
        if (holder_ == client) {
            return rigctl::kOk;
        }
        if (holder_ || program_.keyer->playing()) {
            return rigctl::kRejected;
        }
        if (!program_.link.KeyTransmitter()) {
            return rigctl::kNotAvailable;
        }
        holder_ = client;
        return rigctl::kOk;
    }

    void release(quint64 client) override {
        if (holder_ == client) {
            releaseAll();
        }
    }

    void releaseAll() {
        if (holder_) {
            holder_.reset();
            program_.link.UnkeyTransmitter();
        }
    }

private:
    Program& program_;
    std::optional<quint64> holder_;
};

RadioSharing::RadioSharing(Program& program)
    : program_(program),
      keying_(std::make_unique<Keying>(program)),
      server_(std::make_unique<ShareServer>(program.link, program.clock, keying_.get())) {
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

void RadioSharing::StartSharing(const std::optional<ShareAddress>& commandLine) {
    if (commandLine) {
        start(*commandLine);
        return;
    }
    QSettings& settings = program_.settings.values();
    if (!settings.value(kEnabledKey, false).toBool()) {
        return;
    }
    const auto stored = ReadShareAddress(settings.value(kAddressKey).toString());
    if (const ShareAddress* address = std::get_if<ShareAddress>(&stored)) {
        start(*address);
    } else {
        failed(QStringLiteral("Tavik cannot share the radio: the settings file %1 names %2.")
                   .arg(program_.settings.fileName(), std::get<QString>(stored)));
    }
}

void RadioSharing::start(const ShareAddress& address) {
    address_ = address;
    state_ = State::Starting;
    clients_ = 0;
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

// On again where it listened last, or on the loopback address and rigctld's port.
void RadioSharing::toggle() {
    if (on()) {
        stop();
        return;
    }
    const auto stored = ReadShareAddress(program_.settings.values().value(kAddressKey).toString());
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
    return clients_ == 1 ? QStringLiteral("Shared: 1 client")
                         : QStringLiteral("Shared: %1 clients").arg(clients_);
}

QString RadioSharing::statusDetail() const {
    return on() ? QStringLiteral("Sharing the radio on %1 (Hamlib NET rigctl)").arg(address_.text())
                : QString();
}

void RadioSharing::listening(const ShareAddress& address) {
    address_ = address;
    state_ = State::Listening;
    keep(true);
    emit changed();
}

// Nothing else changes: the settings keep what they had.
void RadioSharing::failed(const QString& reason) {
    state_ = State::Off;
    clients_ = 0;
    emit changed();
    program_.dialogs->message(reason, QStringLiteral("Share"));
}

void RadioSharing::keep(bool enabled) {
    QSettings& settings = program_.settings.values();
    settings.setValue(kEnabledKey, enabled);
    if (enabled) {
        settings.setValue(kAddressKey, address_.text());
    }
    // Written out, so the operator finds it in the file.
    if (!settings.contains(kDtrForPttKey)) {
        settings.setValue(kDtrForPttKey, false);
    }
    program_.saveSettings();
}
