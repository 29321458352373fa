// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteAccess.h"

#include "RemoteMedia.h"
#include "RemoteProtocol.h"
#include "WebCertificate.h"
#include "WebPassphrase.h"
#include "WebServer.h"
#include "config/Settings.h"
#include "platform/Dialogs.h"
#include "spectrum/ModelScopeRadio.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Takes the remote station through its states and keeps the operator's choices in the settings. An
// opening goes from open() to prepared(), by way of a certificate job when the address is open to
// the network, and the server's answer then arrives in listening() or failed(). Each opening, stop
// and shutdown raises generation_, so a result prepared for an earlier one is recognised and
// dropped. Passphrases are hashed in the same job pool as the certificates, and results come back
// to this object's thread before they touch its state.
const QString kTitle = QStringLiteral("Remote station");
const QString kNoPassphrase =
    QStringLiteral("Set a passphrase first: Radio > Remote station..., or tavik --web-passphrase");

// What a start beyond the loopback address needs before the server: the certificate and its key. The
// operator's own are never made in their place.
std::variant<WebCertificate, QString> LoadCertificate(const QString& certificate, const QString& key, bool named,
                                                      const QHostAddress& address) {
    if (named) {
        // The certificate is looked for first, so it is the one named when both files are missing.
        for (const auto& [what, file] : {std::pair{"certificate", certificate}, std::pair{"key", key}}) {
            if (!QFileInfo::exists(file)) {
                return QStringLiteral("The %1 file %2 that the settings name does not exist.")
                    .arg(QString::fromLatin1(what), file);
            }
        }
    }
    return EnsureCertificate(certificate, key, address);
}

}  // namespace

// The certificate, or why there is none; none is needed on the loopback address.
struct RemoteAccess::Prepared {
    // Left empty together with the failure, it makes prepared() start the server without TLS.
    std::optional<WebCertificate> certificate;
    QString failure;
};

// The station is built on *server_, so the server has to exist before it. The transmit limits are
// handed over here, before anything can open the server, so no client meets a station without
// them.
RemoteAccess::RemoteAccess(RemoteAccessParts parts)
    : settings_(parts.settings),
      dialogs_(parts.dialogs),
      pageFolder_(std::move(parts.pageFolder)),
      server_(std::make_unique<WebServer>(parts.clock)),
      station_(std::make_unique<RemoteStation>(*server_, parts.model, parts.port, parts.transmitter,
                                               parts.configuration)),
      media_(std::make_unique<RemoteMedia>(RemoteMediaParts{std::make_unique<ModelScopeRadio>(parts.model, parts.port),
                                                            parts.waveIn, parts.settings.values()})) {
    // One job at a time, in the order asked: the last passphrase set is the one kept.
    jobs_.setMaxThreadCount(1);
    // The media's words go to every browser, and to the status line's tool tip.
    media_->serve(*station_, [this](const QString& text) {
        // Kept after it is sent, because statusDetail() shows the last word for the tool tip.
        mediaWord_ = text;
        const QByteArray notice = remote::NoticeText(text);
        for (const RemoteClient& client : station_->clients()) {
            server_->send(client.client.id, notice);
        }
        emit changed();
    });
    station_->setMayTransmit(mayTransmit());
    station_->setTransmitTimeout(transmitTimeout());
    connect(server_.get(), &WebServer::listening, this, &RemoteAccess::listening);
    connect(server_.get(), &WebServer::failed, this, &RemoteAccess::failed);
    connect(station_.get(), &RemoteStation::clientsChanged, this, &RemoteAccess::changed);
    connect(station_.get(), &RemoteStation::transmitterChanged, this, &RemoteAccess::changed);
}

// The jobs end before what they report to; the station and its clients go before the media and the
// server they use.
RemoteAccess::~RemoteAccess() {
    ++generation_;
    // Jobs call back into this object, so none may still run when its members go. Results already
    // queued are discarded by Qt with the object.
    jobs_.waitForDone();
    station_->setMedia(nullptr);
    station_.reset();
    media_.reset();
    server_.reset();
}

