// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShareAddress.h"

#include <QObject>

#include <memory>
#include <optional>

class ShareServer;
struct Program;

// Sharing the radio with other programs, as the operator turns it on and off: from the command line,
// from the Radio menu, or as the settings kept it. It owns the server and the keying of the
// transmitter for clients, keeps the choice in the settings file (group "share": enabled, address,
// dtrForPtt), tells a failed start in a box and says what it is doing for the status line.
class RadioSharing : public QObject {
    Q_OBJECT

public:
    static inline const QString kEnabledKey = QStringLiteral("share/enabled");
    static inline const QString kAddressKey = QStringLiteral("share/address");
    // Whether clients may key the transmitter with PTT, through DTR as the voice keyer does.
    static inline const QString kDtrForPttKey = QStringLiteral("share/dtrForPtt");

    explicit RadioSharing(Program& program);
    ~RadioSharing() override;

    // At start-up: shares on the command line's address when it names one, or as the settings say.
    void StartSharing(const std::optional<ShareAddress>& commandLine);
    // Listens on `address`; the choice is kept once the server listens.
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

    void listening(const ShareAddress& address);
    void failed(const QString& reason);
    void keep(bool enabled);

    Program& program_;
    std::unique_ptr<Keying> keying_;
    std::unique_ptr<ShareServer> server_;
    State state_ = State::Off;
    ShareAddress address_;
    int clients_ = 0;
};
