// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LinkEvents.h"
#include "RadioLink.h"
#include "RadioRequest.h"
#include "RadioState.h"
#include "RequestPort.h"
#include "platform/Dialogs.h"

#include <QMetaType>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Clock;
class SerialPort;

// The link's own thread. It owns RadioState and the RadioLink and runs every exchange with the radio
// (connections, service passes, the memory operations, the offset tuning) one after the other, in the
// order they were posted, and times its own passes: once polling has started at the end of start-up, a
// pass every 250 ms, and at once whenever a request leaves something for a pass while the link is idle
// (requests that come while it is busy are merged and served by one pass after). The interface thread never
// waits on it: windows and network clients submit requests as values, and receive what the link reports as
// queued signals. A message box the link shows is asked of the interface thread, and the link waits
// for the operator's answer while the windows stay live. The modem lines are set at once from the
// interface thread, whatever the link is waiting for.
class LinkThread : public QThread, public RequestPort, public TransmitterKey {
    Q_OBJECT

public:
    using Job = std::function<void(RadioLink&)>;
    static constexpr std::chrono::milliseconds kPollInterval{250};

    // `dialogs` and `clock` are the interface thread's; the port is used on the link's thread.
    LinkThread(SerialPort& port, Dialogs& dialogs, Clock& clock);
    ~LinkThread() override;
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    std::uint64_t submit(const RadioRequest& request, Done done = {}) override;
    // Runs `job` on the link's thread after everything posted before it. `then`, when given, runs on the
    // interface thread afterwards, once everything the job reported has arrived there.
    void post(Job job, std::function<void()> then = {});
    // Runs, after everything posted before it, the pass those requests want; then `then` as for post.
    void flush(std::function<void()> then);
    // (Re)connects with the parameters; `then` as for post.
    void ConnectRadio(const CommParams& params, const std::string& device, std::function<void()> then = {});
    // The last step of start-up: a service pass every 250 ms from now on.
    void startPolling();
    void stopPolling() { polling_ = false; }
    bool polling() const { return polling_; }
    // How many ticks of the poll have come so far.
    std::uint64_t ticks() const { return ticks_; }

    bool KeyTransmitter() override;
    void UnkeyTransmitter() override;

    // The link's state as last reported, on the interface thread.
    const LinkReport& report() const { return report_; }

    // Ends the thread: waits stop at once and nothing more is sent. Called by the destructor too.
    void stop();

signals:
    // Every reading, as the link took it, queued to the receiver's thread.
    void reading(const RadioReading& reading);

protected:
    void run() override;

private:
    class Events;
    class InterfaceDialogs;
    struct Posted {
        Job job;
        std::function<void()> then;
    };

    std::optional<Posted> next();
    void serve(const RadioRequest& request, std::uint64_t number, const Done& done);
    void servePass();
    void exchange(const RadioRequest& request, std::uint64_t number);

    SerialPort& port_;
    Dialogs& dialogs_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<InterfaceDialogs> linkDialogs_;
    RadioState state_;
    RadioLink link_;
    LinkReport report_;
    std::string toldCannotKey_;  // the device already told to have no DTR line

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Posted> queue_;
    bool stopping_ = false;
    std::uint64_t requested_ = 0;  // the last request's number, under the mutex
    std::atomic<bool> polling_{false};
    std::atomic<std::uint64_t> ticks_{0};
    std::atomic<std::uint64_t> listStoppedAt_{0};  // the number of the last StopMemoryList

    // The link's thread.
    std::chrono::steady_clock::time_point nextTick_;
    std::chrono::steady_clock::time_point nextReconnect_;
    bool passWanted_ = false;
    std::vector<Done> waitingForPass_;
    std::uint64_t applied_ = 0;
};

Q_DECLARE_METATYPE(RadioReading)
