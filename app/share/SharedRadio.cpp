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

// The source as the FR and FT requests number it: 1 VFO A, 2 VFO B, 3 memory.
std::int16_t RequestCode(Source source) {
    return static_cast<std::int16_t>(static_cast<int>(source) + 1);
}

Source OtherVfo(Source source) {
    return source == Source::A ? Source::B : Source::A;
}

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// Whether `given` holds everything `needs` holds.
bool Covers(const ClientNeeds& given, const ClientNeeds& needs) {
    return (!needs.status || given.status) && (!needs.vfoA || given.vfoA) && (!needs.vfoB || given.vfoB) &&
           (!needs.sMeter || given.sMeter);
}

// Whether every reading asked for came.
bool Complete(const ClientNeeds& needs, const ClientReadings& readings) {
    const ClientNeeds came{readings.status.has_value(), readings.vfoA.has_value(), readings.vfoB.has_value(),
                           readings.sMeter.has_value()};
    return readings.linked && Covers(came, needs);
}

}  // namespace

// Brings what the link's thread and the interface thread did for a client back to this thread, unless
// the radio is gone by then.
class SharedRadio::Inbox {
public:
    explicit Inbox(QObject* target) : target_(target) {}

    template <typename Call>
    void deliver(Call call) {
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
    connect(&link, &LinkThread::statusRead, this,
            [this](const cat::StatusFields& status, quint64) { statusRead(status, clock_.seconds()); });
    connect(&link, &LinkThread::vfoRead, this, [this](cat::Vfo vfo, qint64 hz, quint64) {
        vfo_[vfo == cat::Vfo::A ? 0 : 1] = Reading<Frequency>{hz, clock_.seconds()};
    });
    connect(&link, &LinkThread::sMeterRead, this, [this](int level) {
        sMeter_ = Reading<int>{level, clock_.seconds()};
    });
    connect(&link, &LinkThread::linkChanged, this, [this](const LinkReport& changed) {
        linkState_ = changed.state;
        if (!TakesEdits(linkState_)) {
            forgetReadings();
        }
    });
}

SharedRadio::~SharedRadio() {
    inbox_->close();
    if (pttHolder_) {
        releasePtt(*pttHolder_);
    }
}

void SharedRadio::serve(const Request& request, const Client& client, Done done) {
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
// wait on one read instead of queueing an exchange each at the line's pace.
void SharedRadio::fetch(const Request& request, const Client& client, Done done, const ClientNeeds& needs,
                        int round) {
    auto then = [this, request, client, done = std::move(done), needs, round](const ClientReadings& readings) {
        if (!Complete(needs, readings)) {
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
    link_.post([this, inbox = inbox_, needs, number](RadioLink& link) {
        const ClientReadings readings = ReadForClient(link, needs);
        inbox->deliver([this, readings, number] {
            absorb(readings);
            const Fetch landed = std::move(fetches_.extract(number).mapped());
            for (const auto& waiting : landed.waiting) {
                waiting(readings);
            }
        });
    });
}

// What the radio reported before the change was served no longer holds.
void SharedRadio::change(const Step& step, Done done) {
    link_.post([this, inbox = inbox_, change = step.change, changed = step.changed,
                done = std::move(done)](RadioLink& link) {
        const bool served = ServeClientChange(link, change);
        inbox->deliver([this, served, changed, done] {
            forgetReadings();
            if (served && changed) {
                changed();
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
    if (pttHolder_ == client.id) {
        pttHolder_.reset();
    }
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

void SharedRadio::releasePtt(quint64 client) {
    if (pttHolder_ == client) {
        pttHolder_.reset();
    }
    if (keying_ != nullptr) {
        QMetaObject::invokeMethod(keying_, [keying = keying_, client] { keying->release(client); });
    }
}

SharedRadio::Step SharedRadio::evaluate(const Request& request, const Client& client) {
    switch (request.verb) {
        case Verb::SetFreq:
        case Verb::SetSplitFreq:
        case Verb::SetMode:
        case Verb::SetSplitMode:
        case Verb::SetVfo:
        case Verb::SetSplitVfo:
        case Verb::SetRit:
        case Verb::SetXit:
            return evaluateChange(request, client);
        default:
            return evaluateRead(request, client);
    }
}

SharedRadio::Step SharedRadio::evaluateChange(const Request& request, const Client& client) {
    Step step;
    ClientNeeds& needs = step.needs;
    switch (request.verb) {
        case Verb::SetFreq:
        case Verb::SetSplitFreq: {
            const std::optional<Source> vfo =
                request.verb == Verb::SetFreq ? currentVfo(client, needs) : transmitSource(needs);
            if (!vfo) {
                break;
            }
            if (*vfo == Source::Memory) {
                step.answer = Refusal(rigctl::kNotAvailable);
                break;
            }
            step.change = [a = *vfo == Source::A, hz = request.frequency](RadioState& state) {
                (a ? state.SetFreqA : state.SetFreqB) = hz;
                (a ? state.SetFreqARequest : state.SetFreqBRequest) = 1;
            };
            break;
        }
        case Verb::SetMode:
        case Verb::SetSplitMode:  // the radio has one mode for receiving and transmitting
            step.change = [mode = static_cast<std::int16_t>(request.mode)](RadioState& state) {
                state.ModeRequest = mode;
            };
            break;
        case Verb::SetVfo:
            if (!request.vfo) {
                step.answer = Refusal(rigctl::kOk);
                break;
            }
            return chooseVfo(*request.vfo, client);
        case Verb::SetSplitVfo: {
            const std::optional<Source> rx = receiveSource(needs);
            if (!rx) {
                break;
            }
            const Source transmit = request.on ? request.vfo.value_or(OtherVfo(*rx)) : *rx;
            step.change = [transmit](RadioState& state) { state.TxVfoRequest = RequestCode(transmit); };
            step.changed = [this, transmit] { transmitting_ = transmit; };
            break;
        }
        default:  // RIT and XIT share the radio's one offset, stepped from where it will stand
            step.change = [hz = request.offset](RadioState& state) {
                state.RitOffsetDelta = static_cast<std::int16_t>(state.SentOffset - hz);
            };
            break;
    }
    return step;
}

// Simplex, the radio receives and transmits on the VFO chosen, as the RX/TX window's receive buttons
// have it. In split the radio stays as it is: the client's frequency commands address the VFO it chose
// (Hamlib clients choose the transmit VFO to read it, and then the receive VFO again).
SharedRadio::Step SharedRadio::chooseVfo(Source vfo, const Client& client) {
    Step step;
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
    step.change = [vfo](RadioState& state) {
        state.RxVfoRequest = RequestCode(vfo);
        state.TxVfoRequest = RequestCode(vfo);
    };
    step.changed = [this, vfo, id = client.id] {
        chosen_.erase(id);
        receiving_ = vfo;
        transmitting_ = vfo;
    };
    return step;
}

SharedRadio::Step SharedRadio::evaluateRead(const Request& request, const Client& client) {
    Step step;
    ClientNeeds& needs = step.needs;
    const auto answer = [&step](Answer given) {
        step.answer = std::move(given);
        return step;
    };
    // A frequency that no reading can give (a memory that is not in use) is not available.
    const auto frequency = [&](std::optional<Source> source) -> std::optional<std::string> {
        if (!source) {
            return std::nullopt;
        }
        const std::optional<Frequency> hz = frequencyOf(*source, needs);
        if (!hz && !needs.any()) {
            step.answer = Refusal(rigctl::kNotAvailable);
        }
        return hz ? std::optional<std::string>(std::to_string(*hz)) : std::nullopt;
    };
    const auto mode = [&]() -> std::optional<std::string> {
        const cat::StatusFields* status = this->status(needs);
        if (status == nullptr) {
            return std::nullopt;
        }
        const std::string_view token = rigctl::ModeToken(status->mode);
        if (token.empty()) {
            step.answer = Refusal(rigctl::kProtocolError);
            return std::nullopt;
        }
        return std::string(token);
    };
    switch (request.verb) {
        case Verb::GetFreq:
            if (const auto hz = frequency(currentVfo(client, needs))) {
                return answer(Values({*hz}));
            }
            break;
        case Verb::GetSplitFreq:
            if (const auto hz = frequency(transmitSource(needs))) {
                return answer(Values({*hz}));
            }
            break;
        case Verb::GetMode:
        case Verb::GetSplitMode:
            if (const auto token = mode()) {
                return answer(Values({*token, "0"}));
            }
            break;
        case Verb::GetVfo:
            if (const auto vfo = currentVfo(client, needs)) {
                return answer(Values({std::string(rigctl::SourceToken(*vfo))}));
            }
            break;
        case Verb::GetSplitVfo: {
            const std::optional<Source> rx = receiveSource(needs);
            const std::optional<Source> tx = transmitSource(needs);
            if (rx && tx) {
                return answer(Values({Flag(*rx != *tx), std::string(rigctl::SourceToken(*tx))}));
            }
            break;
        }
        case Verb::GetPtt:
            if (pttHolder_) {
                return answer(Values({"1"}));
            }
            if (const cat::StatusFields* status = this->status(needs)) {
                return answer(Values({Flag(status->transmitting == '1')}));
            }
            break;
        case Verb::GetRit:
        case Verb::GetXit:
            if (const cat::StatusFields* status = this->status(needs)) {
                return answer(Values({std::to_string(status->offset)}));
            }
            break;
        case Verb::GetLevel:
            if (fresh(sMeter_)) {
                return answer(Values({std::to_string(rigctl::StrengthFromSMeter(sMeter_->value))}));
            }
            needs.sMeter = true;
            break;
        case Verb::GetVfoInfo: {
            const std::optional<Source> vfo = request.vfo ? request.vfo : currentVfo(client, needs);
            const auto hz = frequency(vfo);
            const auto token = mode();
            const std::optional<Source> rx = receiveSource(needs);
            const std::optional<Source> tx = transmitSource(needs);
            if (hz && token && rx && tx) {
                return answer(Values({*hz, *token, "0", Flag(*rx != *tx), "0"}));
            }
            break;
        }
        case Verb::GetPowerstat:
            return answer(Values({Flag(linkState_ == LinkState::Linked)}));
        case Verb::SetPowerstat:
            return answer(Refusal(rigctl::kNotAvailable));
        case Verb::ChkVfo:
        case Verb::GetLockMode:  // asked before each mode change; clients may change the mode
            return answer(Values({"0"}));
        case Verb::DumpState: {
            std::vector<std::string> lines;
            const std::string text = rigctl::DumpState();
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = text.find('\n', at);
                lines.push_back(text.substr(at, end - at));
                at = end + 1;
            }
            return answer(Values(std::move(lines)));
        }
        default:
            return answer(Refusal(rigctl::kNotImplemented));
    }
    return step;
}

void SharedRadio::absorb(const ClientReadings& readings) {
    if (readings.status) {
        statusRead(*readings.status, readings.at);
    }
    if (readings.vfoA) {
        vfo_[0] = Reading<Frequency>{*readings.vfoA, readings.at};
    }
    if (readings.vfoB) {
        vfo_[1] = Reading<Frequency>{*readings.vfoB, readings.at};
    }
    if (readings.sMeter) {
        sMeter_ = Reading<int>{*readings.sMeter, readings.at};
    }
}

// The status names the source in use and its frequency: the receive source while receiving, the
// transmit source while transmitting.
void SharedRadio::statusRead(const cat::StatusFields& status, double at) {
    status_ = Reading<cat::StatusFields>{status, at};
    const std::optional<Source> inUse = rigctl::SourceOfDigit(status.source);
    if (!inUse) {
        return;
    }
    if (status.transmitting == '1') {
        transmitting_ = inUse;
    } else {
        receiving_ = *inUse;
        if (status.split == false) {
            transmitting_ = inUse;
        }
    }
    if (*inUse != Source::Memory && status.frequency) {
        vfo_[*inUse == Source::A ? 0 : 1] = Reading<Frequency>{*status.frequency, at};
    }
}

void SharedRadio::forgetReadings() {
    status_.reset();
    vfo_ = {};
}

template <typename T>
bool SharedRadio::fresh(const std::optional<Reading<T>>& reading) const {
    return reading && clock_.seconds() - reading->at < kFreshSeconds;
}

const cat::StatusFields* SharedRadio::status(ClientNeeds& needs) const {
    if (!fresh(status_)) {
        needs.status = true;
        return nullptr;
    }
    return &status_->value;
}

std::optional<Source> SharedRadio::receiveSource(ClientNeeds& needs) const {
    const cat::StatusFields* status = this->status(needs);
    if (status == nullptr) {
        return std::nullopt;
    }
    const Source inUse = rigctl::SourceOfDigit(status->source).value_or(Source::A);
    return status->transmitting == '1' && status->split != false ? receiving_ : inUse;
}

// Receiving, the status tells the transmit source only as split or not; the source last seen or set
// fills it in, or else the other VFO.
std::optional<Source> SharedRadio::transmitSource(ClientNeeds& needs) const {
    const cat::StatusFields* status = this->status(needs);
    if (status == nullptr) {
        return std::nullopt;
    }
    const Source inUse = rigctl::SourceOfDigit(status->source).value_or(Source::A);
    if (status->transmitting == '1') {
        return inUse;
    }
    const bool knownApart = transmitting_ && *transmitting_ != inUse;
    if (!status->split.value_or(knownApart)) {
        return inUse;
    }
    return knownApart ? *transmitting_ : OtherVfo(inUse);
}

std::optional<Source> SharedRadio::currentVfo(const Client& client, ClientNeeds& needs) const {
    const std::optional<Source> rx = receiveSource(needs);
    const std::optional<Source> tx = transmitSource(needs);
    if (!rx || !tx) {
        return std::nullopt;
    }
    const auto chosen = chosen_.find(client.id);
    return *rx != *tx && chosen != chosen_.end() ? chosen->second : *rx;
}

std::optional<Frequency> SharedRadio::frequencyOf(Source source, ClientNeeds& needs) const {
    if (source == Source::Memory) {
        const cat::StatusFields* status = this->status(needs);
        if (status != nullptr && status->source == '2') {
            return status->frequency;
        }
        return std::nullopt;
    }
    const std::size_t index = source == Source::A ? 0 : 1;
    if (fresh(vfo_[index])) {
        return vfo_[index]->value;
    }
    (source == Source::A ? needs.vfoA : needs.vfoB) = true;
    return std::nullopt;
}
