// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatReplies.h"
#include "LinkEvents.h"
#include "RadioState.h"

#include <QString>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class Clock;
class Dialogs;
class SerialPort;

// A failure inside an exchange with the radio: the line failed (the port closed, hung up or gave a read
// error), or an answer cannot be read. It ends the routine that meets it; the routine's boundary decides
// what the operator is told.
class LinkFailure : public std::runtime_error {
public:
    enum class Cause { Line, Answer };

    LinkFailure(Cause cause, int number, const std::string& reason)
        : std::runtime_error(reason), cause_(cause), number_(number) {}
    Cause cause() const { return cause_; }
    int number() const { return number_; }

private:
    Cause cause_;
    int number_;
};

// Thrown out of a wait when the program ends, so the link's thread stops at once.
class LinkStopped : public std::exception {};

// Who asked for a connection: the operator (start-up, Accept), who is told what happened in boxes, or
// the link itself after a lost line, which tells only the status line.
enum class Connection { Operator, Automatic };

// The serial link to the radio: the routines through which every exchange talks to it, the link's busy
// flag and error count, the connection procedure with the radio's identification, and the link's state
// as the status line shows it. It runs on the thread that calls it (the link's own thread in the
// program); its waits block that thread without processing events.
class RadioLink {
public:
    RadioLink(RadioState& state, SerialPort& port, Dialogs& dialogs, Clock& clock, LinkEvents& events);

    RadioState& state() { return state_; }
    LinkEvents& events() { return events_; }
    const Clock& clock() const { return clock_; }
    const LinkReport& report() const { return report_; }

    // Writes the command text unchanged.
    void SendCommand(std::string_view text);
    // Everything waiting in the input buffer, leaving it empty.
    std::string ReadInput();
    // Waits until at least `count` characters are buffered, then moves all of them into `reply` and
    // returns how many there were. Returns 0 and leaves `reply` and the buffer alone when the clock
    // passes the call's whole second plus one second first (0.5 to 1.5 s; the step of a second is
    // Durations::replyStep).
    int WaitReply(int count, std::string& reply);
    // One exchange: empties the input, sends the query and waits for `count` characters. The whole
    // answer (all that was buffered), or an empty text when it did not come in time.
    std::string Exchange(std::string_view query, int count);
    // Asks the query and reads its answer: nothing when it did not come in time or fails its reader.
    template <typename Answer>
    std::optional<Answer> Ask(const cat::Query<Answer>& query) {
        return query.read(Exchange(query.text, query.replyLength));
    }
    void DelayMs(int ms);
    // Measures the speed of an empty loop into DelayFactor, once at start-up.
    void CalibrateDelay();

    // The busy flag of one exchange sequence.
    void AcquireLink();
    void ReleaseLink();
    // Counts and reports a failed exchange; the tenth stops the link and disables the Radio menu.
    void CommError();

    // (Re)opens the port with the parameters, identifies the radio and reads its slope tune.
    void ConnectRadio(const CommParams& params, const std::string& device,
                      Connection how = Connection::Operator);
    // Identifies the radio on the open port: LinkUp becomes 1 only for the supported model. An answer
    // whose model number is not a number is a LinkFailure, which the connection reports.
    void DetectRadio();
    // Runs the steps of one handler or pass. A failure ends them silently; a failed line closes the
    // port and is reported once, and the link then waits for a connection.
    template <typename Steps>
    void RunGuarded(Steps&& steps);
    // Whether the last status poll was answered with a status that could be read, for the status line.
    void StatusAnswered(bool answered);
    // Whether the line was lost and the link waits for the device to come back.
    bool lineLost() const { return report_.state == LinkState::LineLost; }
    // Tries the lost line's device again without boxes.
    void Reconnect();

    // Ends every wait at once with LinkStopped, now and later. Callable from any thread.
    void Stop();

    // The program's clock brought to the nearest whole second.
    std::int32_t WholeSecondNow() const;

private:
    [[noreturn]] void throwLineFailure() const;
    void throwIfStopped() const;
    void openPort(const std::string& device);
    bool readSlope(cat::Slope slope);
    void reportConnectFailure(const LinkFailure& failure);
    void loseLine(const LinkFailure& failure);
    void tell(const QString& text, const QString& title);
    void setState(LinkState state, const std::string& reason = {});

    RadioState& state_;
    SerialPort& port_;
    Dialogs& dialogs_;
    Clock& clock_;
    LinkEvents& events_;
    std::string device_;
    bool quiet_ = false;        // an automatic connection shows no boxes
    bool holdReports_ = false;  // a reconnection reports its outcome only, not the steps to it
    bool radioMenu_ = true;     // the Radio menu, for the next report
    LinkReport report_;
    mutable std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

template <typename Steps>
void RadioLink::RunGuarded(Steps&& steps) {
    try {
        steps();
    } catch (const LinkStopped&) {
        throw;
    } catch (const LinkFailure& failure) {
        if (failure.cause() == LinkFailure::Cause::Line) {
            loseLine(failure);
        }
    } catch (const std::exception&) {
        // Ends silently, as every failure inside a handler or a pass does.
    }
}
