#include "ModemLineRecorder.h"

std::optional<SerialPort::OpenError> ModemLineRecorder::open(const std::string& device,
                                                             const std::string& settings) {
    auto failure = port_.open(device, settings);
    if (!failure) {
        // Opening a tty raises DTR; the real layer lowers it at once, which shows as the first change.
        dtr_ = true;
        setDtr(false);
    }
    return failure;
}

bool ModemLineRecorder::write(std::string_view text) {
    written += text.size();
    if (dtr_) {
        writtenWhileKeyed += text.size();
    }
    return port_.write(text);
}

SerialPort::LineResult ModemLineRecorder::setRts(bool on) {
    changes.push_back({LineChange::Line::Rts, on, port_.isOpen()});
    return port_.isOpen() ? LineResult::Done : LineResult::Failed;
}

SerialPort::LineResult ModemLineRecorder::setDtr(bool on) {
    changes.push_back({LineChange::Line::Dtr, on, port_.isOpen()});
    if (!port_.isOpen()) {
        return LineResult::Failed;
    }
    dtr_ = on;
    return LineResult::Done;
}
