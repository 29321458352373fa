// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientLines.h"

#include "RigctlProtocol.h"

// Bytes gather in partial_ across calls until a newline queues them in lines_, where next() takes
// the oldest first.
void ClientLines::take(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\n') {
            if (!skipping_) {
                lines_.push_back({std::move(partial_), false});
            }
            // A moved-from string has unspecified content, so it must be emptied before the next
            // line.
            partial_.clear();
            skipping_ = false;
        } else if (!skipping_) {
            partial_ += c;
            // Exactly kLongestLine bytes still pass, a '\r' included.
            if (partial_.size() > rigctl::kLongestLine) {
                lines_.push_back({{}, true});
                partial_.clear();
                skipping_ = true;
            }
        }
    }
}

std::optional<ClientLines::Line> ClientLines::next() {
    if (lines_.empty()) {
        return std::nullopt;
    }
    // Moved out first, since pop_front destroys the element.
    Line line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}
