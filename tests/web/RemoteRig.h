// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelRig.h"
#include "TavikWindow.h"
#include "web/RemoteAccess.h"
#include "web/RemoteWindow.h"
#include "web/WebPassphrase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>
#include <QWebSocket>

#include <gtest/gtest.h>

// The Radio menu's item that opens the Remote station window: after the sharing's, so none moves.
constexpr int kRemoteItem = 11;

inline quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The whole program on the simulated radio, with the remote station's passphrase kept as a window
// would keep it, unless `passphrase` is empty.
class RemoteRig : public PanelRig {
public:
    explicit RemoteRig(const QString& passphrase = QStringLiteral("correct horse battery staple")) {
        if (!passphrase.isEmpty()) {
            program().settings.values().setValue(RemoteAccess::kPassphraseKey, HashPassphrase(passphrase).value());
        }
    }

    RemoteAccess& remote() { return *program().remote; }
    QSettings& settings() { return program().settings.values(); }

    // Opens the station on a free port of the loopback address, as the window would.
    void open(const QHostAddress& host = QHostAddress(QHostAddress::LocalHost)) {
        remote().start({host, FreePort()});
        ProgramRig::waitFor([this] { return remote().isListening(); });
    }
};

// The window as the operator opens it, from the Radio menu, and its fields.
class RemoteWindowOf {
public:
    explicit RemoteWindowOf(PanelRig& rig) {
        rig.program().main().item(TavikWindow::Menu::Radio, kRemoteItem)->trigger();
        window = rig.program().windows.find<RemoteWindow>();
        if (window == nullptr) {
            throw std::logic_error("Radio > Remote station... showed no window");
        }
    }

    QCheckBox& on() { return control<QCheckBox>(*window, "On"); }
    QComboBox& address() { return control<QComboBox>(*window, "Address"); }
    QSpinBox& port() { return control<QSpinBox>(*window, "Port"); }
    QLineEdit& passphrase() { return control<QLineEdit>(*window, "Passphrase"); }
    QLineEdit& again() { return control<QLineEdit>(*window, "PassphraseAgain"); }
    QCheckBox& mayTransmit() { return control<QCheckBox>(*window, "MayTransmit"); }
    QDoubleSpinBox& timeout() { return control<QDoubleSpinBox>(*window, "TransmitTimeout"); }
    QLabel& label(const char* name) { return control<QLabel>(*window, name); }
    QPushButton& button(const char* name) { return control<QPushButton>(*window, name); }
    void click(const char* name) { QTest::mouseClick(&button(name), Qt::LeftButton); }
    // A button, then what came of it: the problem told, or none once `done` holds.
    QString press(const char* name, const std::function<bool()>& done) {
        click(name);
        ProgramRig::waitFor([&] { return !label("Problem").text().isEmpty() || done(); });
        return label("Problem").text();
    }
    void typePassphrase(const QString& first, const QString& second) {
        passphrase().setText(first);
        again().setText(second);
    }
    // The rows of the client list, each cell joined by '|'.
    QStringList clients() {
        const auto& list = control<QTreeWidget>(*window, "Clients");
        QStringList rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list.columnCount(); ++column) {
                cells << list.topLevelItem(row)->text(column);
            }
            rows << cells.join('|');
        }
        return rows;
    }
    // Everything the operator can set, as the window shows it.
    QString fields() {
        return QStringLiteral("%1 %2 %3 [%4] [%5] %6 %7")
            .arg(on().isChecked())
            .arg(address().currentText())
            .arg(port().value())
            .arg(passphrase().text(), again().text())
            .arg(mayTransmit().isChecked())
            .arg(timeout().value());
    }

    QPointer<RemoteWindow> window;
};

// A browser as the station sees it: logged in over HTTP with the passphrase and a name, its WebSocket
// open with the session's cookie and the page's own Origin. The messages it got are kept.
class BrowserClient {
public:
    BrowserClient(const QString& url, const QString& passphrase, const QString& name) : url_(url) {
        QNetworkRequest login(QUrl(url_ + QStringLiteral("login")));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network_.post(
            login, QJsonDocument(QJsonObject{{"passphrase", passphrase}, {"name", name}}).toJson(QJsonDocument::Compact));
        reply->ignoreSslErrors();
        ProgramRig::waitFor([reply] { return reply->isFinished(); });
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        if (status != 204) {
            return;
        }
        QNetworkRequest upgrade(QUrl(QString(url_).replace(QStringLiteral("http"), QStringLiteral("ws")) +
                                     QStringLiteral("ws")));
        QStringList cookies;
        for (const QNetworkCookie& cookie : network_.cookieJar()->cookiesForUrl(QUrl(url_))) {
            cookies << QString::fromLatin1(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
        }
        upgrade.setRawHeader("Cookie", cookies.join(QStringLiteral("; ")).toLatin1());
        upgrade.setRawHeader("Origin", url_.chopped(1).toLatin1());
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString& text) { messages << text; });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket,
                         [this](const QByteArray& frame) { frames.push_back(frame); });
        QObject::connect(&socket, qOverload<const QList<QSslError>&>(&QWebSocket::sslErrors), &socket,
                         [this](const QList<QSslError>&) { socket.ignoreSslErrors(); });
        socket.open(upgrade);
        ProgramRig::waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    void send(const QJsonObject& message) {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    int status = 0;  // the login's HTTP status
    QWebSocket socket;
    QStringList messages;
    std::vector<QByteArray> frames;  // binary: audio, scope rows

private:
    QString url_;
    QNetworkAccessManager network_;
};
