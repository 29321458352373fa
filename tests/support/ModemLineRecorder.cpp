// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModemLineRecorder.h"

// Forwards port traffic to the port underneath, counting what is written, and logs the modem line
// changes. setRts() and setDtr() both go through change(), which records the request even when the
// port is closed and then refuses it. dtr_ follows accepted DTR changes, and write() uses it to
// tell which characters went out while keyed. One mutex guards the log and keeps a line change
// from overlapping close().
std::optional<SerialPort::OpenError> ModemLineRecorder::open(const std::string& device,
                                                             const std::string& settings) {
    ++opens;
    auto failure = port_.open(device, settings);
    if (!failure) {
        // Opening a tty raises DTR; the real layer lowers it at once, which shows as the first change.
        open_ = true;
        dtr_ = true;
        // open_ must already be true here, or change() would refuse and leave dtr_ raised.
        setDtr(false);
    }
    return failure;
}

void ModemLineRecorder::close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
    port_.close();
}

bool ModemLineRecorder::write(std::string_view text) {
    written += text.size();
    if (dtr_) {
        writtenWhileKeyed += text.size();
    }
    return port_.write(text);
}

std::vector<ModemLineRecorder::LineChange> ModemLineRecorder::changes() const {
    const std::lock_guard lock(mutex_);
    return changes_;
}

SerialPort::LineResult ModemLineRecorder::change(LineChange::Line line, bool on) {
    const std::lock_guard lock(mutex_);
    changes_.push_back({line, on, open_});
    if (!open_) {
        return LineResult::Failed;
    }
    if (realLines) {
        const LineResult result = line == LineChange::Line::Dtr ? port_.setDtr(on) : port_.setRts(on);
        // A refusal leaves dtr_ as it was, though the attempt is already in the log.
        if (result != LineResult::Done) {
            return result;
        }
    }
    if (line == LineChange::Line::Dtr) {
        dtr_ = on;
    }
    return LineResult::Done;
}

SerialPort::LineResult ModemLineRecorder::setRts(bool on) {
    return change(LineChange::Line::Rts, on);
}

SerialPort::LineResult ModemLineRecorder::setDtr(bool on) {
    return change(LineChange::Line::Dtr, on);
}
