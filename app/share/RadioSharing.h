// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShareAddress.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class ShareServer;
class Clock;
class Dialogs;
class LinkThread;
class SerialPort;
class Settings;

// Sharing the radio with other programs, as the operator turns it on and off: from the command line,
// from the Radio menu, or as the settings kept it. It owns the server and the keying of the
// transmitter for clients, keeps the operator's choice in the settings file (group "share": enabled,
// address, dtrForPtt) but never the command line's, tells a failed start in a box and says what it is
// doing for the status line: how many clients, whether the network reaches it, and that a client
// could not key the transmitter.
class RadioSharing : public QObject {
    Q_OBJECT

public:
    static inline const QString kEnabledKey = QStringLiteral("share/enabled");
    static inline const QString kAddressKey = QStringLiteral("share/address");
    // Whether clients may key the transmitter with PTT, through DTR as the voice keyer does.
    static inline const QString kDtrForPttKey = QStringLiteral("share/dtrForPtt");

    // `messagePlaying` says whether a voice message plays, which keeps clients from keying.
    RadioSharing(LinkThread& link, SerialPort& port, const Clock& clock, Settings& settings, Dialogs& dialogs,
                 std::function<bool()> messagePlaying);
    ~RadioSharing() override;

    // At start-up: shares on the command line's address when it names one, for this run only, or as
    // the settings say.
    void StartSharing(const std::optional<ShareAddress>& commandLine);
    // Listens on `address` as the operator asked in the program; the choice is kept once the server
    // listens.
    void start(const ShareAddress& address);
    // Stops sharing and keeps the choice.
    void stop();
    // The Radio menu's item.
    void toggle();

    bool on() const { return state_ != State::Off; }
    ShareAddress address() const { return address_; }
    // For the status line: empty while off.
    QString statusText() const;
    QString statusDetail() const;

signals:
    void changed();

private:
    class Keying;
    enum class State { Off, Starting, Listening };

    void listen(const ShareAddress& address, bool keepChoice);
    void listening(const ShareAddress& address);
    void failed(const QString& reason);
    void cannotKey(const QString& why);
    void keep(bool enabled);

    Settings& settings_;
    Dialogs& dialogs_;
    std::unique_ptr<Keying> keying_;
    std::unique_ptr<ShareServer> server_;
    State state_ = State::Off;
    ShareAddress address_;
    bool keepChoice_ = false;  // the settings keep the address once it listens
    int clients_ = 0;
    QString cannotKey_;  // why a client's PTT could not key the transmitter, once it could not
};
