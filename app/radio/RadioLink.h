#pragma once

#include "RadioPanels.h"
#include "RadioState.h"

#include <stdexcept>
#include <string>
#include <string_view>

class Clock;
class Dialogs;
class SerialPort;
struct ConfigRecord;

// A failure inside an exchange with the radio: the port closed or failed, or an answer that cannot be
// read. It ends the routine that meets it; the routine's boundary decides what the operator is told.
class LinkFailure : public std::runtime_error {
public:
    LinkFailure(int number, const std::string& reason) : std::runtime_error(reason), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

// The field read as a whole number; a field that is not one is a LinkFailure.
long long RequireNumber(std::string_view field);

// The serial link to the radio: the routines through which every part of the program talks to it,
// the link's busy flag and error count, keying through DTR, and the connection procedure.
// Everything runs on the user-interface thread; the waits block without processing window events,
// except AcquireLink, which lets events run while another sequence holds the link.
class RadioLink {
public:
    RadioLink(RadioState& state, SerialPort& port, Dialogs& dialogs, Clock& clock, RadioPanels& panels,
              const ConfigRecord& config);

    RadioState& state() { return state_; }
    RadioPanels& panels() { return panels_; }
    Dialogs& dialogs() { return dialogs_; }
    const Clock& clock() const { return clock_; }

    // Writes the command text unchanged.
    void SendCommand(std::string_view text);
    // Everything waiting in the input buffer, leaving it empty.
    std::string ReadInput();
    // Waits until at least `count` characters are buffered, then moves all of them into `reply` and
    // returns how many there were. Returns 0 and leaves `reply` and the buffer alone when the clock
    // passes the call's whole second plus one second first (0.5 to 1.5 s).
    int WaitReply(int count, std::string& reply);
    void DelayMs(int ms);
    // Measures the speed of an empty loop into DelayFactor, once at start-up.
    void CalibrateDelay();

    void AcquireLink();
    void ReleaseLink();
    // Counts and reports a failed exchange; the tenth stops the link and disables the Radio menu.
    void CommError();

    void KeyTransmitter();
    void UnkeyTransmitter();

    // (Re)opens the port with the configured parameters, identifies the radio and reads its slope tune.
    void ConnectRadio();

    // The program's clock brought to the nearest whole second.
    std::int32_t WholeSecondNow() const;

private:
    [[noreturn]] void throwLineFailure() const;
    void openPort();
    bool readSlope(RadioPanels::Slope slope);
    void reportConnectFailure(const LinkFailure& failure);

    RadioState& state_;
    SerialPort& port_;
    Dialogs& dialogs_;
    Clock& clock_;
    RadioPanels& panels_;
    const ConfigRecord& config_;
    bool toldCannotKey_ = false;
};
