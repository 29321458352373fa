// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeRadio.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

class RadioModel;
class RequestPort;

// The band scope's radio: what the radio model knows (the status's mode, receiving source with its
// frequency and RIT; a VFO read of that source moves the dial at once; the filters and the slope tune)
// and the requests it asks for (the filters read again, a VFO shifted by an offset).
class ModelScopeRadio : public QObject, public ScopeRadio {
public:
    ModelScopeRadio(RadioModel& model, RequestPort& port);

    const ScopeRadioState& state() const override { return state_; }
    void shiftVfo(ReceiveSource vfo, Frequency shift, std::function<void(const ScopeTune&)> done) override;
    void readFilters() override;

private:
    struct Shift {
        ReceiveSource vfo;
        ScopeTune tune;
        std::function<void(const ScopeTune&)> done;
    };
    void follow();
    void shiftEnded();
    void update(const ScopeRadioState& next);

    RadioModel& model_;
    RequestPort& port_;
    ScopeRadioState state_;
    std::map<std::uint64_t, Shift> shifts_;  // the shifts on their way, by request
};
