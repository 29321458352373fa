// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SerialPort.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// What a line of the trace records: characters the program sent, characters it read, or a note on the
// port (opened, closed, a modem line, a failure).
enum class TraceDirection { Sent, Received, Note };

// The characters as one line of plain text: printable ASCII as it is, a backslash doubled, CR and LF as
// \r and \n, every other byte as \xNN, so a reply's control characters and noise stay visible and a line
// is always one line.
std::string EscapeTraceText(std::string_view characters);

// "12.345678 > FA;": seconds since the trace began with six decimals, the direction (">" sent, "<" read,
// "#" a note) and the escaped characters; no line end.
std::string FormatTraceLine(std::chrono::microseconds sinceStart, TraceDirection direction,
                            std::string_view characters);

// The trace file: each line is written with one system call the moment it is made, so the file holds
// every exchange up to a crash, and lines from different threads never mix. Times run from the file's
// opening on the monotonic clock.
class SerialTraceFile {
public:
    // Opens `path` for appending, made when missing, and writes a heading line with the time of day.
    // Nothing when it cannot be opened; `reason` then says why.
    static std::unique_ptr<SerialTraceFile> open(const std::string& path, std::string& reason);
    ~SerialTraceFile();
    SerialTraceFile(const SerialTraceFile&) = delete;
    SerialTraceFile& operator=(const SerialTraceFile&) = delete;

    // Callable from any thread.
    void write(TraceDirection direction, std::string_view characters);

private:
    explicit SerialTraceFile(int fd) : fd_(fd) {}

    std::mutex mutex_;
    int fd_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A serial port that writes every exchange on the line to a trace file: what was written, what each read
// returned (one line per read, as the program saw it), and the port's opening, closing, modem lines and
// failures. Installed only when a trace is asked for, so an untraced line goes straight to the port.
class TracedSerialPort : public SerialPort {
public:
    TracedSerialPort(std::unique_ptr<SerialPort> port, std::unique_ptr<SerialTraceFile> trace);

    std::optional<OpenError> open(const std::string& device, const std::string& settings) override;
    void close() override;
    bool isOpen() const override { return port_->isOpen(); }
    std::string device() const override { return port_->device(); }
    bool write(std::string_view text) override;
    int bufferedCount() override;
    std::string readAll() override;
    bool waitForInput(int msecs) override { return port_->waitForInput(msecs); }
    void stopWaits() override { port_->stopWaits(); }
    LineResult setRts(bool on) override;
    LineResult setDtr(bool on) override;
    OpenError lastFailure() const override { return port_->lastFailure(); }

private:
    LineResult traceLine(const char* name, bool on, LineResult result);
    void traceFailure(const std::string& what);

    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<SerialTraceFile> trace_;
    bool failureTraced_ = false;  // a failure is noted once per opening and once while closed
};
