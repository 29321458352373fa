// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingEvents.h"

// Records each reading in words, then picks out by its type what to keep: status, filters and
// memory overwrite the previous value, while link reports and listed memories accumulate. Other
// kinds leave only their words.
void RecordingEvents::reading(const ReadingValue& value) {
    calls.push_back(Describe(value));
    if (const auto* link = std::get_if<reading::Link>(&value)) {
        reports.push_back(link->report);
        radioMenu = link->report.radioMenu;
    } else if (const auto* read = std::get_if<reading::Status>(&value)) {
        status = read->status;
    } else if (const auto* read = std::get_if<reading::Filters>(&value)) {
        filters = *read;
    } else if (const auto* read = std::get_if<reading::Memory>(&value)) {
        memory = read->memory;
    } else if (const auto* read = std::get_if<reading::MemoryListed>(&value)) {
        listed.push_back(read->memory);
    }
}
