// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioSim.h"

#include <ostream>
#include <string>
#include <string_view>

namespace radiosim::test {

// How long a test waits for what must come; only a failing test ever waits this long.
constexpr double kPatience = 5.0;

// The program's end of the line: the pty's slave opened in raw mode, with reads that wait up to a deadline.
class SlaveLine {
public:
    explicit SlaveLine(const std::string& path);  // throws std::system_error
    ~SlaveLine();
    SlaveLine(const SlaveLine&) = delete;
    SlaveLine& operator=(const SlaveLine&) = delete;

    void write(std::string_view text);
    // What arrives until `count` characters have come or the time is up.
    std::string read(std::size_t count, double timeoutSeconds = kPatience);
    // One answer: everything up to and including the next ";".
    std::string readAnswer(double timeoutSeconds = kPatience);
    std::string ask(std::string_view command);
    // Whether the line fails (end of file, hang-up or an error) within the time.
    bool failsWithin(double timeoutSeconds);

private:
    int fd_;
};

// A radio with a different value in every field, so each answer shows where it reads from: VFO A
// 14,195,000 Hz, VFO B 7,050,000 Hz, CW, RIT on at -50 Hz, receive A and transmit B, channel 42, tone on
// with number 12, filters 010/007, API on, slope 03/17, COMP meter at 25, S-meter 1234; channel 42
// receives 21,300,000 Hz FM, locked, tone 9 on, and transmits 21,400,000 Hz FM with no tone number.
RadioModel DistinctRadio();

}  // namespace radiosim::test

namespace radiosim {

// Test failures show a radio by its answers, and by the memory halves that differ from the initial ones.
void PrintTo(const RadioModel& radio, std::ostream* out);

}  // namespace radiosim
