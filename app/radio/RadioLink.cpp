// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioLink.h"

#include "CatFormat.h"
#include "CatReplies.h"
#include "ProgramInfo.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Durations.h"
#include "platform/SerialPort.h"

#include <chrono>
#include <cmath>

// Carries out the serial conversation with the radio: each query goes out on an emptied input, its
// answer is awaited against a clock deadline, and a failed line travels as an exception to the
// routine that bounds the sequence. ConnectRadio opens the port, identifies the radio and reads
// its slope tune; a line that fails later is closed by loseLine, and Reconnect repeats the
// connection with the kept parameters and device. Changes of state reach the interface as link
// reports, sent only when they differ from the last. The stop flag has its own mutex because Stop
// may come from another thread.
RadioLink::RadioLink(RadioState& state, SerialPort& port, Dialogs& dialogs, Clock& clock, LinkEvents& events)
    : state_(state), port_(port), dialogs_(dialogs), clock_(clock), events_(events) {}

void RadioLink::throwLineFailure() const {
    const SerialPort::OpenError failure = port_.lastFailure();
    throw LinkFailure(LinkFailure::Cause::Line, failure.number, failure.reason);
}

void RadioLink::throwIfStopped() const {
    const std::lock_guard lock(stopMutex_);
    if (stopping_) {
        throw LinkStopped();
    }
}

void RadioLink::SendCommand(std::string_view text) {
    if (!port_.write(text)) {
        throwLineFailure();
    }
}

std::string RadioLink::ReadInput() {
    if (port_.bufferedCount() < 0) {
        throwLineFailure();
    }
    return port_.readAll();
}

int RadioLink::WaitReply(int count, std::string& reply) {
    const double step = std::chrono::duration<double>(CurrentDurations().replyStep).count();
    // The clock is rounded to its nearest step before one step is added. With a step of one
    // second, a call at 10.4 s gets the deadline 11 and a call at 10.6 s gets 12.
    const double deadline = (std::round(clock_.seconds() / step) + 1.0) * step;
    for (;;) {
        throwIfStopped();
        const double now = clock_.seconds();
        // The deadline is tested before the buffer, so an answer first seen after it counts as
        // missing and stays buffered for the next read.
        if (now > deadline) {
            return 0;
        }
        const int buffered = port_.bufferedCount();
        if (buffered < 0) {
            throwLineFailure();
        }
        if (buffered >= count) {
            reply = port_.readAll();
            return static_cast<int>(reply.size());
        }
        // Rounding up and adding one makes a wait without input end just past the deadline, not
        // short of it: 0.25 s left gives 251 ms.
        port_.waitForInput(static_cast<int>(std::ceil((deadline - now) * 1000.0)) + 1);
    }
}

std::string RadioLink::Exchange(std::string_view query, int count) {
    // Drops what a late answer to an earlier query left behind; its characters would otherwise
    // count towards this answer.
    ReadInput();
    SendCommand(query);
    std::string reply;
    WaitReply(count, reply);
    return reply;
}

void RadioLink::DelayMs(int ms) {
    std::unique_lock lock(stopMutex_);
    // The predicate is tested under the lock before sleeping and at each wake-up, so a stop
    // already requested throws at once and a spurious wake-up does not shorten the delay.
    if (stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; })) {
        throw LinkStopped();
    }
}

void RadioLink::CalibrateDelay() {
    const double start = clock_.seconds();
    volatile int iterations = 0;
    while (iterations < 100000) {
        iterations = iterations + 1;
    }
    double elapsed = clock_.seconds() - start;
    // A clock too coarse to see the loop gives 0, which may not divide; 1 takes its place and
    // DelayFactor becomes 100.
    if (elapsed == 0) {
        elapsed = 1;
    }
    state_.DelayFactor = 100 / elapsed;
}

// Every sequence runs on the link's one thread, one after the other, so the flag is never found taken.
void RadioLink::AcquireLink() {
    state_.LinkBusy = -1;
}

void RadioLink::ReleaseLink() {
    state_.LinkBusy = 0;
}

void RadioLink::tell(const QString& text, const QString& title) {
    if (!quiet_) {
        dialogs_.message(text, title);
    }
}

void RadioLink::CommError() {
    ++state_.ErrorCount;
    tell(QStringLiteral("Communication error!"), QStringLiteral("Comms"));
    if (state_.ErrorCount >= 10) {
        // Both fields change before setState, which copies radioMenu_ into the report. Nine errors
        // only raise boxes; ConnectRadio sets the count back to zero.
        state_.LinkUp = 0;
        radioMenu_ = false;
        setState(LinkState::Stopped);
    }
}

