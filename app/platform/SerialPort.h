// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class QSerialPort;

// The serial line to the radio as the link uses it: open a device with a settings text such as
// "4800,N,8,1", write, count and read what is buffered, wait for more input, and drive RTS and DTR.
// Nothing here processes window events. The link's thread does everything but the modem lines, which
// any thread may set while the link waits (the transmitter is keyed without waiting for an exchange).
class SerialPort {
public:
    // Why an open (or the line) failed: the facility's error number and the system's reason in words.
    struct OpenError {
        int number = 0;
        std::string reason;
    };
    enum class LineResult { Done, NoModemLines, Failed };
    // Failure numbers of the facility (QSerialPort's) that callers name.
    static constexpr int kUnknownError = 8;
    static constexpr int kResourceError = 6;
    static constexpr int kNotOpenError = 10;

    virtual ~SerialPort() = default;

    virtual std::optional<OpenError> open(const std::string& device, const std::string& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::string device() const = 0;

    // Queues the text for sending; false when the port is closed or the line failed.
    virtual bool write(std::string_view text) = 0;
    // Characters received and not yet read, after taking in whatever the device already holds.
    // -1 when the port is closed or the line failed (a hang-up included).
    virtual int bufferedCount() = 0;
    virtual std::string readAll() = 0;
    // Blocks until more input arrives, the line fails, `msecs` pass or waits are stopped; true when
    // something arrived.
    virtual bool waitForInput(int msecs) = 0;
    // From now on every wait returns at once: the program is ending. Callable from any thread.
    virtual void stopWaits() = 0;

    // Callable from any thread.
    virtual LineResult setRts(bool on) = 0;
    virtual LineResult setDtr(bool on) = 0;

    // The facility's number and the reason of the last failed write, read or wait.
    virtual OpenError lastFailure() const = 0;
};

// The real port, on QSerialPort. The device is opened exclusively, with hang-up on close kept set so the
// kernel drops DTR when the program ends in any way. The QSerialPort is made by open() and goes with
// close(), on the thread that calls them, so it belongs to the link's thread; that thread runs no event
// loop, so the port is driven only by the waits below (a hung-up line cannot keep an event loop busy).
// Each wait for input or for output to drain is noted (InterfaceWaits.h).
class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    std::optional<OpenError> open(const std::string& device, const std::string& settings) override;
    void close() override;
    bool isOpen() const override;
    std::string device() const override { return device_; }
    bool write(std::string_view text) override;
    int bufferedCount() override;
    std::string readAll() override;
    bool waitForInput(int msecs) override;
    void stopWaits() override;
    LineResult setRts(bool on) override;
    LineResult setDtr(bool on) override;
    OpenError lastFailure() const override;

private:
    bool lineFailed() const;
    // Polls the line for `msecs`; takes in what arrived. False on nothing, a failure or stopped waits.
    bool pollLine(int msecs);
    LineResult setModemLine(int line, bool on);

    std::unique_ptr<QSerialPort> port_;
    std::string device_;
    bool hungUp_ = false;
    int stopFd_ = -1;  // an eventfd, readable once waits are stopped
    std::mutex lineMutex_;
    int lineFd_ = -1;  // the open device for the modem lines, guarded by lineMutex_
};

// A settings text "baud,parity,data,stop" taken apart; nothing when it is not of that form.
struct LineSettings {
    int baud = 0;
    char parity = 'N';
    int dataBits = 8;
    double stopBits = 1;
};
std::optional<LineSettings> ParseLineSettings(std::string_view settings);
