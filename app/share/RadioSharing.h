// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShareAddress.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ShareServer;
class Clock;
class Dialogs;
class LinkThread;
class Settings;
class TransmitterHolder;

// Sharing the radio with other programs, as the operator turns it on and off: from the command line,
// from the Radio menu or its window, or as the settings kept it. It owns the server and decides which
// clients may key the transmitter, keeps the operator's choice in the settings file (group "share": enabled,
// address, dtrForPtt) but never the command line's, tells a failed start in a box (or to the window that
// asked) and says what it is doing for the status line: how many clients, whether the network reaches
// it, and that a client could not key the transmitter.
class RadioSharing : public QObject {
    Q_OBJECT

public:
    static inline const QString kEnabledKey = QStringLiteral("share/enabled");
    static inline const QString kAddressKey = QStringLiteral("share/address");
    // Whether clients may key the transmitter with PTT, through DTR as the voice keyer does.
    static inline const QString kDtrForPttKey = QStringLiteral("share/dtrForPtt");

    // What came of a start: nothing when the server listens, else why it could not.
    using Outcome = std::function<void(const std::optional<QString>& failure)>;

    // `transmitter` keys for the clients, one at a time among all the network's clients.
    RadioSharing(LinkThread& link, TransmitterHolder& transmitter, const Clock& clock, Settings& settings,
                 Dialogs& dialogs);
    ~RadioSharing() override;

    // At start-up: shares on the command line's address when it names one, for this run only, or as
    // the settings say.
    void StartSharing(const std::optional<ShareAddress>& commandLine);
    // Listens on `address` as the operator asked in the program; the choice is kept once the server
    // listens. A failure is told to `outcome` when one is given, else in a box. While the server runs
    // it keeps running where it was when the new address cannot be had.
    void start(const ShareAddress& address, Outcome outcome = {});
    // Stops sharing and keeps the choice.
    void stop();
    // The Radio menu's item.
    void toggle();
    // The sharing window's choice, all at once: sharing on or off where it says, and whether clients
    // may key. A server that already listens there goes on, with its clients; shared off, the address
    // is kept for the next time. `outcome` hears what came of it.
    void apply(bool on, const ShareAddress& address, bool clientsMayKey, const Outcome& outcome);

    bool on() const { return state_ != State::Off; }
    // On, and listening (not still starting).
    bool isListening() const { return state_ == State::Listening; }
    ShareAddress address() const { return address_; }
    // Where sharing listens, or would listen when turned on: the settings' address, or the loopback
    // address and rigctld's port.
    ShareAddress chosenAddress() const;
    bool clientsMayKey() const;
    // The clients connected now, in the order they connected.
    const std::vector<ShareClient>& clients() const { return clients_; }
    // For the status line: empty while off.
    QString statusText() const;
    QString statusDetail() const;

signals:
    void changed();

private:
    class Keying;
    enum class State { Off, Starting, Listening };

    void listen(const ShareAddress& address, bool keepChoice, Outcome outcome);
    void listening(const ShareAddress& address);
    void failed(const QString& reason, const std::optional<ShareAddress>& stillOn);
    void cannotKey(const QString& why);
    void keep(bool enabled);
    void setClientsMayKey(bool may);

    Settings& settings_;
    Dialogs& dialogs_;
    std::unique_ptr<Keying> keying_;
    std::unique_ptr<ShareServer> server_;
    State state_ = State::Off;
    ShareAddress address_;
    bool keepChoice_ = false;  // the settings keep the address once it listens
    Outcome outcome_;          // who hears what came of the start in hand; a box when none
    std::vector<ShareClient> clients_;
    QString cannotKey_;  // why a client's PTT could not key the transmitter, once it could not
};