void RadioLink::Stop() {
    {
        // Setting the flag under the mutex keeps DelayMs from missing the notification between its
        // test and its sleep. WaitReply sleeps in the port instead, hence the separate stopWaits.
        const std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    port_.stopWaits();
}

std::int32_t RadioLink::WholeSecondNow() const {
    return static_cast<std::int32_t>(std::lround(clock_.seconds()));
}

void RadioLink::setState(LinkState state, const std::string& reason) {
    const LinkReport report{state, device_, BuildSettings(state_.Comm), reason, radioMenu_};
    if (report != report_) {
        report_ = report;
        if (!holdReports_) {
            events_.reading(reading::Link{report_});
        }
    }
}

// Moves only between Linked and NotAnswering, so a poll's outcome cannot overwrite LineLost,
// NotFound or Stopped.
void RadioLink::StatusAnswered(bool answered) {
    if (answered && report_.state == LinkState::NotAnswering) {
        setState(LinkState::Linked);
    } else if (!answered && report_.state == LinkState::Linked) {
        setState(LinkState::NotAnswering);
    }
}

void RadioLink::openPort(const std::string& device) {
    if (const auto failure = port_.open(device, BuildSettings(state_.Comm))) {
        throw LinkFailure(LinkFailure::Cause::Line, failure->number, failure->reason);
    }
    // A port without modem lines (a pseudo-terminal) refuses both; that is no reason to fail.
    if (port_.setRts(true) == SerialPort::LineResult::Failed ||
        port_.setDtr(false) == SerialPort::LineResult::Failed) {
        throwLineFailure();
    }
}

void RadioLink::DetectRadio() {
    state_.LinkUp = 0;
    const std::string reply = Exchange(cat::kIdQuery.text, cat::kIdQuery.replyLength);
    // Catches the empty text of a timeout as well as a longer answer, since WaitReply hands over
    // all that was buffered.
    if (static_cast<int>(reply.size()) != cat::kIdQuery.replyLength) {
        tell(QStringLiteral("Radio not found!"), QStringLiteral("Radio"));
        radioMenu_ = false;
        setState(LinkState::NotFound, "the radio does not answer its identification");
        return;
    }
    const std::optional<int> model = cat::kIdQuery.read(reply);
    if (!model) {
        throw LinkFailure(LinkFailure::Cause::Answer, SerialPort::kUnknownError,
                          "the radio's answer \"" + reply + "\" is not a model number");
    }
    if (*model != 9) {
        radioMenu_ = false;
        setState(LinkState::NotFound, "a radio of another model (" + std::to_string(*model) + ") answers");
        return;
    }
    tell(QStringLiteral("Radio Model Tavik Located!"), QStringLiteral("RADIO"));
    state_.LinkUp = 1;
    radioMenu_ = true;
    setState(LinkState::Linked);
}

bool RadioLink::readSlope(cat::Slope slope) {
    const std::optional<int> value = Ask(cat::SlopeQuery(slope));
    if (!value) {
        CommError();
        return false;
    }
    (slope == cat::Slope::Low ? state_.SlopeLow : state_.SlopeHigh) = *value;
    // Only the slope just read is filled in; the empty fields make the model keep its other filter
    // values.
    events_.reading(slope == cat::Slope::Low ? reading::Filters{{}, {}, value, {}, false}
                                             : reading::Filters{{}, {}, {}, value, false});
    return true;
}

void RadioLink::ConnectRadio(const CommParams& params, const std::string& device, Connection how) {
    quiet_ = how == Connection::Automatic;
    try {
        if (port_.isOpen()) {
            if (state_.LastConnectFailed == -1) {
                AcquireLink();
            }
            port_.close();
        }
        state_.Comm = params;
        device_ = device;
        state_.LastStatusTime = static_cast<std::int32_t>(std::lround(clock_.seconds() - 10.0));
        state_.ErrorCount = 0;
        openPort(device);
        ReadInput();
        DetectRadio();
        // The order matters: the slopes are asked only of an identified radio, and a failed low
        // slope skips the high one. LastConnectFailed is cleared only when all three succeed.
        if (state_.LinkUp != 0 && readSlope(cat::Slope::Low) && readSlope(cat::Slope::High)) {
            state_.LastConnectFailed = 0;
        }
        ReleaseLink();
    } catch (const LinkFailure& failure) {
        reportConnectFailure(failure);
    }
    quiet_ = false;
}

void RadioLink::reportConnectFailure(const LinkFailure& failure) {
    const QString where = device_.empty() ? QStringLiteral("(no device)") : QString::fromStdString(device_);
    // The device and the reason go in through one arg call, so a percent sign followed by a digit
    // in the device path is not taken for a placeholder.
    tell(QStringLiteral("Comm Initialization Error %1\n%2: %3")
             .arg(failure.number())
             .arg(where, QString::fromStdString(failure.what())),
         QString::fromLatin1(kProgramTitle));
    state_.LastConnectFailed = -1;
    ReleaseLink();
    if (quiet_) {
        // Still waiting for the device: the next try comes with the next check.
        port_.close();
        state_.LinkUp = 0;
        setState(LinkState::LineLost, failure.what());
    } else {
        // The port is still open when the failure came after opening, for example from an
        // unreadable identification; that is NotFound, not NoPort.
        setState(port_.isOpen() ? LinkState::NotFound : LinkState::NoPort, failure.what());
    }
}

// The line is gone: no pass may touch it again, and the requests not yet performed stay pending for
// the connection that follows.
void RadioLink::loseLine(const LinkFailure& failure) {
    // A port already closed ends it here, so one loss is reported once and a later failure does
    // not replace its reason.
    if (!port_.isOpen()) {
        return;
    }
    port_.close();
    state_.LinkUp = 0;
    state_.LinkBusy = 0;
    setState(LinkState::LineLost, failure.what());
}

void RadioLink::Reconnect() {
    const LinkReport lost = report_;
    {
        struct Holding {
            bool& held;
            ~Holding() { held = false; }
        };
        holdReports_ = true;
        // The destructor lifts the hold even when LinkStopped leaves ConnectRadio.
        const Holding holding{holdReports_};
        ConnectRadio(state_.Comm, device_, Connection::Automatic);
        if (state_.LinkUp == 0 && report_.state != LinkState::LineLost) {
            // The device is back but the radio does not identify itself yet: try again later.
            port_.close();
            setState(LinkState::LineLost, report_.reason.empty() ? lost.reason : report_.reason);
        }
    }
    // While the hold lasted, setState updated report_ without sending it. A try that ends in an
    // equal report therefore tells the interface nothing.
    if (report_ != lost) {
        events_.reading(reading::Link{report_});
    }
}
