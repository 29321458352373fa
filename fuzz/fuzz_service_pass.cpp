// SPDX-License-Identifier: GPL-3.0-or-later
// The whole link on scripted answers: a connection, three service passes, a memory read and the memory
// list, each answer the radio "sends" a piece of the input (pieces split at newlines). The port and the
// clock are stand-ins, since a fuzzer cannot wait for real time-outs: a wait for input that finds none
// moves the frozen clock on by the time waited, so every time-out comes at once. Whatever the answers,
// nothing may crash, and the link must end free (its busy flag clear).
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"
#include "radio/CommParams.h"
#include "radio/LinkEvents.h"
#include "radio/MemoryRoutines.h"
#include "radio/RadioLink.h"
#include "radio/RadioService.h"
#include "radio/RadioState.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace {

// A serial port whose radio answers each command with the next scripted piece, and then falls silent.
class ScriptedPort : public SerialPort {
public:
    ScriptedPort(Clock& clock, std::deque<std::string> answers) : clock_(clock), answers_(std::move(answers)) {}

    std::optional<OpenError> open(const std::string& device, const std::string&) override {
        device_ = device;
        open_ = true;
        return std::nullopt;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    std::string device() const override { return device_; }
    bool write(std::string_view) override {
        if (!answers_.empty()) {
            input_ += answers_.front();
            answers_.pop_front();
        }
        return true;
    }
    int bufferedCount() override { return static_cast<int>(input_.size()); }
    std::string readAll() override { return std::exchange(input_, {}); }
    // Nothing more comes until the next command, so a wait always lasts its whole time.
    bool waitForInput(int msecs) override {
        clock_.advance(msecs / 1000.0);
        return false;
    }
    void stopWaits() override {}
    LineResult setRts(bool) override { return LineResult::Done; }
    LineResult setDtr(bool) override { return LineResult::Done; }
    OpenError lastFailure() const override { return {}; }

private:
    Clock& clock_;
    std::deque<std::string> answers_;
    std::string input_;
    std::string device_;
    bool open_ = false;
};

class AnsweringDialogs : public Dialogs {
public:
    Answer message(const QString&, const QString&, Buttons buttons) override {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFile(FileMode, const QString&, const QString&) override { return {}; }
    bool choosePrinter(QPrinter&, const QString&) override { return false; }
};

class IgnoredEvents : public LinkEvents {
public:
    void reading(const ReadingValue&) override {}
};

std::deque<std::string> Pieces(const std::uint8_t* data, std::size_t size) {
    std::deque<std::string> pieces(1);
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == '\n') {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(static_cast<char>(data[k]));
        }
    }
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Clock clock;
    clock.freeze();
    ScriptedPort port(clock, Pieces(data, size));
    AnsweringDialogs dialogs;
    IgnoredEvents events;
    RadioState state;
    RadioLink link(state, port, dialogs, clock, events);
    link.RunGuarded([&] { link.ConnectRadio(CommParams{}, "/dev/scripted-radio"); });
    for (int pass = 0; pass < 3; ++pass) {
        state.pending.RefreshARequest = true;
        state.VfoAShown = true;
        state.FilterShown = true;
        link.RunGuarded([&] { ServiceRadio(link); });
        clock.advance(1.0);
    }
    link.RunGuarded([&] { ReadMemoryChannel(link, cat::MemoryHalf::Receive, 5); });
    link.RunGuarded([&] { ReadMemoryList(link, [] { return false; }); });
    if (state.LinkBusy != 0) {
        __builtin_trap();
    }
    return 0;
}