// An address on the command line goes before the settings and is opened without being kept, so the
// stored choice stays as it was. Otherwise the station opens only if the settings enable it, and a
// missing entry counts as off.
void RemoteAccess::StartRemote(const std::optional<ShareAddress>& commandLine) {
    if (commandLine) {
        // Makes the first outcome, good or bad, appear on standard error as well.
        announce_ = true;
        open(*commandLine, false, {});
        return;
    }
    QSettings& settings = settings_.values();
    if (!settings.value(kEnabledKey, false).toBool()) {
        return;
    }
    const auto stored = ReadShareAddress(settings.value(kAddressKey).toString(), kDefaultPort);
    if (const ShareAddress* address = std::get_if<ShareAddress>(&stored)) {
        start(*address);
    } else {
        // open() is not reached on this path, so the generation is raised here for failLater() to
        // match.
        failLater(++generation_, QStringLiteral("Tavik cannot open the remote station: the settings file %1 names %2.")
                                     .arg(settings_.fileName(), std::get<QString>(stored)));
    }
}

void RemoteAccess::start(const ShareAddress& address, Outcome outcome) {
    open(address, true, std::move(outcome));
}

// Beyond the loopback address the certificate is loaded, or made, beside the interface first.
void RemoteAccess::open(const ShareAddress& address, bool keepChoice, Outcome outcome) {
    // If a certificate job of generation 4 still runs when this becomes 5, its result no longer
    // matches in prepared() and is dropped.
    const quint64 generation = ++generation_;
    address_ = address;
    keepChoice_ = keepChoice;
    outcome_ = std::move(outcome);
    url_.clear();
    fingerprint_.clear();
    // The old server goes before the new address has proved usable, so a failed change of address
    // leaves the station off.
    server_->stop();
    state_ = State::Preparing;
    emit changed();
    // Tested before anything else is prepared, so the server is not started without a stored
    // passphrase.
    if (!hasPassphrase()) {
        failLater(generation, kNoPassphrase);
        return;
    }
    if (!address.openToNetwork()) {
        // An empty result means neither failure nor certificate, so the loopback address is served
        // without TLS.
        prepared(generation, {});
        return;
    }
    const QString certificate = certificateFile(kCertificateKey, kOwnCertificate);
    const QString key = certificateFile(kKeyKey, kOwnKey);
    const bool named = !settings_.values().value(kCertificateKey).toString().isEmpty();
    // The file names and the address are copied into the job, which therefore reads no settings
    // and no members from the pool's thread.
    jobs_.start([this, generation, certificate, key, named, host = address.address] {
        const auto loaded = LoadCertificate(certificate, key, named, host);
        Prepared result;
        if (const WebCertificate* made = std::get_if<WebCertificate>(&loaded)) {
            result.certificate = *made;
        } else {
            result.failure = std::get<QString>(loaded);
        }
        // Called from a pool thread, this is queued to the object's own thread, where prepared()
        // can change the state without a lock.
        QMetaObject::invokeMethod(this, [this, generation, result] { prepared(generation, result); });
    });
}

// Told from the event loop as every other outcome is: at start-up its box then shows in the program's
// loop, which a termination signal ends.
void RemoteAccess::failLater(quint64 generation, const QString& reason) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason] {
            // Compared when the call arrives, so a stop or a new opening in the meantime silences
            // the old failure.
            if (generation == generation_) {
                failed(reason);
            }
        },
        Qt::QueuedConnection);
}

void RemoteAccess::prepared(quint64 generation, const Prepared& result) {
    if (generation != generation_) {
        return;
    }
    if (!result.failure.isEmpty()) {
        failed(QStringLiteral("The remote station cannot listen on %1 over HTTPS. %2").arg(address_.text(), result.failure));
        return;
    }
    WebServerOptions options;
    options.address = address_;
    options.pageFolder = pageFolder_;
    // Read only now, so a passphrase stored while the certificate was being prepared is the one
    // used.
    options.passphraseHash = settings_.values().value(kPassphraseKey).toString();
    options.tls = result.certificate.has_value();
    if (result.certificate) {
        options.certificateFile = result.certificate->certificateFile;
        options.keyFile = result.certificate->keyFile;
        fingerprint_ = result.certificate->fingerprint;
    }
    // Set before the server starts, because listening() ignores an answer that comes in any other
    // state.
    state_ = State::Starting;
    server_->start(options);
    emit changed();
}

// The operator's switching off: it is written to the settings, so the next start of the program
// does not open the station. Shutdown() leaves that choice alone.
void RemoteAccess::stop() {
    ++generation_;
    server_->stop();
    state_ = State::Off;
    url_.clear();
    fingerprint_.clear();
    // A start still under way is abandoned, and its caller hears no outcome.
    outcome_ = {};
    keep(false);
    emit changed();
}

