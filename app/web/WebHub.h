// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "share/ShareAddress.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

// A browser logged in to the remote station with its WebSocket open.
struct WebClient {
    quint64 id = 0;
    QString name;  // what the operator of that browser gave at login; may be empty
    ShareAddress from;
    QDateTime since;

    bool operator==(const WebClient&) const = default;
};

// The remote station's server as the station sees it: who is connected, what they send, and a way to
// send to them. The signals arrive on the interface thread; the send calls may be made from any
// thread and never wait on the network.
class WebHub : public QObject {
    Q_OBJECT

public:
    // A text message (JSON) to one client.
    virtual void send(quint64 client, const QByteArray& json) = 0;
    // A binary frame (audio, a scope row) to one client; dropped for a client that falls behind.
    virtual void sendMedia(quint64 client, const QByteArray& frame) = 0;
    // Lets a client go, telling it why.
    virtual void disconnect(quint64 client, const QString& why) = 0;

signals:
    void joined(const WebClient& client);
    void left(quint64 client);
    void received(quint64 client, const QByteArray& json);
    void receivedMedia(quint64 client, const QByteArray& frame);
};
