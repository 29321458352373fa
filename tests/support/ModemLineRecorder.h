// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SerialPort.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

// Stands in for the modem lines of a real port, which a pseudo-terminal does not have: every RTS and
// DTR change is recorded and accepted; everything else goes to the real port underneath. Like the real
// port, its modem lines may be set from any thread while the link's thread uses the line.
class ModemLineRecorder : public SerialPort {
public:
    struct LineChange {
        enum class Line { Rts, Dtr } line;
        bool on;
        bool portWasOpen;
        std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    };

    explicit ModemLineRecorder(SerialPort& port) : port_(port) {}
    // The recorder owns the real port, as Program owns its port.
    explicit ModemLineRecorder(std::unique_ptr<SerialPort> port) : owned_(std::move(port)), port_(*owned_) {}

    std::optional<OpenError> open(const std::string& device, const std::string& settings) override;
    void close() override;
    bool isOpen() const override { return open_; }
    std::string device() const override { return port_.device(); }
    bool write(std::string_view text) override;
    int bufferedCount() override { return port_.bufferedCount(); }
    std::string readAll() override { return port_.readAll(); }
    bool waitForInput(int msecs) override { return port_.waitForInput(msecs); }
    void stopWaits() override { port_.stopWaits(); }
    LineResult setRts(bool on) override;
    LineResult setDtr(bool on) override;
    OpenError lastFailure() const override { return port_.lastFailure(); }

    // DTR as the radio would see it now.
    bool dtr() const { return dtr_; }
    std::vector<LineChange> changes() const;

    // Set: the changes go to the real port underneath instead, so the pty refuses them as a port
    // without modem lines does.
    std::atomic<bool> realLines{false};
    // Tries to open the port, whatever their outcome.
    std::atomic<int> opens{0};
    // Characters written in all, and while DTR was raised.
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> writtenWhileKeyed{0};

private:
    LineResult change(LineChange::Line line, bool on);

    std::unique_ptr<SerialPort> owned_;
    SerialPort& port_;
    mutable std::mutex mutex_;
    std::vector<LineChange> changes_;
    std::atomic<bool> open_{false};
    std::atomic<bool> dtr_{false};
};
