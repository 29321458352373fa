// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelRig.h"
#include "share/RadioSharing.h"

#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

// The whole program on the simulated radio, connected, sharing the radio on a free port of the
// loopback address, with passes on demand. Hamlib's rigctl (NET rigctl, model 2) is the client.
class ShareRig : public PanelRig {
public:
    // What the connection left pending (the filter window's first read) is done first.
    ShareRig() {
        settle();
        startSharing();
    }

    RadioSharing& sharing() { return *program().sharing; }
    quint16 port() { return sharing().address().port; }

    void startSharing() {
        sharing().start({QHostAddress(QHostAddress::LocalHost), 0});
        ProgramRig::waitFor([this] { return sharing().statusText().startsWith("Shared"); });
    }

    // Starts rigctl with these arguments (after its model and address), commands on standard input
    // when `input` is given.
    void startRigctl(QProcess& client, const QStringList& arguments, const QByteArray& input = {}) {
        client.start(QStringLiteral("rigctl"),
                     QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port())} + arguments);
        if (!client.waitForStarted(10000)) {
            ADD_FAILURE() << "rigctl did not start (scripts/setup installs libhamlib-utils)";
            return;
        }
        if (!input.isEmpty()) {
            client.write(input);
            client.closeWriteChannel();
        }
    }
    // Its standard output once it has ended. The program's events run meanwhile.
    QString output(QProcess& client) {
        ProgramRig::waitFor([&client] { return client.state() == QProcess::NotRunning; }, 60);
        lastErrors = QString::fromLocal8Bit(client.readAllStandardError());
        return QString::fromLocal8Bit(client.readAllStandardOutput());
    }
    QString rigctl(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess client;
        startRigctl(client, arguments, input);
        return output(client);
    }

    QString lastErrors;
};

// A client that speaks the protocol itself, on the test's thread.
class RawClient {
public:
    explicit RawClient(quint16 port) {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        ProgramRig::waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    // The next `count` lines the server sends, each with its newline.
    QString lines(int count) {
        QString text;
        for (int i = 0; i < count; ++i) {
            ProgramRig::waitFor([this] { return socket.canReadLine(); });
            text += QString::fromLatin1(socket.readLine());
        }
        return text;
    }
    // Sends one line and returns the `count` lines of its answer.
    QString ask(const QByteArray& line, int count = 1) {
        send(line + "\n");
        return lines(count);
    }

    QTcpSocket socket;
};
