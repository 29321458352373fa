// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A simulated transceiver on a pseudo-terminal. It keeps the radio's state, answers the CAT command
// set exactly as the radio does (same lengths and layouts, "?;" for what it does not know or cannot
// parse), logs every command with its arrival time, can pace its line at a baud rate and can be told
// to misbehave. It serves the pty from a thread of its own; every public member is thread-safe.
namespace radiosim {

struct MemoryHalf {
    std::int64_t frequency = 0;  // Hz, 11 digits on the wire
    int mode = 0;                // 1..9, 0 none
    int lockout = 0;             // 1 locked
    int tone = 0;                // 1 on
    int toneNumber = 0;          // 1..38; 0 answers as two spaces (no tone number)

    bool operator==(const MemoryHalf&) const = default;
};

// The radio's front-panel state.
struct RadioModel {
    int modelNumber = 9;  // ID answer digits 3-5
    std::int64_t freqA = 14195000;
    std::int64_t freqB = 7050000;
    int mode = 2;          // 1..9
    int rit = 0;           // 1 on
    int xit = 0;           // 1 on
    int ritOffset = 0;     // Hz, -9990..+9990, RU steps +20, RD steps -20
    int rxSource = 0;      // 0 VFO A, 1 VFO B, 2 memory
    int txSource = 0;      // 0 VFO A, 1 VFO B, 2 memory
    int channel = 0;       // memory channel 0..99
    int transmitting = 0;  // 1 while transmitting
    int tone = 0;          // tone switch of the current VFO (status position 34)
    int toneNumber = 1;    // status positions 35-36
    int filter883 = 5;
    int filter455 = 2;
    int api = 0;
    int slopeLow = 0;                                     // 0..20
    int slopeHigh = 20;                                   // 0..20
    int meterSelection = 0;                               // 0 none, 1 SWR, 2 COMP, 3 ALC
    int meterLevel = 0;                                   // 0..9999 on the wire (4 digits)
    int sMeter = 0;                                       // 0..9999 on the wire (4 digits)
    std::array<std::array<MemoryHalf, 2>, 100> memory{};  // [channel][0 receive half, 1 transmit half]

    bool operator==(const RadioModel&) const = default;
};

// The state a simulator starts in: RadioModel's defaults with all 100 channels filled with varied,
// fixed data (frequencies across the HF bands, several modes, some locked, some with a tone, a few
// without a tone number, some split).
RadioModel InitialRadio();

struct LoggedCommand {
    double time = 0.0;  // seconds on the simulator's steady clock (see now()) when the command had arrived
    std::string text;   // the whole command including its ";"
};

enum class FaultKind {
    Late,      // answer `amount` ms later than usual
    Drop,      // do not answer
    Cut,       // send only the first `amount` characters of the answer
    Lengthen,  // send `text` (default "X") after the answer
    Noise,     // send `text` (default `amount` random printable characters) before the answer
    Replace,   // answer `text` instead of the real answer
    Silence,   // answer nothing at all from the first matching command on, until faults are cleared
    HangUp,    // hang up the line when the first matching command arrives
};

// A misbehaviour, applied to answers of commands that start with `match` ("" matches every command
// that has an answer; Silence and HangUp consider every command). The first `skip` matching commands
// are answered normally; then the next `count` matching ones are affected (-1: all of them).
// A set command matches a non-empty `match` too: its answer is empty, which Noise, Lengthen and Replace
// turn into text (a radio that answers set commands), so "FA;" rather than "FA" targets only the read.
struct Fault {
    FaultKind kind = FaultKind::Drop;
    std::string match{};
    int skip = 0;
    int count = -1;
    int amount = 0;
    std::string text{};

    bool operator==(const Fault&) const = default;
};

struct Options {
    int baud = 0;               // 0: no pacing; otherwise both directions take their wire time
    int bitsPerCharacter = 10;  // start + data + parity + stop bits
    int answerLatencyMs = 0;    // the radio's think time before an answer starts
    std::string linkPath;       // when set, a symbolic link to the pty is made there
};

class RadioSim {
public:
    // Opens the pty (and the link) and starts serving it, the radio in InitialRadio(); throws
    // std::system_error when the pty or the link cannot be made.
    explicit RadioSim(Options options = {});
    ~RadioSim();
    RadioSim(const RadioSim&) = delete;
    RadioSim& operator=(const RadioSim&) = delete;

    // The path the program opens: Options::linkPath when given, else the pty's slave device.
    std::string devicePath() const;

    RadioModel state() const;
    void update(const std::function<void(RadioModel&)>& change);

    std::vector<LoggedCommand> log() const;
    std::vector<std::string> commands() const;  // the texts of log(), in order
    void clearLog();
    // Blocks until the log holds at least `count` commands or `timeoutSeconds` pass; true on success.
    bool waitForCommands(std::size_t count, double timeoutSeconds) const;

    void addFault(const Fault& fault);
    void clearFaults();
    std::vector<Fault> faults() const;  // in the order they were added
    // Closes the line at once: the program's port sees it fail, and nothing more is answered until replug().
    void hangUp();
    // Plugs the line back in, as when the adapter is plugged in again: hangs it up first when it is up,
    // then serves a fresh pty, the link (if any) pointed at it. The radio's state, faults and log stay.
    // Throws std::system_error when the pty or the link cannot be made; the line then stays down.
    void replug();
    // Writes text to the line as if the radio sent it unasked.
    void sendUnsolicited(std::string_view text);

    // One front-panel command line of the CLI language (see `help`); returns the reply text.
    std::string frontPanel(std::string_view line);

    // The simulator's steady clock, in seconds, the base of LoggedCommand::time.
    static double now();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The answer the radio gives to one complete command (with its ";"), and the state change it makes.
// Empty for set commands, "?;" for unknown or malformed ones. Used by RadioSim; pure.
std::string Answer(RadioModel& radio, std::string_view command);

}  // namespace radiosim
