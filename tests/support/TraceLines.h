// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// A serial trace file read back as the tests check it.
struct TraceLine {
    double seconds = 0;
    char mark = 0;     // '>', '<' or '#'
    std::string text;  // escaped, as in the file
};

// Every line of the file; a line not of the form "S.UUUUUU M TEXT" fails the test.
std::vector<TraceLine> ReadTraceLines(const std::string& path);

// The texts of the lines with `mark`, in order.
std::vector<std::string> TraceTexts(const std::vector<TraceLine>& lines, char mark);

// True when no line's time is earlier than the one before it.
bool TimesNeverGoBack(const std::vector<TraceLine>& lines);
