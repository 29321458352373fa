// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelRig.h"
#include "share/TransmitterHolder.h"
#include "web/RemoteStation.h"
#include "web/WebHub.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The server as a test drives it: clients join, speak and leave when the test says, and everything sent
// to them is kept. It stands in for the network side only; the station, the program and the radio
// behind it are the real ones.
class RecordingHub : public WebHub {
public:
    void send(quint64 client, const QByteArray& json) override {
        const std::lock_guard lock(mutex_);
        texts_[client].push_back(json);
    }
    void sendMedia(quint64 client, const QByteArray& frame) override {
        const std::lock_guard lock(mutex_);
        frames_[client].push_back(frame);
    }
    void disconnect(quint64 client, const QString&) override { emit left(client); }

    void join(quint64 client, const QString& name, const QString& from = QStringLiteral("127.0.0.1")) {
        emit joined(WebClient{client, name, {QHostAddress(from), 50000}, QDateTime::currentDateTime()});
    }
    void say(quint64 client, const QByteArray& json) { emit received(client, json); }
    void leave(quint64 client) { emit left(client); }

    // The messages of type `type` sent to the client so far, in order.
    std::vector<QJsonObject> messages(quint64 client, const QString& type) const {
        const std::lock_guard lock(mutex_);
        std::vector<QJsonObject> found;
        const auto texts = texts_.find(client);
        if (texts != texts_.end()) {
            for (const QByteArray& text : texts->second) {
                const QJsonObject object = QJsonDocument::fromJson(text).object();
                if (object.value(QLatin1String("t")).toString() == type) {
                    found.push_back(object);
                }
            }
        }
        return found;
    }
    std::size_t count(quint64 client, const QString& type) const { return messages(client, type).size(); }
    // The last of that type; an empty object when none came.
    QJsonObject last(quint64 client, const QString& type) const {
        const std::vector<QJsonObject> found = messages(client, type);
        return found.empty() ? QJsonObject() : found.back();
    }
    // Waits for a message of that type beyond the first `seen`, and returns the last.
    QJsonObject next(quint64 client, const QString& type, std::size_t seen) const {
        ProgramRig::waitFor([&] { return count(client, type) > seen; });
        return last(client, type);
    }
    std::vector<QByteArray> frames(quint64 client) const {
        const std::lock_guard lock(mutex_);
        const auto found = frames_.find(client);
        return found != frames_.end() ? found->second : std::vector<QByteArray>{};
    }

private:
    mutable std::mutex mutex_;
    std::map<quint64, std::vector<QByteArray>> texts_;
    std::map<quint64, std::vector<QByteArray>> frames_;
};

// The whole program on the simulated radio with the remote station on a recording hub, as the program
// builds it: the model, the link, the transmitter's one holder shared with the sharing server.
class StationRig : public PanelRig {
public:
    explicit StationRig(Link link = Link::Connected)
        : PanelRig(link),
          station(std::make_unique<RemoteStation>(hub, program().model, program().link,
                                                  *program().transmitter, program().configuration)) {
        if (link == Link::Connected) {
            settle();
        }
    }
    ~StationRig() { station.reset(); }

    // The notices the client got, in words.
    QStringList notices(quint64 client) const {
        QStringList texts;
        for (const QJsonObject& notice : hub.messages(client, QStringLiteral("notice"))) {
            texts << notice.value(QLatin1String("text")).toString();
        }
        return texts;
    }

    // The last notice; empty when none came.
    QString lastNotice(quint64 client) const {
        const QStringList texts = notices(client);
        return texts.isEmpty() ? QString() : texts.back();
    }

    RecordingHub hub;
    std::unique_ptr<RemoteStation> station;
};