void RemoteAccess::Shutdown() {
    ++generation_;
    // Taken back while the server still runs, before the clients lose their connection.
    takeBackTransmitter();
    server_->stop();
    state_ = State::Off;
    outcome_ = {};
    emit changed();
}

// The transmit limits apply in every case, even when the station is to be off or its address
// fails. The outcome must be callable, since two of the three branches call it without a test.
void RemoteAccess::apply(const RemoteChoice& choice, const Outcome& outcome) {
    setMayTransmit(choice.mayTransmit);
    setTransmitTimeout(choice.transmitTimeout);
    if (!choice.on) {
        if (on()) {
            stop();
        }
        // Kept although the station is off, so chosenAddress() offers it the next time.
        settings_.values().setValue(kAddressKey, choice.address.text());
        settings_.save();
        outcome(std::nullopt);
    } else if (state_ == State::Listening && choice.address == address_) {
        // Already listening there, so the server and its clients are left alone. A station opened
        // from the command line becomes a kept choice here, and it is saved at once because no new
        // listening() will follow.
        keepChoice_ = true;
        keep(true);
        outcome(std::nullopt);
    } else {
        start(choice.address, outcome);
    }
}

void RemoteAccess::setPassphrase(const QString& passphrase, Outcome outcome) {
    // Hashed in the job pool, so this thread is not held up by it.
    jobs_.start([this, passphrase, outcome = std::move(outcome)] {
        const std::optional<QString> hash = HashPassphrase(passphrase);
        // Settings and server are changed back on this object's thread, and only with a hash in
        // hand; a failure leaves both as they were.
        QMetaObject::invokeMethod(this, [this, hash, outcome] {
            if (!hash) {
                outcome(QStringLiteral("The passphrase could not be hashed (out of memory?); the one set before "
                                       "holds."));
                return;
            }
            settings_.values().setValue(kPassphraseKey, *hash);
            settings_.save();
            // A server already running takes the new hash without a restart.
            server_->setPassphraseHash(*hash);
            emit changed();
            outcome(std::nullopt);
        });
    });
}

// While the station is on, its live address counts, which may differ from the stored one after a
// start from the command line. A stored text that cannot be read gives the loopback address with
// the default port.
ShareAddress RemoteAccess::chosenAddress() const {
    if (on()) {
        return address_;
    }
    const auto stored = ReadShareAddress(settings_.values().value(kAddressKey).toString(), kDefaultPort);
    const ShareAddress* address = std::get_if<ShareAddress>(&stored);
    return address != nullptr ? *address : ShareAddress{QHostAddress(QHostAddress::LocalHost), kDefaultPort};
}

bool RemoteAccess::mayTransmit() const {
    // Missing from the settings, the permission reads as false, so transmitting has to be allowed
    // expressly.
    return settings_.values().value(kMayTransmitKey, false).toBool();
}

std::chrono::seconds RemoteAccess::transmitTimeout() const {
    // A missing entry gives 180 seconds. Text that is no number reads as 0 and is raised to the
    // shortest limit, so an edited file cannot set a value out of range.
    const qlonglong stored = settings_.values().value(kTransmitTimeoutKey, 180).toLongLong();
    return std::chrono::seconds(std::clamp<qlonglong>(stored, kShortestTimeout.count(), kLongestTimeout.count()));
}

bool RemoteAccess::hasPassphrase() const {
    return !settings_.values().value(kPassphraseKey).toString().isEmpty();
}

// Withdrawn, a client holding the transmitter lets go at once.
void RemoteAccess::setMayTransmit(bool may) {
    settings_.values().setValue(kMayTransmitKey, may);
    station_->setMayTransmit(may);
    settings_.save();
}

void RemoteAccess::setTransmitTimeout(std::chrono::seconds limit) {
    // Limited before it is stored, so the file and the station hold the same value.
    limit = std::clamp(limit, kShortestTimeout, kLongestTimeout);
    settings_.values().setValue(kTransmitTimeoutKey, static_cast<qlonglong>(limit.count()));
    station_->setTransmitTimeout(limit);
    settings_.save();
}

std::vector<RemoteClient> RemoteAccess::clients() const {
    return station_->clients();
}

void RemoteAccess::grantControl(quint64 client) {
    station_->grantControl(client);
}

void RemoteAccess::takeBackTransmitter() {
    station_->takeBackTransmitter();
}

