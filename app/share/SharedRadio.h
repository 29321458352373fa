// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RigctlProtocol.h"
#include "radio/LinkEvents.h"
#include "radio/RadioRequest.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class LinkThread;

// The transmitter's keying for clients (DTR, as the voice keyer keys it). It lives on the interface
// thread, where the link's modem lines are set; the radio calls it there.
class ClientKeying : public QObject {
public:
    // kOk when `client` now holds the transmitter keyed, or the refusal.
    virtual int key(quint64 client, bool loopback) = 0;
    // Drops DTR at once when `client` holds it; nothing otherwise.
    virtual void release(quint64 client) = 0;
    // Whether `client` holds it still (the program may have taken it back); from any thread.
    virtual bool holds(quint64 client) const = 0;
};

// The radio as the clients of the server see it, on the server's thread. A read is answered from what
// the radio reported less than a second ago (the status poll, the panels' VFO and S-meter reads, the
// clients' own reads), otherwise from reading just that now (one VFO's frequency is FA; or FB;), which
// every read that needs no more than it asks for waits on instead of asking again. A change is the
// request the windows post for the same intent, served by the next pass; what it set is known from then
// until the next reading. The VFO a command addresses is the one it names, or the one in use as the last
// status tells it, so neither a read nor a set switches the radio's VFO. While the radio is not linked or
// does not answer, what needs it is refused at once. The answer comes through `done`, on this thread, at
// once or once the link has served the request.
class SharedRadio : public QObject {
public:
    struct Client {
        quint64 id = 0;
        bool loopback = true;
    };
    using Done = std::function<void(const rigctl::Answer&)>;

    // `report` is the link's state as the interface thread knows it now; it is followed from then on.
    SharedRadio(LinkThread& link, const Clock& clock, const LinkReport& report, ClientKeying* keying);
    ~SharedRadio() override;

    void serve(const rigctl::Request& request, const Client& client, Done done);
    // The client fell silent: DTR drops at once if it held it.
    void releasePtt(quint64 client);
    // The client is gone: DTR drops at once if it held it, and what it chose is forgotten.
    void clientGone(quint64 client);

private:
    template <typename T>
    struct Reading {
        T value;
        double at;
    };
    // What an answer comes to with what is known now: the answer, or what to read first, or the
    // change to ask of the link.
    // What an answer still needs read from the radio.
    using ClientNeeds = request::ReadNow;
    struct Step {
        std::optional<rigctl::Answer> answer;
        ClientNeeds needs;
        std::optional<RadioRequest> change;
        // Runs once the change was served: what the change made known, and what it made stale.
        std::function<void()> changed;
    };
    // How old a status may be for what is asked of it: what the radio shows (its mode, split, offset,
    // VFO) needs a fresh one; which VFO a frequency command addresses comes from the last one, which the
    // poll renews every second.
    enum class Age { Fresh, Known };
    class Inbox;
    // A read on the link's thread and the requests that wait on what it brings.
    struct Fetch {
        ClientNeeds needs;
        std::vector<std::function<void(bool served)>> waiting;
    };

    void attempt(const rigctl::Request& request, const Client& client, Done done, int round);
    void fetch(const rigctl::Request& request, const Client& client, Done done, const ClientNeeds& needs,
               int round);
    void change(const Step& step, Done done);
    void keyPtt(const Client& client, Done done);
    void unkeyPtt(const Client& client, Done done);
    // A value an answer needs: known, refused with a code, or not known yet (what is missing is then in
    // the step's needs).
    template <typename T>
    struct Value {
        std::optional<T> known;
        std::optional<int> refusal;
    };
    using Handler = Step (SharedRadio::*)(const rigctl::Request& request, const Client& client);
    // The step answered with `make(value)` once the value is known, or with its refusal.
    template <typename T, typename Make>
    static Step Answered(Step step, const std::optional<T>& known, std::optional<int> refusal, Make make);
    static Step AnswerOf(rigctl::Answer answer);

