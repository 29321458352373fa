// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteStation.h"

#include "LinkStatusLine.h"
#include "config/ConfigRecord.h"
#include "config/Configuration.h"
#include "platform/Durations.h"
#include "radio/Overloaded.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"
#include "share/TransmitterHolder.h"

#include <QDateTime>

#include <algorithm>

namespace {

using Kind = TransmitterHolder::Kind;

// Shared by the timer that runs out and by setTransmitTimeout when a shorter limit has already
// passed.
const QString kTimedOut = QStringLiteral("PTT released: the transmit time-out has passed.");

// The S-meter is read this often while clients watch.
constexpr std::chrono::milliseconds kMeterInterval{500};

// The panels the page shows: both VFOs and the S-meter.
constexpr request::Panel kWatched[] = {request::Panel::VfoA, request::Panel::VfoB, request::Panel::Meter};

}  // namespace

// Keeps references to everything but the configured durations, so those objects must outlive the
// station; the destructor still uses the transmitter and the port. The transmit limit starts at
// the general default and holds until setTransmitTimeout changes it.
RemoteStation::RemoteStation(WebHub& hub, RadioModel& model, RequestPort& port,
                             TransmitterHolder& transmitter, const Configuration& configuration)
    : hub_(hub),
      model_(model),
      port_(port),
      transmitter_(transmitter),
      configuration_(configuration),
      transmitLimit_(CurrentDurations().transmitTimeout),
      linkSince_(QTime::currentTime()),
      linkState_(model.link().state) {
    connect(&hub, &WebHub::joined, this, &RemoteStation::joined);
    connect(&hub, &WebHub::left, this, &RemoteStation::left);
    connect(&hub, &WebHub::received, this, &RemoteStation::received);
    connect(&hub, &WebHub::receivedMedia, this, &RemoteStation::receivedMedia);
    connect(&transmitter, &TransmitterHolder::holderChanged, this, &RemoteStation::holderChanged);

    // Single shot: each of the two ends one PTT and must be started again for the next. Precise,
    // because Qt's default coarse timers may be off by about 5 percent.
    for (QTimer* timer : {&silence_, &timeout_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&silence_, &QTimer::timeout, this,
            [this] { dropPtt(QStringLiteral("PTT released: nothing came from this page for a while.")); });
    connect(&timeout_, &QTimer::timeout, this, [this] { dropPtt(kTimedOut); });
    meters_.setInterval(kMeterInterval);
    // Started and stopped by watch(), so no meter requests are posted while no client is
    // connected.
    connect(&meters_, &QTimer::timeout, this, [this] { port_.submit(request::ReadMeters{}); });

    connect(&model, &RadioModel::linkChanged, this, [this] {
        // linkChanged can come without a change of state. The time is taken anew only when the
        // state differs, so the text keeps telling since when the present state has lasted.
        if (model_.link().state != linkState_) {
            linkState_ = model_.link().state;
            linkSince_ = QTime::currentTime();
        }
        stateChanged();
    });
    connect(&model, &RadioModel::statusChanged, this, [this] {
        // Each status is folded in, even while nobody is connected, so the sources are up to date
        // when a client joins. The signal must come only when the model has a status, as it is
        // dereferenced unchecked.
        sources_ = remote::FollowSources(sources_, model_.status()->value);
        stateChanged();
    });
    connect(&model, &RadioModel::channelChanged, this, &RemoteStation::stateChanged);
    connect(&model, &RadioModel::vfoChanged, this, &RemoteStation::stateChanged);
    connect(&model, &RadioModel::filtersChanged, this, &RemoteStation::stateChanged);
    connect(&model, &RadioModel::sMeterChanged, this,
            [this] { sendAll(remote::MeterText(*model_.sMeter())); });
    connect(&model, &RadioModel::memoryListed, this, [this](int channel, const cat::MemoryReply& memory) {
        // Lists can be read for others than the remote clients; rows are collected only while a
        // client waits for one.
        if (!listFor_.empty()) {
            listed_.push_back({channel, memory.frequency, memory.mode,
                               ChannelComment(configuration_.Record(), channel).trimmed()});
        }
    });
    connect(&model, &RadioModel::memoryListEnded, this, [this](ListEnd end) {
        const QByteArray text = remote::MemoriesText(listed_);
        // The waiting clients are taken out before anything is sent, so a request made from here
        // on starts a new list. A list that broke off is sent as far as it got, followed by the
        // notice.
        for (const quint64 client : std::exchange(listFor_, {})) {
            hub_.send(client, text);
            if (end != ListEnd::Complete) {
                notice(client, QStringLiteral("The memory list was not read to its end."));
            }
        }
        listed_.clear();
    });
}

// The clients' PTT and the pass's reads for them end with the station.
RemoteStation::~RemoteStation() {
    // Disconnected first: the release below would otherwise call holderChanged, which sends to
    // clients and emits signals from an object being destroyed.
    disconnect(&transmitter_, nullptr, this, nullptr);
    if (ptt_) {
        transmitter_.release(Kind::Remote, *ptt_);
    }
    if (!clients_.empty()) {
        watch(false);
    }
}

// An empty optional equals no id, so with nobody in control or keyed the flags are false for all
// entries.
std::vector<RemoteClient> RemoteStation::clients() const {
    std::vector<RemoteClient> clients;
    for (const Client& each : clients_) {
        clients.push_back({each.client, control_ == each.client.id, ptt_ == each.client.id});
    }
    return clients;
}

void RemoteStation::grantControl(quint64 client) {
    if (find(client) == nullptr || control_ == client) {
        return;
    }
    // PTT belongs to the client in control, so another client's PTT ends before control moves. If
    // the client being given control holds PTT itself, it keeps it.
    if (ptt_ && ptt_ != client) {
        dropPtt(QStringLiteral("PTT released: the operator gave control to another client."));
    }
    control_ = client;
    sendClients();
}

void RemoteStation::takeBackTransmitter() {
    dropPtt(QStringLiteral("PTT released: the operator took the transmitter back."));
}

void RemoteStation::setMayTransmit(bool may) {
    if (may == mayTransmit_) {
        return;
    }
    // Set before the PTT is dropped, because dropping sends the client list, which carries this
    // flag.
    mayTransmit_ = may;
    if (!may) {
        dropPtt(QStringLiteral("PTT released: the operator no longer allows remote transmit."));
    }
    sendClients();
}

// A limit the client has already held PTT for lets it go at once.
void RemoteStation::setTransmitTimeout(std::chrono::milliseconds limit) {
    // Kept for the next keying even when nobody transmits now.
    transmitLimit_ = limit;
    if (!ptt_) {
        return;
    }
    // The new limit counts from the moment of keying, not from now. Held for 60 s, a limit of 180
    // s leaves 120 s; held for 200 s, it leaves -20 s and PTT is released.
    const std::chrono::milliseconds left = limit - std::chrono::milliseconds(keyedFor_.elapsed());
    if (left <= std::chrono::milliseconds(0)) {
        dropPtt(kTimedOut);
    } else {
        timeout_.start(left);
    }
}

// Null detaches the media. A new object knows nothing of the clients yet, so it is told at once
// what they want, and those watching the scope get its text.
void RemoteStation::setMedia(StationMedia* media) {
    media_ = media;
    mediaWanted();
    scopeChanged();
}

void RemoteStation::sendFrame(const QByteArray& frame, StationMedia::Kind kind) {
    // The lists are rebuilt by mediaWanted under the same lock, so frames may come from another
    // thread. That is also why this reads the two lists and not clients_, which has no lock.
    const std::lock_guard lock(wantMutex_);
    for (const quint64 client : kind == StationMedia::Kind::Audio ? wantAudio_ : wantScope_) {
        hub_.sendMedia(client, frame);
    }
}

void RemoteStation::scopeChanged() {
    if (media_ == nullptr) {
        return;
    }
    const QByteArray text = media_->scopeText();
    // Sent only to clients that asked for the scope; another gets the text when it turns the scope
    // on, in media().
    for (const Client& each : clients_) {
        if (each.scope) {
            hub_.send(each.client.id, text);
        }
    }
}

void RemoteStation::joined(const WebClient& client) {
    if (find(client.id) != nullptr) {
        return;
    }
    // Appended at the end, so clients_ stays in order of joining. left() relies on that when it
    // looks for the next client to have control.
    clients_.push_back({client});
    // Only the first client starts the panel reads; for later ones they are already running.
    if (clients_.size() == 1) {
        watch(true);
    }
    // The first to join while nobody has control gets it without asking.
    if (!control_) {
        control_ = client.id;
    }
    // The hello goes out first, so the page knows its own id before the state and the client list
    // reach it.
    hub_.send(client.id, remote::HelloText(client.id, client.name, mayTransmit_));
    // The newcomer gets the state; the others too when it changed since they were last sent it.
    const QByteArray state = stateText();
    for (const Client& each : clients_) {
        if (each.client.id == client.id || state != lastState_) {
            hub_.send(each.client.id, state);
        }
    }
    // Remembered so that a sendState already queued finds the same text and does not send it
    // again.
    lastState_ = state;
    if (model_.sMeter()) {
        hub_.send(client.id, remote::MeterText(*model_.sMeter()));
    }
    if (media_ != nullptr) {
        hub_.send(client.id, media_->scopeText());
    }
    mediaWanted();
    sendClients();
}

// Control passes to the earliest client still connected.
void RemoteStation::left(quint64 client) {
    const auto gone = std::find_if(clients_.begin(), clients_.end(),
                                   [client](const Client& each) { return each.client.id == client; });
    if (gone == clients_.end()) {
        return;
    }
    // Done while the client is still in the list and control_ still points to it. The reason is
    // empty, since the client it would be told to has gone.
    if (ptt_ == client) {
        dropPtt({});
    }
    clients_.erase(gone);
    // If this was the last one waiting for the memory list, the rows still to come are ignored.
    listFor_.erase(client);
    if (control_ == client) {
        // With clients 3, 5 and 8 joined in that order, control goes from 3 to 5 when 3 leaves.
        // With nobody left, it is empty and the next to join takes it.
        control_ = clients_.empty() ? std::nullopt : std::optional<quint64>(clients_.front().client.id);
    }
    if (clients_.empty()) {
        watch(false);
    }
    mediaWanted();
    sendClients();
}

// A message that cannot be read is refused whole, and the client stays.
void RemoteStation::received(quint64 client, const QByteArray& json) {
    const Client* from = find(client);
    if (from == nullptr) {
        return;
    }
    // Counted before the message is read: even one that is refused shows that the page is still
    // there.
    signOfLife(client);
    const auto read = remote::ReadClientMessage(json);
    if (const QString* wrong = std::get_if<QString>(&read)) {
        notice(client, *wrong);
        return;
    }
    serve(*from, std::get<remote::ClientMessage>(read));
}

void RemoteStation::receivedMedia(quint64 client, const QByteArray& frame) {
    if (find(client) == nullptr) {
        return;
    }
    signOfLife(client);
    const auto read = remote::ReadMicrophoneFrame(frame);
    if (const QString* wrong = std::get_if<QString>(&read)) {
        notice(client, *wrong);
        return;
    }
    // Sound from a client without PTT is dropped without a notice, as packets may still be on
    // their way when PTT ends. The frame was checked and counted as a sign of life all the same.
    if (ptt_ == client && media_ != nullptr) {
        const auto& microphone = std::get<remote::MicrophoneFrame>(read);
        media_->microphone(microphone.packet, microphone.samples);
    }
}

void RemoteStation::serve(const Client& client, const remote::ClientMessage& message) {
    const quint64 id = client.client.id;
    // Messages that change the radio share one gate in change(), for control and for the link; the
    // others are dealt with below, each under its own rules.
    if (remote::ChangesRadio(message)) {
        change(client, message);
        return;
    }
    std::visit(Overloaded{
                   [&](const remote::Ptt& m) { ptt(client, m.on); },
                   [&](const remote::Media& m) { media(*find(id), m); },
                   [&](const remote::Ping& m) {
                       hub_.send(id, remote::PongText(m.clientMs, static_cast<double>(
                                                                      QDateTime::currentMSecsSinceEpoch())));
                   },
                   [&](const remote::ListMemories&) { listMemories(id); },
                   [&](const remote::TakeControl&) {
                       // Control can be taken only when it is free. A client that already has it
                       // gets no answer, and one that asks while another has it is told who that
                       // is.
                       if (!control_) {
                           control_ = id;
                           sendClients();
                       } else if (control_ != id) {
                           notice(id, controlText());
                       }
                   },
                   [](const auto&) {},
               },
               message);
}

// The request a panel posts for the same intent; the panels take no edits while the radio is not
// linked, and neither do the clients, so nothing waits to be sent minutes later.
void RemoteStation::change(const Client& client, const remote::ClientMessage& message) {
    const quint64 id = client.client.id;
    // Control is checked before the link, so a client without it learns that first.
    if (control_ != id) {
        notice(id, controlText());
        return;
    }
    if (!model_.takesEdits()) {
        notice(id,
               QStringLiteral("The radio is not linked: %1.").arg(LinkStateText(model_.link(), linkSince_)));
        return;
    }
    std::visit(Overloaded{
                   [&](const remote::Tune& m) {
                       (m.vfo == cat::Vfo::A ? asked_.vfoA : asked_.vfoB) =
                           remote::Asked<Frequency>{port_.submit(request::SetFrequency{m.vfo, m.hz}), m.hz};
                   },
                   [&](const remote::Mode& m) {
                       // submit() returns the request's number. It is kept with the value so that
                       // StateText shows what was asked until a reading has applied that request.
                       // Only the VFOs and the mode are held this way; the other settings show the
                       // last reading.
                       asked_.mode = remote::Asked<cat::Mode>{port_.submit(request::SetMode{m.mode}), m.mode};
                   },
                   [&](const remote::Filters& m) { port_.submit(request::SendFilters{m.setting}); },
                   [&](const remote::Rit& m) { port_.submit(request::SetRit{m.on}); },
                   [&](const remote::Xit& m) { port_.submit(request::SetXit{m.on}); },
                   [&](const remote::Offset& m) { port_.submit(request::SetOffset{m.hz}); },
                   [&](const remote::Receive& m) { port_.submit(request::SelectReceive{m.source}); },
                   [&](const remote::Transmit& m) { port_.submit(request::SelectTransmit{m.source}); },
                   // A recall listens to the channel, and transmits on it, as its button on the radio does.
                   [&](const remote::Recall& m) {
                       port_.submit(request::SelectChannel{m.channel});
                       port_.submit(request::SelectReceive{cat::Source::Memory});
                   },
                   [&](const remote::ScopeClick& m) {
                       // An empty outcome means there is nothing to tell. Any text, from the scope
                       // or for its absence, goes to the client that clicked.
                       const QString outcome = media_ != nullptr
                                                   ? media_->scopeClick(m.audio)
                                                   : QStringLiteral("The band scope is not running.");
                       if (!outcome.isEmpty()) {
                           notice(id, outcome);
                       }
                   },
                   [](const auto&) {},
               },
               message);
}

void RemoteStation::ptt(const Client& client, bool on) {
    const quint64 id = client.client.id;
    // Letting go counts only from the client that holds PTT, so a stray "off" from another page
    // does not end a transmission.
    if (!on) {
        if (ptt_ == id) {
            dropPtt({});
        }
        return;
    }
    // A repeated "on" does not restart the transmit limit, so a page cannot stretch its
    // transmission by asking again.
    if (ptt_ == id) {
        return;
    }
    if (!mayTransmit_) {
        notice(id, QStringLiteral("Remote transmit is off: the operator has not allowed it."));
        return;
    }
    if (control_ != id) {
        notice(id, controlText());
        return;
    }
    // Asked last, once the station's own conditions are met, because a success keys the
    // transmitter at once.
    const TransmitterHolder::Outcome outcome = transmitter_.key({Kind::Remote, id, words(client.client)});
    switch (outcome.result) {
        case TransmitterHolder::Result::Keyed:
            break;
        case TransmitterHolder::Result::HeldByAnother:
            notice(id, QStringLiteral("The transmitter is held by %1.").arg(transmitter_.holderText()));
            return;
        case TransmitterHolder::Result::MessagePlaying:
            notice(id, QStringLiteral("The program is sending a voice message."));
            return;
        case TransmitterHolder::Result::CannotKey:
            notice(id, QStringLiteral("The transmitter cannot be keyed: %1.").arg(outcome.why));
            return;
    }
    // Set only after keying succeeded. A holderChanged raised during key() finds no PTT here and
    // returns.
    ptt_ = id;
    keyedFor_.start();
    // Two limits run side by side: silence_ starts again with whatever this client sends, while
    // timeout_ runs from keying and is moved only by a new limit.
    silence_.start(CurrentDurations().remoteSilence);
    timeout_.start(transmitLimit_);
    sendClients();
    emit transmitterChanged();
}

void RemoteStation::media(Client& client, const remote::Media& wanted) {
    const bool scopeBefore = client.scope;
    client.audio = wanted.audio;
    client.scope = wanted.scope;
    // The scope text is sent only on the change from off to on; a page that repeats its wish gets
    // no second copy.
    if (wanted.scope && !scopeBefore && media_ != nullptr) {
        hub_.send(client.client.id, media_->scopeText());
    }
    mediaWanted();
}

// One list at a time; a client that asks while it runs gets the same list.
void RemoteStation::listMemories(quint64 client) {
    if (!model_.takesEdits()) {
        notice(client,
               QStringLiteral("The radio is not linked: %1.").arg(LinkStateText(model_.link(), linkSince_)));
        return;
    }
    // Taken before the insert, which would make the list non-empty and hide that a read has to be
    // started.
    const bool running = !listFor_.empty();
    listFor_.insert(client);
    if (!running) {
        listed_.clear();
        port_.submit(request::ListMemories{});
    }
}

void RemoteStation::dropPtt(const QString& why) {
    if (!ptt_) {
        return;
    }
    // The reason is left in a member because the release may come back through holderChanged,
    // which clears the PTT and tells the client. An empty reason tells it nothing.
    dropWhy_ = why;
    releasing_ = true;
    transmitter_.release(Kind::Remote, *ptt_);
    releasing_ = false;
    // The holder no longer held it (a voice message took it meanwhile): nothing to let go there.
    holderChanged();
}

// Whoever let it go: this station, a voice message keyed, the operator.
void RemoteStation::holderChanged() {
    // Also called when others take or release the transmitter; as long as this station's client
    // still holds it, there is nothing to do.
    if (!ptt_ || transmitter_.holds(Kind::Remote, *ptt_)) {
        return;
    }
    // PTT is cleared before anything is sent or emitted, so a nested call returns at the top and
    // the client is told once.
    const quint64 held = *std::exchange(ptt_, std::nullopt);
    silence_.stop();
    timeout_.stop();
    const QString why = std::exchange(dropWhy_, {});
    const bool released = releasing_;  // by this station, not taken by the program
    if (!why.isEmpty()) {
        notice(held, why);
    } else if (!released) {
        // Reached when there is no reason and the station did not let go itself. A page that
        // released its own PTT gets no notice.
        notice(held, QStringLiteral("PTT released: the program took the transmitter back."));
    }
    sendClients();
    emit transmitterChanged();
}

void RemoteStation::signOfLife(quint64 client) {
    // Only the client that is transmitting matters here: messages from the others do not keep its
    // PTT alive.
    if (ptt_ == client) {
        silence_.start(CurrentDurations().remoteSilence);
    }
}

// Called with true for the first client and with false after the last. The panels are marked as
// shown to a remote viewer, and the first readings are asked for at once so that the page need not
// wait for the next pass.
void RemoteStation::watch(bool on) {
    for (const request::Panel panel : kWatched) {
        port_.submit(request::PanelShown{panel, on, request::Viewer::Remote});
    }
    if (on) {
        port_.submit(request::ReadVfo{cat::Vfo::A});
        port_.submit(request::ReadVfo{cat::Vfo::B});
        port_.submit(request::ReadFilters{});
        port_.submit(request::ReadMeters{});
        meters_.start();
    } else {
        meters_.stop();
    }
}

// Sent once the turn's other changes are in: a pass reports several readings at once.
void RemoteStation::stateChanged() {
    if (statePending_ || clients_.empty()) {
        return;
    }
    // The flag lets one send wait at a time: if a frequency, the mode and the filters change in
    // one turn, three calls lead to one message. A queued call is dropped by Qt if the station is
    // destroyed first.
    statePending_ = true;
    QMetaObject::invokeMethod(this, &RemoteStation::sendState, Qt::QueuedConnection);
}

void RemoteStation::sendState() {
    // Cleared before the text is built, so a change from here on queues a new send.
    statePending_ = false;
    QByteArray state = stateText();
    if (state != lastState_) {
        lastState_ = std::move(state);
        sendAll(lastState_);
    }
}

QByteArray RemoteStation::stateText() const {
    return remote::StateText(model_, LinkStateText(model_.link(), linkSince_), sources_, asked_);
}

void RemoteStation::sendClients() {
    std::vector<remote::ClientEntry> entries;
    for (const Client& each : clients_) {
        entries.push_back({each.client.id, each.client.name, each.client.from.address.toString(),
                           control_ == each.client.id, ptt_ == each.client.id});
    }
    // The wire list and the signal go out together, so the pages and the program's own windows
    // hear of the same change.
    sendAll(remote::ClientsText(entries, control_, ptt_, mayTransmit_));
    emit clientsChanged();
}

void RemoteStation::sendAll(const QByteArray& json) {
    for (const Client& each : clients_) {
        hub_.send(each.client.id, json);
    }
}

void RemoteStation::notice(quint64 client, const QString& text) {
    hub_.send(client, remote::NoticeText(text));
}

void RemoteStation::mediaWanted() {
    bool audio = false;
    bool scope = false;
    {
        // The lock covers only the rebuilding of the two lists. It is released before want() is
        // called, so media that waits there for a thread busy in sendFrame cannot deadlock with
        // this one.
        const std::lock_guard lock(wantMutex_);
        wantAudio_.clear();
        wantScope_.clear();
        for (const Client& each : clients_) {
            if (each.audio) {
                wantAudio_.push_back(each.client.id);
            }
            if (each.scope) {
                wantScope_.push_back(each.client.id);
            }
        }
        audio = !wantAudio_.empty();
        scope = !wantScope_.empty();
    }
    if (media_ != nullptr) {
        // Told whether at least one client wants each kind, not how many, so unwanted audio or
        // scope rows need not be produced.
        media_->want(audio, scope);
    }
}

// The pointer leads into clients_ and holds only until a client joins or leaves. Null means the id
// is not, or no longer, connected.
RemoteStation::Client* RemoteStation::find(quint64 client) {
    const auto found = std::find_if(clients_.begin(), clients_.end(),
                                    [client](const Client& each) { return each.client.id == client; });
    return found != clients_.end() ? &*found : nullptr;
}

const RemoteStation::Client* RemoteStation::find(quint64 client) const {
    // Casting const away is sound because the other overload changes nothing, and the result is
    // const again.
    return const_cast<RemoteStation*>(this)->find(client);
}

// Names the client for the transmitter's holder, in a form that shows it is remote. A client
// without a name is known by its address alone.
QString RemoteStation::words(const WebClient& client) const {
    const QString from = client.from.address.toString();
    return client.name.isEmpty() ? QStringLiteral("remote client at %1").arg(from)
                                 : QStringLiteral("%1 (%2), remote").arg(client.name, from);
}

QString RemoteStation::controlText() const {
    // Covers both free control and an id no longer in the list, so the text below can rely on a
    // client being there.
    const Client* holder = control_ ? find(*control_) : nullptr;
    if (holder == nullptr) {
        return QStringLiteral("Nobody has control: ask for it first.");
    }
    const QString name = holder->client.name.isEmpty() ? QStringLiteral("A client") : holder->client.name;
    return QStringLiteral("%1 (%2) has control: only that client can change the radio.")
        .arg(name, holder->client.from.address.toString());
}
