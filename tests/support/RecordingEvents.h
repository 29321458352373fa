// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/LinkEvents.h"

#include <optional>
#include <string>
#include <vector>

// The link's readings as tests of the link alone see them: every reading is recorded in order in words
// ("Status +0120", "Link Linked"), and the latest of each kind is kept.
class RecordingEvents : public LinkEvents {
public:
    void reading(const ReadingValue& value) override;

    std::vector<std::string> calls;
    std::vector<LinkReport> reports;
    bool radioMenu = true;
    std::optional<cat::StatusFields> status;
    std::optional<reading::Filters> filters;
    std::optional<cat::MemoryReply> memory;
    std::vector<cat::MemoryReply> listed;
};
