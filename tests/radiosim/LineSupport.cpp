// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace radiosim::test {
namespace {

// Milliseconds left until `deadline` on the simulator's clock, never negative.
int MillisecondsUntil(double deadline) {
    const double left = deadline - RadioSim::now();
    // The cast cuts off the fraction, so 1 is added to avoid waking early: 0.0004 s left gives 0 +
    // 1 = 1 ms. Once the deadline has passed, 0 makes poll() look without waiting; a negative
    // number would make it wait forever.
    return left > 0 ? static_cast<int>(left * 1000) + 1 : 0;
}

}  // namespace

// O_NOCTTY keeps the pty from becoming the test process's controlling terminal, where a hang-up
// could raise SIGHUP.
SlaveLine::SlaveLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + path);
    }
    // In its usual line mode a terminal holds input back until a newline and echoes it. Answers
    // end in ";", so reads would wait in vain without raw mode.
    termios attributes{};
    ::tcgetattr(fd_, &attributes);
    ::cfmakeraw(&attributes);
    ::tcsetattr(fd_, TCSANOW, &attributes);
}

SlaveLine::~SlaveLine() {
    ::close(fd_);
}

void SlaveLine::write(std::string_view text) {
    // A short write counts as a failure too, so on return the whole text has been handed over.
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::system_error(errno, std::generic_category(), "write to the line");
    }
}

std::string SlaveLine::read(std::size_t count, double timeoutSeconds) {
    // One deadline covers all the pieces, so a slow trickle of characters cannot stretch the wait.
    const double deadline = RadioSim::now() + timeoutSeconds;
    std::string text;
    while (text.size() < count) {
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, MillisecondsUntil(deadline)) <= 0) {
            break;
        }
        char buffer[256];
        // Asks for no more than is still missing: with count 8 and 3 characters in hand it reads
        // at most 5, and later text stays in the terminal for the next call.
        const ssize_t length = ::read(fd_, buffer, std::min(sizeof buffer, count - text.size()));
        if (length <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(length));
    }
    return text;
}

std::string SlaveLine::readAnswer(double timeoutSeconds) {
    const double deadline = RadioSim::now() + timeoutSeconds;
    std::string text;
    while (text.empty() || text.back() != ';') {
        // Reading one character at a time leaves whatever follows the ";" unread. If time runs
        // out, the caller gets the partial answer.
        const std::string next = read(1, deadline - RadioSim::now());
        if (next.empty()) {
            break;
        }
        text += next;
    }
    return text;
}

std::string SlaveLine::ask(std::string_view command) {
    // The answer is not matched to the command: the next one to arrive is returned. After
    // "FR1;IF;" that is the answer to IF, since a set command answers nothing.
    write(command);
    return readAnswer();
}

bool SlaveLine::failsWithin(double timeoutSeconds) {
    const double deadline = RadioSim::now() + timeoutSeconds;
    while (true) {
        pollfd watched{fd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, MillisecondsUntil(deadline));
        if (ready <= 0) {
            return false;
        }
        // poll() reports these two flags even though only POLLIN was asked for.
        if ((watched.revents & (POLLHUP | POLLERR)) != 0) {
            return true;
        }
        char buffer[256];
        // Pending input is read and thrown away, or poll() would keep returning at once. Text not
        // yet read is therefore lost to the caller.
        if (::read(fd_, buffer, sizeof buffer) <= 0) {
            return true;
        }
    }
}

RadioModel DistinctRadio() {
    RadioModel radio = InitialRadio();
    radio.modelNumber = 9;
    radio.freqA = 14195000;
    radio.freqB = 7050000;
    radio.mode = 3;
    radio.rit = 1;
    radio.xit = 0;
    radio.ritOffset = -50;
    // The two sources differ so that the IF answer has its split flag set.
    radio.rxSource = 0;
    radio.txSource = 1;
    radio.channel = 42;
    radio.transmitting = 0;
    radio.tone = 1;
    radio.toneNumber = 12;
    radio.filter883 = 10;
    radio.filter455 = 7;
    radio.api = 1;
    radio.slopeLow = 3;
    radio.slopeHigh = 17;
    radio.meterSelection = 2;
    radio.meterLevel = 25;
    radio.sMeter = 1234;
    radio.memory[42][0] = {21300000, 4, 1, 1, 9};
    // Tone number 0 is answered as two spaces, unlike the 09 of the receive half.
    radio.memory[42][1] = {21400000, 4, 0, 0, 0};
    return radio;
}

}  // namespace radiosim::test

namespace radiosim {

void PrintTo(const RadioModel& radio, std::ostream* out) {
    RadioModel copy = radio;
    // Each answer ends in ";", so they can run together without a separator.
    for (const char* read : {"ID;", "IF;", "FA;", "FB;", "FL;", "MX;", "SL;", "SH;", "RM;", "SM;"}) {
        *out << Answer(copy, read);
    }
    const RadioModel initial = InitialRadio();
    for (std::size_t channel = 0; channel < radio.memory.size(); ++channel) {
        for (std::size_t half = 0; half < 2; ++half) {
            const MemoryHalf& m = radio.memory[channel][half];
            if (m != initial.memory[channel][half]) {
                *out << " [" << channel << "][" << half << "] " << m.frequency << " " << m.mode << " "
                     << m.lockout << " " << m.tone << " " << m.toneNumber;
            }
        }
    }
}

}  // namespace radiosim
