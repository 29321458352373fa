// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedRadio.h"

#include "platform/Clock.h"
#include "radio/LinkThread.h"

#include <mutex>
#include <string>

using rigctl::Answer;
using rigctl::Request;
using rigctl::Source;
using rigctl::Verb;

namespace {

// A reading answers for this long; after it, the radio is asked again.
constexpr double kFreshSeconds = 1.0;
// Rounds of reading before an answer gives up: the status first, then a VFO it names.
constexpr int kRounds = 3;
// What rigctld answers when its radio does not: "Communication timed out".
constexpr int kRadioSilent = rigctl::kTimedOut;

Answer Values(std::vector<std::string> values) {
    return {rigctl::kOk, std::move(values)};
}

Answer Refusal(int code) {
    return {code, {}};
}

Source OtherVfo(Source source) {
    return source == Source::VfoA ? Source::VfoB : Source::VfoA;
}

std::string Flag(bool on) {
    return on ? "1" : "0";
}

bool Any(const request::ReadNow& needs) {
    return needs.status || needs.vfoA || needs.vfoB || needs.sMeter;
}

// Whether `given` holds everything `needs` holds.
bool Covers(const request::ReadNow& given, const request::ReadNow& needs) {
    return (!needs.status || given.status) && (!needs.vfoA || given.vfoA) && (!needs.vfoB || given.vfoB) &&
           (!needs.sMeter || given.sMeter);
}

// Whether something read is still needed: its answer did not come.
bool StillNeeded(const request::ReadNow& read, const request::ReadNow& needs) {
    return (read.status && needs.status) || (read.vfoA && needs.vfoA) || (read.vfoB && needs.vfoB) ||
           (read.sMeter && needs.sMeter);
}

}  // namespace

// Brings what the link's thread and the interface thread did for a client back to this thread, unless
// the radio is gone by then.
class SharedRadio::Inbox {
public:
    explicit Inbox(QObject* target) : target_(target) {}

