// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RemoteProtocol.h"
#include "StationMedia.h"
#include "WebHub.h"
#include "radio/RadioReading.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTime>
#include <QTimer>

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class Configuration;
class RadioModel;
class RequestPort;
class TransmitterHolder;

// A client as the operator sees it: who it is, whether it has control and whether it holds PTT.
struct RemoteClient {
    WebClient client;
    bool control = false;
    bool ptt = false;
};

// The remote station's clients as the interface thread serves them. A client that joins is greeted,
// given the radio's whole state and the clients list; the station follows the model and sends what
// changed (the state at most once an event-loop turn), and turns each change a client asks for into
// the request a panel posts for the same intent, so the panels mirror it through the model. While
// clients are connected the pass reads the VFOs and the S-meter for them, beside any window the operator
// has open. One client at a time has control (the first to join, then the earliest still connected, or
// whom the operator grants it to); the others' changes are refused with a notice that names who has it.
// PTT keys the transmitter through the one holder of the network's clients, only for the client with
// control and only while remote transmit is allowed; it drops on release, when the client goes or falls
// silent, after the transmit time-out, when the program keys a voice message, when the operator takes it
// back, and when transmit is no longer allowed.
class RemoteStation : public QObject {
    Q_OBJECT

public:
    // `configuration` keeps the memory channels' comments.
    RemoteStation(WebHub& hub, RadioModel& model, RequestPort& port, TransmitterHolder& transmitter,
                  const Configuration& configuration);
    ~RemoteStation() override;

    // In the order they joined.
    std::vector<RemoteClient> clients() const;
    std::optional<quint64> control() const { return control_; }
    // The client holding PTT.
    std::optional<quint64> transmitting() const { return ptt_; }
    void grantControl(quint64 client);
    // The operator's one click: PTT drops at once.
    void takeBackTransmitter();
    // Off: a held PTT drops. Off at first.
    void setMayTransmit(bool may);
    bool mayTransmit() const { return mayTransmit_; }
    // The longest a client holds PTT, from its next keying (and for the one keyed now, from its start).
    void setTransmitTimeout(std::chrono::milliseconds limit);
    // The audio, the scope and the microphone, told what the clients want; none while they are not
    // there. The media hand their frames to sendFrame and tell scopeChanged.
    void setMedia(StationMedia* media);
    // A frame of the media for every client that wants its kind; from any thread.
    void sendFrame(const QByteArray& frame, StationMedia::Kind kind);
    // The media's scope message changed: sent to the clients that want the scope.
    void scopeChanged();

signals:
    void clientsChanged();
    // Who holds the transmitter, for the status line.
    void transmitterChanged();

private:
    struct Client {
        WebClient client;
        bool audio = true;
        bool scope = true;
    };

    void joined(const WebClient& client);
    void left(quint64 client);
    void received(quint64 client, const QByteArray& json);
    void receivedMedia(quint64 client, const QByteArray& frame);
    void serve(const Client& client, const remote::ClientMessage& message);
    void change(const Client& client, const remote::ClientMessage& message);
    void ptt(const Client& client, bool on);
    void media(Client& client, const remote::Media& wanted);
    void listMemories(quint64 client);

    // PTT lets go at once; `why` is told to the client that held it.
    void dropPtt(const QString& why);
    void holderChanged();
    void signOfLife(quint64 client);

    void watch(bool on);
    void stateChanged();
    void sendState();
    QByteArray stateText() const;
    void sendClients();
    void sendAll(const QByteArray& json);
    void notice(quint64 client, const QString& text);
    void mediaWanted();
    Client* find(quint64 client);
    const Client* find(quint64 client) const;
    QString words(const WebClient& client) const;
    QString controlText() const;

    WebHub& hub_;
    RadioModel& model_;
    RequestPort& port_;
    TransmitterHolder& transmitter_;
    const Configuration& configuration_;
    StationMedia* media_ = nullptr;
    std::vector<Client> clients_;
    std::optional<quint64> control_;
    std::optional<quint64> ptt_;
    bool mayTransmit_ = false;
    std::chrono::milliseconds transmitLimit_;
    QTimer silence_;  // the PTT holder's last message
    QTimer timeout_;  // its keying
    QElapsedTimer keyedFor_;
    QString dropWhy_;         // told to the holder whose PTT is let go now
    bool releasing_ = false;  // this station lets it go: any other release is the program's
    QTimer meters_;           // the S-meter read while clients watch
    bool statePending_ = false;
    QByteArray lastState_;  // as last sent to every client: an unchanged state is not sent again
    remote::AskedOfRadio asked_;
    remote::Sources sources_;
    QTime linkSince_;
    LinkState linkState_ = LinkState::NoPort;
    // The memory list in hand, and who asked for it.
    std::vector<remote::MemoryChannel> listed_;
    std::set<quint64> listFor_;
    // The clients that want each kind of frame, for sendFrame on any thread.
    mutable std::mutex wantMutex_;
    std::vector<quint64> wantAudio_;
    std::vector<quint64> wantScope_;
};
