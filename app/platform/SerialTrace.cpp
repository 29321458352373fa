// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialTrace.h"

#include "ProgramInfo.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

// Puts a recording layer around a SerialPort: TracedSerialPort passes calls to the wrapped port
// and writes what was sent, read or went wrong to a SerialTraceFile. That class stamps a line with
// the time since opening, has its characters escaped here and appends it under a mutex, since
// modem line calls may come from another thread. Escaping works on unsigned bytes, because a
// negative char would index outside the hex table: byte 0xE9 is split into 14 and 9 and becomes
// \xE9.
std::string EscapeTraceText(std::string_view characters) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(characters.size());
    for (const char c : characters) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return text;
}

std::string FormatTraceLine(std::chrono::microseconds sinceStart, TraceDirection direction,
                            std::string_view characters) {
    const long long micros = sinceStart.count();
    char stamp[32];
    // The remainder is padded to six digits, so 1000050 microseconds read 1.000050 and not 1.50.
    std::snprintf(stamp, sizeof stamp, "%lld.%06lld ", micros / 1000000, micros % 1000000);
    const char mark = direction == TraceDirection::Sent       ? '>'
                      : direction == TraceDirection::Received ? '<'
                                                              : '#';
    return std::string(stamp) + mark + ' ' + EscapeTraceText(characters);
}

std::unique_ptr<SerialTraceFile> SerialTraceFile::open(const std::string& path, std::string& reason) {
    // Appending keeps earlier traces in the same file; each write goes to the file's end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it. From here on the object owns the
    // descriptor and closes it.
    std::unique_ptr<SerialTraceFile> file(new SerialTraceFile(fd));
    // The time of day ties the trace to what the operator saw; the lines' times are monotonic.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char begun[64];
    std::strftime(begun, sizeof begun, "%Y-%m-%d %H:%M:%S %z", localtime_r(&now, &local));
    file->write(TraceDirection::Note,
                std::string(kProgramTitle) + " " + kProgramVersion + " serial trace begun " + begun);
    return file;
}

SerialTraceFile::~SerialTraceFile() {
    ::close(fd_);
}

// A line that cannot be written is lost; the link goes on.
void SerialTraceFile::write(TraceDirection direction, std::string_view characters) {
    // The time is taken under the lock too; taken before it, two threads could write their lines
    // out of time order.
    const std::lock_guard lock(mutex_);
    const auto since =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
    const std::string line = FormatTraceLine(since, direction, characters) + '\n';
    std::size_t written = 0;
    // write() may take only part of a line: if 12 of 20 bytes went, the next call sends 8 from
    // offset 12, still under the lock. An interrupted call is repeated; any other failure drops
    // the rest.
    while (written < line.size()) {
        const ssize_t count = ::write(fd_, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

// Takes ownership of both. Neither may be null, as the methods use them without a test.
TracedSerialPort::TracedSerialPort(std::unique_ptr<SerialPort> port, std::unique_ptr<SerialTraceFile> trace)
    : port_(std::move(port)), trace_(std::move(trace)) {}

std::optional<SerialPort::OpenError> TracedSerialPort::open(const std::string& device,
                                                            const std::string& settings) {
    // Cleared before the attempt, so a failure after this opening is noted even if one was noted
    // before it.
    failureTraced_ = false;
    const std::optional<OpenError> failure = port_->open(device, settings);
    // A success reads "open DEVICE 4800,N,8,1"; a failure adds " failed: " and the port's reason.
    trace_->write(TraceDirection::Note, "open " + device + " " + settings +
                                            (failure ? " failed: " + failure->reason : std::string()));
    return failure;
}

void TracedSerialPort::close() {
    // Asked before the port closes, so closing a port that is not open leaves no note.
    if (port_->isOpen()) {
        trace_->write(TraceDirection::Note, "close");
    }
    port_->close();
    // Cleared again, so the first failing call on the closed port gets its own note.
    failureTraced_ = false;
}

bool TracedSerialPort::write(std::string_view text) {
    const bool written = port_->write(text);
    // The text is recorded whether or not the write succeeded, as part of it may have gone out;
    // the note on the failure follows it.
    trace_->write(TraceDirection::Sent, text);
    if (!written) {
        traceFailure("write failed");
    }
    return written;
}

int TracedSerialPort::bufferedCount() {
    const int count = port_->bufferedCount();
    if (count < 0) {
        traceFailure("line failed");
    }
    return count;
}

std::string TracedSerialPort::readAll() {
    // A failed line also reads as empty and is not noted here; bufferedCount() notes it.
    std::string text = port_->readAll();
    // The link empties the buffer before every query; an empty read says nothing.
    if (!text.empty()) {
        trace_->write(TraceDirection::Received, text);
    }
    return text;
}

void TracedSerialPort::traceFailure(const std::string& what) {
    // A failed line makes later calls fail too. Only the first is noted, so a caller that keeps
    // asking does not fill the file with the same line.
    if (!failureTraced_) {
        failureTraced_ = true;
        trace_->write(TraceDirection::Note, what + ": " + port_->lastFailure().reason);
    }
}

// `result` is an argument, so the port has already switched the line when this runs and writing
// the trace cannot delay it. The result is handed back unchanged; a note reads, for example, "RTS
// on (no modem lines)".
SerialPort::LineResult TracedSerialPort::traceLine(const char* name, bool on, LineResult result) {
    const char* outcome = result == LineResult::Done           ? ""
                          : result == LineResult::NoModemLines ? " (no modem lines)"
                                                               : " failed";
    trace_->write(TraceDirection::Note, std::string(name) + (on ? " on" : " off") + outcome);
    return result;
}

SerialPort::LineResult TracedSerialPort::setRts(bool on) {
    return traceLine("RTS", on, port_->setRts(on));
}

SerialPort::LineResult TracedSerialPort::setDtr(bool on) {
    return traceLine("DTR", on, port_->setDtr(on));
}
