// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

// Cuts what a client sends into lines, however it arrives: in pieces, several lines at once, or a line
// without end. A line longer than rigctl::kLongestLine is given once as overlong, when it passes that
// length, and the rest of it up to its newline is skipped, so a client cannot make the server hold more
// than one line's worth.
class ClientLines {
public:
    struct Line {
        std::string text;  // without its newline
        bool overlong = false;
    };

    void take(std::string_view bytes);
    // The next whole line, in the order they came.
    std::optional<Line> next();

private:
    std::string partial_;
    bool skipping_ = false;  // inside an overlong line, until its newline
    std::deque<Line> lines_;
};