    template <typename Call>
    void deliver(Call call) {
        // The lock spans the test and the post, so the target can't be destroyed between them. A
        // call already queued when the target dies is discarded by Qt with it, which is why
        // delivered calls may use `this`.
        const std::lock_guard lock(mutex_);
        if (target_ != nullptr) {
            QMetaObject::invokeMethod(target_, std::move(call), Qt::QueuedConnection);
        }
    }
    void close() {
        const std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* target_;
};

SharedRadio::SharedRadio(LinkThread& link, const Clock& clock, const LinkReport& report, ClientKeying* keying)
    : link_(link),
      clock_(clock),
      keying_(keying),
      inbox_(std::make_shared<Inbox>(this)),
      linkState_(report.state) {
    connect(&link, &LinkThread::reading, this, &SharedRadio::take);
}

// What the radio reported, stamped with when it came here.
void SharedRadio::take(const RadioReading& taken) {
    const double at = clock_.seconds();
    if (const auto* status = std::get_if<reading::Status>(&taken.value)) {
        statusRead(status->status, at);
    } else if (const auto* vfo = std::get_if<reading::Vfo>(&taken.value)) {
        vfo_[vfo->vfo == cat::Vfo::A ? 0 : 1] = Reading<Frequency>{vfo->hz, at};
    } else if (const auto* meters = std::get_if<reading::Meters>(&taken.value); meters != nullptr && meters->sMeter) {
        sMeter_ = Reading<int>{*meters->sMeter, at};
    } else if (const auto* link = std::get_if<reading::Link>(&taken.value)) {
        linkState_ = link->report.state;
        if (!TakesEdits(linkState_)) {
            forgetReadings();
        }
    }
}

SharedRadio::~SharedRadio() {
    // Closed first, so that nothing the other threads finish from here on is delivered to this
    // object.
    inbox_->close();
    if (pttHolder_) {
        releasePtt(*pttHolder_);
    }
}

void SharedRadio::serve(const Request& request, const Client& client, Done done) {
    // PTT is dealt with before the link state is looked at, so an unkey is carried out with the
    // link down too.
    if (request.verb == Verb::SetPtt && !request.on) {
        unkeyPtt(client, std::move(done));
        return;
    }
    if (request.verb == Verb::SetPtt) {
        keyPtt(client, std::move(done));
        return;
    }
    attempt(request, client, std::move(done), 0);
}

// While the radio does not answer, what needs it is refused at once: waiting for its time-outs would
// hold the client past its own, and a late answer would then be read as the next command's.
void SharedRadio::attempt(const Request& request, const Client& client, Done done, int round) {
    const Step step = evaluate(request, client);
    if (step.answer) {
        done(*step.answer);
    } else if (linkState_ != LinkState::Linked) {
        done(Refusal(kRadioSilent));
    } else if (step.change) {
        change(step, std::move(done));
    } else if (round >= kRounds) {
        done(Refusal(kRadioSilent));
    } else {
        fetch(request, client, std::move(done), step.needs, round);
    }
}

// Many clients asking at once while nothing is fresh (a burst of connections, loggers polling together)
// wait on one read instead of queueing an exchange each at the line's pace. The readings come as the
// link reports them, before the link says the read is done; what was asked and is still not fresh did
// not come.
void SharedRadio::fetch(const Request& request, const Client& client, Done done, const ClientNeeds& needs,
                        int round) {
    auto then = [this, request, client, done = std::move(done), needs, round](bool served) {
        const Step step = served ? evaluate(request, client) : Step{};
        if (!served || (!step.answer && !step.change && StillNeeded(needs, step.needs))) {
            done(Refusal(kRadioSilent));
            return;
        }
        attempt(request, client, done, round + 1);
    };
    const auto last = fetches_.find(lastFetch_);
    if (last != fetches_.end() && Covers(last->second.needs, needs)) {
        last->second.waiting.push_back(std::move(then));
        return;
    }
    const quint64 number = ++lastFetch_;
    fetches_[number] = Fetch{needs, {std::move(then)}};
    link_.submit(needs, [inbox = inbox_, this, number](bool served) {
        inbox->deliver([this, served, number] {
            const Fetch landed = std::move(fetches_.extract(number).mapped());
            for (const auto& waiting : landed.waiting) {
                waiting(served);
            }
        });
    });
}

// One exchange: the change is sent and answered, and what it changed is known from it until the next
// reading confirms it. The readings the pass took came before this, in the order the link took them.
// A change that was not served leaves nothing known.
void SharedRadio::change(const Step& step, Done done) {
    link_.submit(*step.change,
                 [this, inbox = inbox_, changed = step.changed, done = std::move(done)](bool served) {
                     inbox->deliver([this, served, changed, done] {
                         if (served) {
                             changed();
                         } else {
                             forgetReadings();
                         }
                         done(Refusal(served ? rigctl::kOk : kRadioSilent));
                     });
                 });
}

// Keying waits for the interface thread, where the modem lines and the voice keyer are.
void SharedRadio::keyPtt(const Client& client, Done done) {
    if (keying_ == nullptr) {
        done(Refusal(rigctl::kNotAvailable));
        return;
    }
    QMetaObject::invokeMethod(keying_,
                              [this, keying = keying_, inbox = inbox_, client, done = std::move(done)] {
                                  const int code = keying->key(client.id, client.loopback);
                                  inbox->deliver([this, code, client, done] {
                                      if (code == rigctl::kOk) {
                                          pttHolder_ = client.id;
                                      }
                                      done(Refusal(code));
                                  });
                              });
}

// Answered once DTR is down.
void SharedRadio::unkeyPtt(const Client& client, Done done) {
    // An unkey from a client that isn't the holder leaves the holder recorded, though release is
    // still called with that client's id.
    if (pttHolder_ == client.id) {
        pttHolder_.reset();
    }
    // With no keying object nothing was keyed through here, so letting go succeeds where keying is
    // refused.
    if (keying_ == nullptr) {
        done(Refusal(rigctl::kOk));
        return;
    }
    QMetaObject::invokeMethod(keying_, [keying = keying_, inbox = inbox_, client, done = std::move(done)] {
        keying->release(client.id);
        inbox->deliver([done] { done(Refusal(rigctl::kOk)); });
    });
}

void SharedRadio::clientGone(quint64 client) {
    chosen_.erase(client);
    releasePtt(client);
}

// Reports no outcome, unlike unkeyPtt. The release is posted even when the client isn't the
// recorded holder, because its key() may be queued or have run before pttHolder_ is set.
void SharedRadio::releasePtt(quint64 client) {
    if (pttHolder_ == client) {
        pttHolder_.reset();
    }
    if (keying_ != nullptr) {
        QMetaObject::invokeMethod(keying_, [keying = keying_, client] { keying->release(client); });
    }
}

// The command table's rows: each verb a client may send, with what it comes to. PTT is keyed beside it,
// on the interface thread.
SharedRadio::Step SharedRadio::evaluate(const Request& request, const Client& client) {
    static const std::map<Verb, Handler> kHandlers = {
        {Verb::SetFreq, &SharedRadio::setFrequency},
        {Verb::SetSplitFreq, &SharedRadio::setFrequency},
        {Verb::SetMode, &SharedRadio::setMode},
        {Verb::SetSplitMode, &SharedRadio::setMode},  // the radio has one mode for receiving and transmitting
        {Verb::SetVfo, &SharedRadio::setVfo},
        {Verb::SetSplitVfo, &SharedRadio::setSplitVfo},
        {Verb::SetRit, &SharedRadio::setOffset},
        {Verb::SetXit, &SharedRadio::setOffset},
        {Verb::GetFreq, &SharedRadio::getFrequency},
        {Verb::GetSplitFreq, &SharedRadio::getFrequency},
        {Verb::GetMode, &SharedRadio::getMode},
        {Verb::GetSplitMode, &SharedRadio::getMode},
        {Verb::GetVfo, &SharedRadio::getVfo},
        {Verb::GetSplitVfo, &SharedRadio::getSplitVfo},
        {Verb::GetPtt, &SharedRadio::getPtt},
        {Verb::GetRit, &SharedRadio::getOffset},
        {Verb::GetXit, &SharedRadio::getOffset},
        {Verb::GetLevel, &SharedRadio::getLevel},
        {Verb::GetVfoInfo, &SharedRadio::getVfoInfo},
        {Verb::GetPowerstat, &SharedRadio::getPowerstat},
        {Verb::SetPowerstat, &SharedRadio::setPowerstat},
        {Verb::GetModes, &SharedRadio::getModes},
        {Verb::ChkVfo, &SharedRadio::vfoMode},
        {Verb::GetLockMode, &SharedRadio::nothingLocked},  // asked before each mode change
        {Verb::DumpState, &SharedRadio::dumpState},
    };
    const auto row = kHandlers.find(request.verb);
    if (row == kHandlers.end()) {
        Step step;
        step.answer = Refusal(rigctl::kNotImplemented);
        return step;
    }
    return (this->*row->second)(request, client);
}

template <typename T, typename Make>
SharedRadio::Step SharedRadio::Answered(Step step, const std::optional<T>& known, std::optional<int> refusal,
                                        Make make) {
    if (refusal) {
        step.answer = Refusal(*refusal);
    } else if (known) {
        step.answer = make(*known);
    }
    return step;
}

SharedRadio::Step SharedRadio::AnswerOf(rigctl::Answer answer) {
    Step step;
    step.answer = std::move(answer);
    return step;
}

// A frequency goes to the VFO the command names or else the one in use (or, for the split frequency, the
// transmit VFO), as the last status tells it: no status is read first. A memory takes none.
SharedRadio::Step SharedRadio::setFrequency(const Request& request, const Client& client) {
    Step step;
    const std::optional<Source> vfo = request.verb == Verb::SetFreq ? addressed(request, client, step.needs)
                                                                    : transmitSource(step.needs, Age::Known);
    if (vfo == Source::Memory) {
        step.answer = Refusal(rigctl::kNotAvailable);
    } else if (vfo) {
        const std::size_t index = *vfo == Source::VfoA ? 0 : 1;
        const Frequency hz = request.frequency;
        step.change = request::SetFrequency{index == 0 ? cat::Vfo::A : cat::Vfo::B, hz};
        step.changed = [this, index, hz] { vfo_[index] = Reading<Frequency>{hz, clock_.seconds()}; };
    }
    return step;
}

SharedRadio::Step SharedRadio::setMode(const Request& request, const Client&) {
    Step step;
    step.change = request::SetMode{request.mode};
    step.changed = [this, mode = request.mode] {
        if (status_) {
            status_->value.mode = mode;
        }
    };
    return step;
}

// Simplex, the radio receives and transmits on the VFO chosen, as the RX/TX window's receive buttons
// have it. In split the radio stays as it is: the client's frequency commands address the VFO it chose
// (Hamlib clients choose the transmit VFO to read it, and then the receive VFO again).
SharedRadio::Step SharedRadio::setVfo(const Request& request, const Client& client) {
    Step step;
    if (!request.vfo) {
        step.answer = Refusal(rigctl::kOk);
        return step;
    }
    const Source vfo = *request.vfo;
    const std::optional<Source> rx = receiveSource(step.needs);
    const std::optional<Source> tx = transmitSource(step.needs);
    if (!rx || !tx) {
        return step;
    }
    if (*rx != *tx) {
        if (vfo == *rx) {
            chosen_.erase(client.id);
        } else {
            chosen_[client.id] = vfo;
        }
        step.answer = Refusal(rigctl::kOk);
        return step;
    }
    step.change = request::SelectReceive{vfo};
    step.changed = [this, vfo, id = client.id] {
        chosen_.erase(id);
        receiving_ = vfo;
        transmitting_ = vfo;
        status_.reset();
    };
    return step;
}

SharedRadio::Step SharedRadio::setSplitVfo(const Request& request, const Client&) {
    Step step;
    const std::optional<Source> rx = receiveSource(step.needs);
    if (!rx) {
        return step;
    }
    const Source transmit = request.on ? request.vfo.value_or(OtherVfo(*rx)) : *rx;
    step.change = request::SelectTransmit{transmit};
    step.changed = [this, transmit] {
        transmitting_ = transmit;
        status_.reset();
    };
    return step;
}

// RIT and XIT share the radio's one offset, stepped from where it will stand.
SharedRadio::Step SharedRadio::setOffset(const Request& request, const Client&) {
    Step step;
    step.change = request::SetOffset{request.offset};
    step.changed = [this] { status_.reset(); };
    return step;
}

// One frequency is one VFO's read (FA; or FB;), never the whole status.
SharedRadio::Step SharedRadio::getFrequency(const Request& request, const Client& client) {
    Step step;
    const std::optional<Source> source = request.verb == Verb::GetFreq ? addressed(request, client, step.needs)
                                                                       : transmitSource(step.needs, Age::Known);
    const Value<Frequency> hz = frequency(source, step.needs);
    return Answered(step, hz.known, hz.refusal, [](Frequency value) { return Values({std::to_string(value)}); });
}

SharedRadio::Step SharedRadio::getMode(const Request&, const Client&) {
    Step step;
    const Value<std::string> word = modeWord(step.needs);
    return Answered(step, word.known, word.refusal, [](const std::string& value) { return Values({value, "0"}); });
}

SharedRadio::Step SharedRadio::getVfo(const Request&, const Client& client) {
    Step step;
    return Answered(step, currentVfo(client, step.needs), std::nullopt,
                    [](Source vfo) { return Values({std::string(rigctl::SourceToken(vfo))}); });
}

SharedRadio::Step SharedRadio::getSplitVfo(const Request&, const Client&) {
    Step step;
    const std::optional<Source> rx = receiveSource(step.needs);
    const std::optional<Source> tx = transmitSource(step.needs);
    if (rx && tx) {
        step.answer = Values({Flag(*rx != *tx), std::string(rigctl::SourceToken(*tx))});
    }
    return step;
}

// A client's own PTT is known here, while the program has not taken it back; the radio's
// transmitting, from its status.
SharedRadio::Step SharedRadio::getPtt(const Request&, const Client&) {
    if (pttHolder_ && keying_ != nullptr && keying_->holds(*pttHolder_)) {
        return AnswerOf(Values({"1"}));
    }
    Step step;
    if (const cat::StatusFields* status = this->status(step.needs)) {
        step.answer = Values({Flag(status->transmitting == true)});
    }
    return step;
}

SharedRadio::Step SharedRadio::getOffset(const Request&, const Client&) {
    Step step;
    if (const cat::StatusFields* status = this->status(step.needs)) {
        step.answer = Values({std::to_string(status->offset)});
    }
    return step;
}

SharedRadio::Step SharedRadio::getLevel(const Request& request, const Client&) {
    if (request.levelList) {
        return AnswerOf(Values({"STRENGTH "}));
    }
    if (fresh(sMeter_)) {
        return AnswerOf(Values({std::to_string(rigctl::StrengthFromSMeter(sMeter_->value))}));
    }
    Step step;
    step.needs.sMeter = true;
    return step;
}

SharedRadio::Step SharedRadio::getVfoInfo(const Request& request, const Client& client) {
    Step step;
    const std::optional<Source> vfo = request.vfo ? request.vfo : currentVfo(client, step.needs);
    const Value<Frequency> hz = frequency(vfo, step.needs);
    const Value<std::string> word = modeWord(step.needs);
    const std::optional<Source> rx = receiveSource(step.needs);
    const std::optional<Source> tx = transmitSource(step.needs);
    if (hz.refusal || word.refusal) {
        step.answer = Refusal(hz.refusal.value_or(*word.refusal));
    } else if (hz.known && word.known && rx && tx) {
        step.answer = Values({std::to_string(*hz.known), *word.known, "0", Flag(*rx != *tx), "0"});
    }
    return step;
}

SharedRadio::Step SharedRadio::getPowerstat(const Request&, const Client&) {
    return AnswerOf(Values({Flag(linkState_ == LinkState::Linked)}));
}

SharedRadio::Step SharedRadio::setPowerstat(const Request&, const Client&) {
    return AnswerOf(Refusal(rigctl::kNotAvailable));
}

SharedRadio::Step SharedRadio::getModes(const Request&, const Client&) {
    return AnswerOf(Values(rigctl::Modes()));
}

// Clients name the VFO each command addresses, so none has to switch the radio's VFO to reach the other.
SharedRadio::Step SharedRadio::vfoMode(const Request&, const Client&) {
    return AnswerOf(Values({"1"}));
}

// Nothing is locked: clients may change the VFO and the mode.
SharedRadio::Step SharedRadio::nothingLocked(const Request&, const Client&) {
    return AnswerOf(Values({"0"}));
}

SharedRadio::Step SharedRadio::dumpState(const Request&, const Client&) {
    std::vector<std::string> lines;
    const std::string text = rigctl::DumpState();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return AnswerOf(Values(std::move(lines)));
}

SharedRadio::Value<Frequency> SharedRadio::frequency(std::optional<Source> source, ClientNeeds& needs) const {
    if (!source) {
        return {};
    }
    const std::optional<Frequency> hz = frequencyOf(*source, needs);
    if (!hz && !Any(needs)) {
        return {std::nullopt, rigctl::kNotAvailable};
    }
    return {hz, std::nullopt};
}

SharedRadio::Value<std::string> SharedRadio::modeWord(ClientNeeds& needs) const {
    const cat::StatusFields* status = this->status(needs);
    if (status == nullptr) {
        return {};
    }
    if (!status->mode) {
        return {std::nullopt, rigctl::kProtocolError};
    }
    return {std::string(cat::EntryOf(*status->mode).network), std::nullopt};
}

// The status names the source in use and its frequency: the receive source while receiving, the
// transmit source while transmitting.
void SharedRadio::statusRead(const cat::StatusFields& status, double at) {
    status_ = Reading<cat::StatusFields>{status, at};
    const std::optional<Source> inUse = status.source;
    if (!inUse) {
        return;
    }
    if (status.transmitting == true) {
        transmitting_ = inUse;
    } else {
        receiving_ = *inUse;
        if (status.split == false) {
            transmitting_ = inUse;
        }
    }
    if (*inUse != Source::Memory && status.frequency) {
        vfo_[*inUse == Source::VfoA ? 0 : 1] = Reading<Frequency>{*status.frequency, at};
    }
}

void SharedRadio::forgetReadings() {
    // receiving_ and transmitting_ stay, as the next status may not give both back; the S meter
    // reading stays too and runs out by its age.
    status_.reset();
    vfo_ = {};
}

template <typename T>
bool SharedRadio::fresh(const std::optional<Reading<T>>& reading) const {
    return reading && clock_.seconds() - reading->at < kFreshSeconds;
}

const cat::StatusFields* SharedRadio::status(ClientNeeds& needs, Age age) const {
    if (age == Age::Known ? !status_ : !fresh(status_)) {
        needs.status = true;
        return nullptr;
    }
    return &status_->value;
}

std::optional<Source> SharedRadio::receiveSource(ClientNeeds& needs, Age age) const {
    const cat::StatusFields* status = this->status(needs, age);
    if (status == nullptr) {
        return std::nullopt;
    }
    const Source inUse = status->source.value_or(Source::VfoA);
    return status->transmitting == true && status->split != false ? receiving_ : inUse;
}

// Receiving, the status tells the transmit source only as split or not; the source last seen or set
// fills it in, or else the other VFO.
std::optional<Source> SharedRadio::transmitSource(ClientNeeds& needs, Age age) const {
    const cat::StatusFields* status = this->status(needs, age);
    if (status == nullptr) {
        return std::nullopt;
    }
    const Source inUse = status->source.value_or(Source::VfoA);
    if (status->transmitting == true) {
        return inUse;
    }
    const bool knownApart = transmitting_ && *transmitting_ != inUse;
    if (!status->split.value_or(knownApart)) {
        return inUse;
    }
    return knownApart ? *transmitting_ : OtherVfo(inUse);
}

std::optional<Source> SharedRadio::currentVfo(const Client& client, ClientNeeds& needs, Age age) const {
    const std::optional<Source> rx = receiveSource(needs, age);
    const std::optional<Source> tx = transmitSource(needs, age);
    if (!rx || !tx) {
        return std::nullopt;
    }
    const auto chosen = chosen_.find(client.id);
    return *rx != *tx && chosen != chosen_.end() ? chosen->second : *rx;
}

std::optional<Source> SharedRadio::addressed(const Request& request, const Client& client,
                                             ClientNeeds& needs) const {
    return request.target ? request.target : currentVfo(client, needs, Age::Known);
}

std::optional<Frequency> SharedRadio::frequencyOf(Source source, ClientNeeds& needs) const {
    if (source == Source::Memory) {
        const cat::StatusFields* status = this->status(needs);
        if (status != nullptr && status->source == Source::Memory) {
            return status->frequency;
        }
        return std::nullopt;
    }
    const std::size_t index = source == Source::VfoA ? 0 : 1;
    if (fresh(vfo_[index])) {
        return vfo_[index]->value;
    }
    (source == Source::VfoA ? needs.vfoA : needs.vfoB) = true;
    return std::nullopt;
}
