// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelScopeRadio.h"

#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

ReceiveSource SourceOf(std::optional<cat::Source> source) {
    if (!source) {
        return ReceiveSource::Unknown;
    }
    switch (*source) {
        case cat::Source::VfoA:
            return ReceiveSource::VfoA;
        case cat::Source::VfoB:
            return ReceiveSource::VfoB;
        case cat::Source::Memory:
            return ReceiveSource::Memory;
    }
    return ReceiveSource::Unknown;
}

// While the radio receives, the status names the receive source and its frequency; while it transmits,
// the transmit source, which says nothing of where it listens.
void TakeStatus(ScopeRadioState& state, const cat::StatusFields& status) {
    state.mode = status.mode ? cat::Digit(*status.mode) : 0;
    if (status.transmitting != false) {
        return;
    }
    state.source = SourceOf(status.source);
    state.dial = status.frequency;
    state.rit = status.rit;
    state.ritOffset = status.offset;
}

}  // namespace

ModelScopeRadio::ModelScopeRadio(RadioModel& model, RequestPort& port) : model_(model), port_(port) {
    state_.linked = model.takesEdits();
    state_.mode = model.mode() ? cat::Digit(*model.mode()) : 0;
    if (model.status()) {
        TakeStatus(state_, model.status()->value);
    }
    follow();
}

void ModelScopeRadio::follow() {
    connect(&model_, &RadioModel::linkChanged, this, [this] {
        ScopeRadioState next = state_;
        next.linked = model_.takesEdits();
        update(next);
    });
    connect(&model_, &RadioModel::statusChanged, this, [this] {
        ScopeRadioState next = state_;
        TakeStatus(next, model_.status()->value);
        update(next);
    });
    connect(&model_, &RadioModel::vfoChanged, this, [this](cat::Vfo vfo) {
        if ((vfo == cat::Vfo::A ? ReceiveSource::VfoA : ReceiveSource::VfoB) == state_.source) {
            ScopeRadioState next = state_;
            next.dial = model_.vfo(vfo)->value;
            update(next);
        }
    });
    // The slope tune read at connection counts only once the filters were read too.
    connect(&model_, &RadioModel::filtersChanged, this, [this] {
        const RadioModel::Filters& filters = model_.filters();
        if (!filters.codes) {
            return;
        }
        ScopeRadioState next = state_;
        next.filters =
            ScopeFilters{filters.codes->code883, filters.codes->code455, filters.slopeLow, filters.slopeHigh};
        update(next);
    });
    connect(&model_, &RadioModel::vfoShifted, this,
            [this](const reading::VfoShifted& shift, quint64 request) {
                const auto found = shifts_.find(request);
                if (found != shifts_.end()) {
                    found->second.tune = {
                        shift.sent ? ScopeTune::Outcome::Sent : ScopeTune::Outcome::OutOfRange, shift.target};
                }
            });
}

void ModelScopeRadio::update(const ScopeRadioState& next) {
    if (next == state_) {
        return;
    }
    state_ = next;
    if (changed) {
        changed();
    }
}

void ModelScopeRadio::readFilters() {
    port_.submit(request::ReadFilters{});
}

// The shift's reading comes before the link says it is done; with none, the VFO gave no answer. The
// retuned dial is shown at once; the next status confirms it. Nothing runs for a scope closed meanwhile.
void ModelScopeRadio::shiftVfo(ReceiveSource vfo, Frequency shift,
                               std::function<void(const ScopeTune&)> done) {
    const cat::Vfo which = vfo == ReceiveSource::VfoB ? cat::Vfo::B : cat::Vfo::A;
    const auto ended = [self = QPointer<ModelScopeRadio>(this)](bool) {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self) {
                self->shiftEnded();
            }
        });
    };
    shifts_[port_.submit(request::ShiftVfo{which, static_cast<std::int16_t>(shift)}, ended)] =
        Shift{vfo, {}, std::move(done)};
}

// The link serves the shifts in turn: the one that has ended is the oldest on its way.
void ModelScopeRadio::shiftEnded() {
    const auto found = shifts_.begin();
    if (found == shifts_.end()) {
        return;
    }
    const Shift shift = std::move(found->second);
    shifts_.erase(found);
    if (shift.tune.outcome == ScopeTune::Outcome::Sent && state_.source == shift.vfo) {
        ScopeRadioState next = state_;
        next.dial = shift.tune.target;
        update(next);
    }
    shift.done(shift.tune);
}