QString RemoteAccess::statusText() const {
    // Only a listening station leaves the switch and has its clients counted.
    switch (state_) {
        case State::Off:
            return {};
        case State::Preparing:
        case State::Starting:
            return QStringLiteral("Remote...");
        case State::Listening:
            break;
    }
    const std::size_t count = station_->clients().size();
    return count == 1 ? QStringLiteral("Remote: 1 client") : QStringLiteral("Remote: %1 clients").arg(count);
}

QString RemoteAccess::statusDetail() const {
    if (!on()) {
        return {};
    }
    if (!isListening()) {
        // The URL is empty until the server listens, so the requested address stands in for it.
        return QStringLiteral("The remote station is starting on %1").arg(address_.text());
    }
    QString detail = QStringLiteral("Remote station at %1").arg(url_);
    if (address_.openToNetwork()) {
        detail += QStringLiteral(", open to the network: anyone with the passphrase can change the radio");
    }
    if (!fingerprint_.isEmpty()) {
        detail += QStringLiteral("\nCertificate SHA-256 %1").arg(fingerprint_);
    }
    if (!mediaWord_.isEmpty()) {
        detail += QStringLiteral("\nThe browsers' audio: %1").arg(mediaWord_);
    }
    return detail;
}

void RemoteAccess::listening(const ShareAddress& address, const QString& url) {
    // An answer that arrives after a stop, or during a newer preparation, must not switch the
    // station on.
    if (state_ != State::Starting) {
        return;
    }
    // The address the server reports replaces the requested one before keep() runs, so the
    // reported one is stored.
    address_ = address;
    url_ = url;
    state_ = State::Listening;
    // Saved only once the server listens, so an address that fails does not replace one that
    // worked.
    if (keepChoice_) {
        keep(true);
    }
    if (std::exchange(announce_, false)) {
        const QString where = fingerprint_.isEmpty()
                                  ? QStringLiteral("Remote station at %1\n").arg(url_)
                                  : QStringLiteral("Remote station at %1 (certificate SHA-256 %2)\n").arg(url_, fingerprint_);
        std::fputs(where.toLocal8Bit().constData(), stderr);
    }
    emit changed();
    // Taken out of the member before the call, so an outcome that opens the station again can set
    // a new one without losing it.
    if (const Outcome outcome = std::exchange(outcome_, {})) {
        outcome(std::nullopt);
    }
}

// The settings keep what they had. The box points to the window where the operator can choose again.
void RemoteAccess::failed(const QString& reason) {
    state_ = State::Off;
    url_.clear();
    fingerprint_.clear();
    emit changed();
    if (std::exchange(announce_, false)) {
        std::fputs((reason + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    }
    // A waiting caller gets the reason itself and no box is shown; the dialogs are for starts that
    // nobody waits on.
    if (const Outcome outcome = std::exchange(outcome_, {})) {
        outcome(reason);
    } else if (reason == kNoPassphrase) {
        // This text already says what to do, and advice to choose another address would mislead.
        dialogs_.message(reason, kTitle);
    } else {
        dialogs_.message(reason + QStringLiteral(" Choose another address or port in Radio > Remote station..."),
                         kTitle);
    }
}

void RemoteAccess::keep(bool enabled) {
    QSettings& settings = settings_.values();
    settings.setValue(kEnabledKey, enabled);
    // Switching off leaves the stored address in place for the next time.
    if (enabled) {
        settings.setValue(kAddressKey, address_.text());
    }
    // Written out, so the operator finds them in the file.
    if (!settings.contains(kMayTransmitKey)) {
        settings.setValue(kMayTransmitKey, false);
    }
    if (!settings.contains(kTransmitTimeoutKey)) {
        // transmitTimeout() supplies the default already brought within the limits, so the value
        // written is the one in force.
        settings.setValue(kTransmitTimeoutKey, static_cast<qlonglong>(transmitTimeout().count()));
    }
    settings_.save();
}

// The operator's file, or the self-made one, in the working folder when the name is relative.
QString RemoteAccess::certificateFile(const QString& key, const QString& own) const {
    const QString named = settings_.values().value(key).toString();
    const QDir folder = QFileInfo(settings_.fileName()).absoluteDir();
    // A relative name is taken from the settings file's folder, not from the process's current
    // one; an absolute name comes back unchanged.
    return folder.absoluteFilePath(named.isEmpty() ? own : named);
}
