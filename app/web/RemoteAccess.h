// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RemoteStation.h"
#include "share/ShareAddress.h"

#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class Configuration;
class Dialogs;
class RadioModel;
class RequestPort;
class Settings;
class RemoteMedia;
class TransmitterHolder;
class WaveIn;
class WebServer;

// What the remote station is built from: the radio as the windows see and ask it, the transmitter's one
// holder shared with the sharing server, the memory channels' comments, the settings and the dialogs, and
// the folder of the page's files the server hands out.
struct RemoteAccessParts {
    RadioModel& model;
    RequestPort& port;
    TransmitterHolder& transmitter;
    const Configuration& configuration;
    const Clock& clock;
    Settings& settings;
    Dialogs& dialogs;
    WaveIn& waveIn;  // the radio's audio, recorded for the browsers beside the program's own use
    QString pageFolder;
};

// What the Remote station window asks for, all at once.
struct RemoteChoice {
    bool on = false;
    ShareAddress address;
    bool mayTransmit = false;
    std::chrono::seconds transmitTimeout{180};
};

// The remote station as the operator turns it on and off: from the command line, the Radio menu or its
// window, or as the settings kept it. It owns the web server and the station its clients talk to, keeps
// the operator's choice in the settings file (group "web") but never the command line's, keeps only the
// passphrase's slow hash, and speaks TLS beyond the loopback address with the operator's certificate or
// one made on first use. The hash and the certificate are made off the interface thread; nothing here
// waits on the network. A failed start is told to the window that asked, else in a box, and the status
// line hears what it does: how many clients, where, and who holds the transmitter.
class RemoteAccess : public QObject {
    Q_OBJECT

public:
    static inline const QString kEnabledKey = QStringLiteral("web/enabled");
    static inline const QString kAddressKey = QStringLiteral("web/address");
    static inline const QString kMayTransmitKey = QStringLiteral("web/mayTransmit");
    static inline const QString kTransmitTimeoutKey = QStringLiteral("web/transmitTimeout");  // seconds
    static inline const QString kPassphraseKey = QStringLiteral("web/passphrase");            // its hash
    static inline const QString kCertificateKey = QStringLiteral("web/certificate");
    static inline const QString kKeyKey = QStringLiteral("web/key");
    static constexpr quint16 kDefaultPort = 8073;
    static constexpr std::chrono::seconds kShortestTimeout{10};
    static constexpr std::chrono::seconds kLongestTimeout{1800};
    // The self-made certificate and its key, in the working folder, when the settings name none.
    static inline const QString kOwnCertificate = QStringLiteral("tavik-web.crt");
    static inline const QString kOwnKey = QStringLiteral("tavik-web.key");

    // What came of a start or a change: nothing when done, else why not.
    using Outcome = std::function<void(const std::optional<QString>& failure)>;

    explicit RemoteAccess(RemoteAccessParts parts);
    ~RemoteAccess() override;

    // At start-up: on the command line's address when it names one, for this run only, saying the
    // address on standard error; else as the settings say.
    void StartRemote(const std::optional<ShareAddress>& commandLine);
    // Opens the station on `address` as the operator asked in the program; the choice is kept once the
    // server listens. A failure goes to `outcome` when one is given, else to a box.
    void start(const ShareAddress& address, Outcome outcome = {});
    // Closes the station, letting every client go, and keeps the choice.
    void stop();
    // At the program's end: a client's PTT drops and every client goes; the settings keep the choice.
    void Shutdown();
    // The window's choice: transmit allowed or not and its time-out, and the station on or off where
    // it says. A server that already listens there goes on, with its clients.
    void apply(const RemoteChoice& choice, const Outcome& outcome);
    // Keeps the slow hash of a new passphrase, made beside the interface; logins from then on need it,
    // and the sessions of the old one end.
    void setPassphrase(const QString& passphrase, Outcome outcome);

    bool on() const { return state_ != State::Off; }
    bool isListening() const { return state_ == State::Listening; }
    ShareAddress address() const { return address_; }
    // Where it listens, or would listen when turned on.
    ShareAddress chosenAddress() const;
    bool mayTransmit() const;
    std::chrono::seconds transmitTimeout() const;
    bool hasPassphrase() const;
    // While it listens: http(s)://address:port/.
    QString url() const { return url_; }
    // The certificate's SHA-256 fingerprint (AB:CD:...) while it speaks TLS, else empty.
    QString fingerprint() const { return fingerprint_; }

    // The clients connected now, in the order they joined.
    std::vector<RemoteClient> clients() const;
    void grantControl(quint64 client);
    // The operator's one click: a client's PTT drops at once.
    void takeBackTransmitter();

    // For the status line: empty while off.
    QString statusText() const;
    QString statusDetail() const;

signals:
    void changed();

private:
    enum class State { Off, Preparing, Starting, Listening };
    struct Prepared;

    void open(const ShareAddress& address, bool keepChoice, Outcome outcome);
    void prepared(quint64 generation, const Prepared& result);
    void listening(const ShareAddress& address, const QString& url);
    void failed(const QString& reason);
    void failLater(quint64 generation, const QString& reason);
    void keep(bool enabled);
    void setMayTransmit(bool may);
    void setTransmitTimeout(std::chrono::seconds limit);
    QString certificateFile(const QString& key, const QString& own) const;

    Settings& settings_;
    Dialogs& dialogs_;
    QString pageFolder_;
    std::unique_ptr<WebServer> server_;
    std::unique_ptr<RemoteStation> station_;
    std::unique_ptr<RemoteMedia> media_;
    QString mediaWord_;  // the last the media told the clients: a sound fault, its mending, a refused retune
    QThreadPool jobs_;  // the hash and the certificate, beside the interface
    State state_ = State::Off;
    quint64 generation_ = 0;  // the start in hand; older outcomes are not told
    ShareAddress address_;
    QString url_;
    QString fingerprint_;
    bool keepChoice_ = false;  // the settings keep the address once it listens
    bool announce_ = false;    // the command line's start says where on standard error
    Outcome outcome_;
};