    // The answer or the change of a request, by its verb's row of the command table.
    Step evaluate(const rigctl::Request& request, const Client& client);
    // The changes.
    Step setFrequency(const rigctl::Request& request, const Client& client);
    Step setMode(const rigctl::Request& request, const Client& client);
    Step setVfo(const rigctl::Request& request, const Client& client);
    Step setSplitVfo(const rigctl::Request& request, const Client& client);
    Step setOffset(const rigctl::Request& request, const Client& client);
    // The reads.
    Step getFrequency(const rigctl::Request& request, const Client& client);
    Step getMode(const rigctl::Request& request, const Client& client);
    Step getVfo(const rigctl::Request& request, const Client& client);
    Step getSplitVfo(const rigctl::Request& request, const Client& client);
    Step getPtt(const rigctl::Request& request, const Client& client);
    Step getOffset(const rigctl::Request& request, const Client& client);
    Step getLevel(const rigctl::Request& request, const Client& client);
    Step getVfoInfo(const rigctl::Request& request, const Client& client);
    Step getPowerstat(const rigctl::Request& request, const Client& client);
    Step getModes(const rigctl::Request& request, const Client& client);
    Step vfoMode(const rigctl::Request& request, const Client& client);
    Step setPowerstat(const rigctl::Request& request, const Client& client);
    Step nothingLocked(const rigctl::Request& request, const Client& client);
    Step dumpState(const rigctl::Request& request, const Client& client);
    // A frequency that no reading can give (a memory that is not in use) is not available.
    Value<Frequency> frequency(std::optional<rigctl::Source> source, ClientNeeds& needs) const;
    // The mode in the client's words; a status without one is a protocol error.
    Value<std::string> modeWord(ClientNeeds& needs) const;

    void take(const RadioReading& taken);
    void statusRead(const cat::StatusFields& status, double at);
    void forgetReadings();

    // Each is empty, and what is missing added to `needs`, while it is not known fresh (or for `Known`,
    // while no status was taken since the link came up or the sources last changed).
    const cat::StatusFields* status(ClientNeeds& needs, Age age = Age::Fresh) const;
    std::optional<rigctl::Source> receiveSource(ClientNeeds& needs, Age age = Age::Fresh) const;
    std::optional<rigctl::Source> transmitSource(ClientNeeds& needs, Age age = Age::Fresh) const;
    std::optional<Frequency> frequencyOf(rigctl::Source source, ClientNeeds& needs) const;
    // The VFO the client's frequency commands address: the receive VFO, or in split the one it chose.
    std::optional<rigctl::Source> currentVfo(const Client& client, ClientNeeds& needs, Age age = Age::Fresh) const;
    // The VFO a frequency command addresses: the one it names, or the client's current VFO.
    std::optional<rigctl::Source> addressed(const rigctl::Request& request, const Client& client,
                                            ClientNeeds& needs) const;
    template <typename T>
    bool fresh(const std::optional<Reading<T>>& reading) const;

    LinkThread& link_;
    const Clock& clock_;
    ClientKeying* keying_;
    std::shared_ptr<Inbox> inbox_;
    std::map<quint64, Fetch> fetches_;  // in flight, by number
    quint64 lastFetch_ = 0;
    LinkState linkState_;
    std::optional<Reading<cat::StatusFields>> status_;
    std::array<std::optional<Reading<Frequency>>, 2> vfo_;
    std::optional<Reading<int>> sMeter_;
    // The sources as last seen or set: the status tells only the one in use.
    rigctl::Source receiving_ = rigctl::Source::VfoA;
    std::optional<rigctl::Source> transmitting_;
    std::optional<quint64> pttHolder_;
    // In split, the VFO each client chose: choosing the other VFO on the radio would end its split.
    std::map<quint64, rigctl::Source> chosen_;
};
