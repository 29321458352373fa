// SPDX-License-Identifier: GPL-3.0-or-later
#include "Faults.h"

#include <algorithm>

namespace radiosim {
namespace {

// Whether the fault's turn has come: after `skip` matching commands, for `count` of them (-1 all).
bool Due(const Fault& fault, int seen) {
    // With skip=2 and count=1 only the third matching command is hit: 3 > 2 and 3 <= 3, while a
    // fourth fails the second test.
    return seen > fault.skip && (fault.count < 0 || seen <= fault.skip + fault.count);
}

}  // namespace

void FaultSet::add(const Fault& fault) {
    active_.push_back({fault});
}

void FaultSet::clear() {
    active_.clear();
    // Silence outlasts the count of the fault that caused it, so it has to be ended here as well.
    silent_ = false;
}

std::vector<Fault> FaultSet::list() const {
    std::vector<Fault> faults;
    for (const Active& active : active_) {
        faults.push_back(active.fault);
    }
    return faults;
}

Delivery FaultSet::apply(std::string_view command, std::string answer) {
    // Read before the move and fixed for the whole pass: a fault that empties or fills the text
    // does not change which later faults consider the command.
    const bool answered = !answer.empty();
    Delivery delivery{std::move(answer)};
    // Faults act in the order they were added, on the text the earlier ones left. `seen` rises
    // only when considers() holds, as && stops before Due() otherwise.
    for (Active& active : active_) {
        if (considers(active.fault, command, answered) && Due(active.fault, ++active.seen)) {
            distort(active.fault, delivery);
        }
    }
    // Done after the loop, so later faults still count the command and none of them can put text
    // back.
    if (silent_ || delivery.hangUp) {
        delivery.text.clear();
    }
    return delivery;
}

bool FaultSet::considers(const Fault& fault, std::string_view command, bool answered) {
    // Without a match text, the other kinds pass over commands that have no answer to spoil.
    const bool everyCommand =
        !fault.match.empty() || fault.kind == FaultKind::Silence || fault.kind == FaultKind::HangUp;
    return command.starts_with(fault.match) && (everyCommand || answered);
}

void FaultSet::distort(const Fault& fault, Delivery& delivery) {
    switch (fault.kind) {
        case FaultKind::Late:
            delivery.delayMs += fault.amount;
            break;
        case FaultKind::Drop:
            delivery.text.clear();
            break;
        case FaultKind::Cut:
            // The amount is the number of characters kept; the bounds turn a negative one into 0
            // and stop resize() from padding a shorter answer.
            delivery.text.resize(
                std::min(delivery.text.size(), static_cast<std::size_t>(std::max(fault.amount, 0))));
            break;
        case FaultKind::Lengthen:
            delivery.text += fault.text.empty() ? "X" : fault.text;
            break;
        case FaultKind::Noise:
            delivery.text.insert(0, fault.text.empty()
                                        ? noise(static_cast<std::size_t>(std::max(fault.amount, 0)))
                                        : fault.text);
            break;
        case FaultKind::Replace:
            delivery.text = fault.text;
            break;
        case FaultKind::Silence:
            silent_ = true;
            break;
        case FaultKind::HangUp:
            delivery.hangUp = true;
            break;
    }
}

// Printable characters other than the terminator, so noise never looks like the end of an answer.
std::string FaultSet::noise(std::size_t length) {
    static constexpr std::string_view kAlphabet =
        " !\"#$%&'()*+,-./0123456789:<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += kAlphabet[pick(random_)];
    }
    return text;
}

}  // namespace radiosim
