// SPDX-License-Identifier: GPL-3.0-or-later
#include "TraceLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

// Turns a recorded trace into TraceLine values and answers two questions about them: which texts
// carry a given mark, and whether the times run forward. An unopened file or a bad line marks the
// test failed without ending it, so the caller still gets a vector, perhaps empty or short.
std::vector<TraceLine> ReadTraceLines(const std::string& path) {
    static const std::regex kLine(R"(([0-9]+\.[0-9]{6}) ([<>#]) (.*))");
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::vector<TraceLine> lines;
    std::string text;
    while (std::getline(file, text)) {
        std::smatch match;
        // The whole line has to match, so "1.5 > hi" is refused for its one-digit fraction.
        if (!std::regex_match(text, match, kLine)) {
            ADD_FAILURE() << "not a trace line: " << text;
            continue;
        }
        lines.push_back({std::stod(match[1]), match[2].str()[0], match[3]});
    }
    return lines;
}

std::vector<std::string> TraceTexts(const std::vector<TraceLine>& lines, char mark) {
    std::vector<std::string> texts;
    for (const TraceLine& line : lines) {
        if (line.mark == mark) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

bool TimesNeverGoBack(const std::vector<TraceLine>& lines) {
    return std::is_sorted(lines.begin(), lines.end(),
                          [](const TraceLine& a, const TraceLine& b) { return a.seconds < b.seconds; });
}
