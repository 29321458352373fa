// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

class LinkThread;
class SerialPort;

// The transmitter keyed for the network's clients (the sharing server's rigctl clients and the remote
// station's browsers), by DTR as the voice keyer keys it: one holder at a time, whoever it is, never
// while a voice message plays, and known in words for the status line. It lives on the interface thread,
// where the link's modem lines are set; whether a client holds it may be asked from any thread. What each
// kind of client may ask is its server's to decide; this only keys and lets go.
class TransmitterHolder : public QObject {
    Q_OBJECT

public:
    enum class Kind { Rigctl, Remote };
    struct Holder {
        Kind kind;
        quint64 client;
        // As the status line names it: "Anna (192.168.1.20), remote", "rigctl client at 127.0.0.1".
        QString words;
        bool operator==(const Holder&) const = default;
    };
    enum class Result { Keyed, HeldByAnother, MessagePlaying, CannotKey };
    struct Outcome {
        Result result;
        QString why;  // for CannotKey: what the port said
    };

    // `messagePlaying` says whether a voice message plays.
    TransmitterHolder(LinkThread& link, SerialPort& port, std::function<bool()> messagePlaying);
    // DTR is down after.
    ~TransmitterHolder() override;
    TransmitterHolder(const TransmitterHolder&) = delete;
    TransmitterHolder& operator=(const TransmitterHolder&) = delete;

    // Keys for `who`, unless another holds it or a message plays; a holder that keys again is told Keyed.
    Outcome key(const Holder& who);
    // Drops DTR at once when that client holds it; nothing otherwise.
    void release(Kind kind, quint64 client);
    // Drops DTR at once, whoever holds it: the operator took it back, the program keys a message.
    void releaseAll();

    const std::optional<Holder>& holder() const { return holder_; }
    // From any thread: a server asks whether its client still holds it.
    bool holds(Kind kind, quint64 client) const;
    // Who holds it, for the status line; empty while nobody does.
    QString holderText() const;

signals:
    // Keyed for another holder, or let go.
    void holderChanged();

private:
    void set(const std::optional<Holder>& holder);

    LinkThread& link_;
    SerialPort& port_;
    std::function<bool()> messagePlaying_;
    mutable std::mutex mutex_;  // holder_ is written on the interface thread, under it
    std::optional<Holder> holder_;
};
