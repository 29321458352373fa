// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioModel.h"
#include "Overloaded.h"

// Folds one reading into the model: std::visit picks the branch for its kind, which stores the
// value and then emits the signal, so a directly connected slot already finds the new state.
// Status, VFO, filter and transmit-meter values are kept with the number of the last applied
// request. Memory writes, list entries, the list's end and VFO shifts are not kept and travel in
// their signals alone. A new kind of reading does not compile until it has a branch here.
void RadioModel::take(const RadioReading& taken) {
    const std::uint64_t applied = taken.applied;
    std::visit(Overloaded{
                   [&](const reading::Link& r) {
                       link_ = r.report;
                       emit linkChanged();
                   },
                   [&](const reading::Status& r) {
                       status_ = Known<cat::StatusFields>{r.status, applied};
                       channelCaption_ = r.status.channelText;
                       emit statusChanged();
                   },
                   [&](const reading::Channel& r) {
                       channelCaption_ = std::to_string(r.channel);
                       emit channelChanged();
                   },
                   [&](const reading::Vfo& r) {
                       (r.vfo == cat::Vfo::A ? vfoA_ : vfoB_) = Known<Frequency>{r.hz, applied};
                       emit vfoChanged(r.vfo);
                   },
                   [&](const reading::Filters& r) {
                       // An empty field means not read this time, so the earlier value stays: a
                       // reading with only slopeLow 5 changes that and leaves the codes, the API
                       // state and slopeHigh. The request number is renewed for the whole set.
                       filters_.codes = r.codes ? r.codes : filters_.codes;
                       filters_.api = r.api ? r.api : filters_.api;
                       filters_.slopeLow = r.slopeLow.value_or(filters_.slopeLow);
                       filters_.slopeHigh = r.slopeHigh.value_or(filters_.slopeHigh);
                       filters_.applied = applied;
                       emit filtersChanged();
                       if (r.failed) {
                           emit filterReadFailed();
                       }
                   },
                   [&](const reading::Meters& r) {
                       if (r.transmit) {
                           transmitMeter_ = Known<cat::MeterReading>{*r.transmit, applied};
                           emit transmitMeterChanged();
                       }
                       if (r.sMeter) {
                           sMeter_ = r.sMeter;
                           emit sMeterChanged();
                       }
                   },
                   [&](const reading::Memory& r) {
                       if (!r.memory) {
                           emit memoryReadFailed();
                           // Leaves only this branch; memory_ keeps the half read before the
                           // failure.
                           return;
                       }
                       memory_ = r.memory;
                       emit memoryRead();
                   },
                   [&](const reading::MemoryWritten& r) { emit memoryWritten(r.write); },
                   [&](const reading::MemoryListed& r) { emit memoryListed(r.channel, r.memory); },
                   [&](const reading::MemoryListEnded& r) { emit memoryListEnded(r.end); },
                   [&](const reading::VfoShifted& r) { emit vfoShifted(r, applied); },
               },
               taken.value);
}
