// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransmitterHolder.h"

#include "platform/SerialPort.h"
#include "radio/LinkThread.h"

#include <utility>

// Lends the transmitter to one network client at a time by raising DTR on the port, and remembers
// who has it. key() refuses while another client holds it or a message plays; release() and the
// destructor both end in releaseAll(), which lets go through the link. holder_ is written through
// set(), under the mutex, because holds() may be asked from other threads.
TransmitterHolder::TransmitterHolder(LinkThread& link, SerialPort& port, std::function<bool()> messagePlaying)
    : link_(link), port_(port), messagePlaying_(std::move(messagePlaying)) {}

TransmitterHolder::~TransmitterHolder() {
    releaseAll();
}

// On the port itself, so a port that cannot key refuses at once with its reason: the link's
// KeyTransmitter would tell it in a box that only the operator could close.
TransmitterHolder::Outcome TransmitterHolder::key(const Holder& who) {
    // Kind and client are compared, not the words, so a repeated request is answered Keyed without
    // touching the port or emitting holderChanged.
    if (holds(who.kind, who.client)) {
        return {Result::Keyed, {}};
    }
    if (holder_) {
        return {Result::HeldByAnother, {}};
    }
    if (messagePlaying_()) {
        return {Result::MessagePlaying, {}};
    }
    const QString device = QString::fromStdString(link_.report().device);
    switch (port_.setDtr(true)) {
        case SerialPort::LineResult::Done:
            set(who);
            emit holderChanged();
            return {Result::Keyed, {}};
        case SerialPort::LineResult::NoModemLines:
            return {Result::CannotKey, QStringLiteral("%1 has no DTR line").arg(device)};
        case SerialPort::LineResult::Failed:
            break;
    }
    return {Result::CannotKey, QStringLiteral("DTR could not be raised on %1").arg(device)};
}

void TransmitterHolder::release(Kind kind, quint64 client) {
    if (holds(kind, client)) {
        releaseAll();
    }
}

void TransmitterHolder::releaseAll() {
    // With no holder nothing is sent or emitted, so a second call changes nothing.
    if (holder_) {
        set(std::nullopt);
        link_.UnkeyTransmitter();
        emit holderChanged();
    }
}

bool TransmitterHolder::holds(Kind kind, quint64 client) const {
    const std::lock_guard lock(mutex_);
    return holder_ && holder_->kind == kind && holder_->client == client;
}

void TransmitterHolder::set(const std::optional<Holder>& holder) {
    const std::lock_guard lock(mutex_);
    holder_ = holder;
}

QString TransmitterHolder::holderText() const {
    return holder_ ? holder_->words : QString();
}
