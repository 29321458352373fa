// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioReading.h"
#include "Overloaded.h"

#include <ostream>

namespace {

// Puts readings into short words: Describe visits the variant and builds one text for each kind,
// and the stream operator writes that same text. The helpers above it spell out the VFO, the enums
// and numbers that may be absent. Parts of a filter or meter reading that were not read are left
// out or shown as a dash.
std::string Name(cat::Vfo vfo) {
    return vfo == cat::Vfo::A ? "A" : "B";
}

template <typename T>
std::string Optional(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "-";
}

const char* EndName(ListEnd end) {
    switch (end) {
        case ListEnd::Complete:
            return "Complete";
        case ListEnd::Failed:
            return "Failed";
        case ListEnd::Stopped:
            return "Stopped";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new value
    // without a name. The empty text serves only values outside the enum.
    return "";
}

}  // namespace

const char* StateName(LinkState state) {
    switch (state) {
        case LinkState::NoPort:
            return "NoPort";
        case LinkState::NotFound:
            return "NotFound";
        case LinkState::Linked:
            return "Linked";
        case LinkState::NotAnswering:
            return "NotAnswering";
        case LinkState::LineLost:
            return "LineLost";
        case LinkState::Stopped:
            return "Stopped";
    }
    return "";
}

std::string Describe(const ReadingValue& value) {
    using namespace reading;
    // std::visit needs the same return type from each branch, so the texts are all std::string,
    // even where a literal would do.
    return std::visit(
        Overloaded{
            [](const Link& r) {
                return std::string("Link ") + StateName(r.report.state) +
                       (r.report.radioMenu ? "" : " menu off");
            },
            [](const Status& r) { return "Status " + r.status.offsetText; },
            [](const Channel& r) { return "Channel " + std::to_string(r.channel); },
            [](const Vfo& r) { return "Vfo " + Name(r.vfo) + " " + std::to_string(r.hz); },
            [](const Filters& r) {
                std::string text = "Filters";
                if (r.codes) {
                    text += " " + std::to_string(r.codes->code883) + " " + std::to_string(r.codes->code455);
                }
                // One slope is enough to print the pair, with a dash for the other: slopeLow 5
                // alone gives "Filters slope 5 -".
                if (r.slopeLow || r.slopeHigh) {
                    text += " slope " + Optional(r.slopeLow) + " " + Optional(r.slopeHigh);
                }
                return text + (r.failed ? " failed" : "");
            },
            [](const Meters& r) {
                std::string text = "Meters";
                if (r.transmit) {
                    // The level is printed even without a selection, which then shows as a dash:
                    // level 12 gives "Meters - 12".
                    text +=
                        " " +
                        (r.transmit->selection ? std::to_string(cat::Digit(*r.transmit->selection)) : "-") +
                        " " + std::to_string(r.transmit->level);
                }
                if (r.sMeter) {
                    text += " S " + std::to_string(*r.sMeter);
                }
                return text;
            },
            [](const Memory& r) {
                return r.memory ? "Memory " + std::to_string(r.memory->channel)
                                : std::string("Memory failed");
            },
            [](const MemoryWritten& r) { return "MemoryWritten " + std::to_string(r.write.data.channel); },
            [](const MemoryListed& r) { return "MemoryListed " + std::to_string(r.channel); },
            [](const MemoryListEnded& r) { return std::string("MemoryListEnded ") + EndName(r.end); },
            [](const VfoShifted& r) {
                return "VfoShifted " + Name(r.vfo) + " " + std::to_string(r.target) +
                       (r.sent ? " sent" : " refused");
            },
        },
        value);
}

// Being declared in namespace reading lets argument-dependent lookup find it: ReadingValue is a
// std::variant, whose associated namespaces include those of its alternatives.
std::ostream& reading::operator<<(std::ostream& out, const ReadingValue& value) {
    return out << Describe(value);
}
