// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LinkEvents.h"
#include "RadioLink.h"
#include "RadioState.h"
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

class Clock;
class SerialPort;

// The link's own thread. It owns RadioState and the RadioLink and runs every exchange with the radio
// (connections, service passes, the memory operations, the offset tuning) one after the other, in the
// order they were posted. The interface thread never waits on it: windows post requests that carry
// values, and receive what the link reports as queued signals. A message box the link shows is asked of
// the interface thread, and the link waits for the operator's answer while the windows stay live.
// The modem lines are set at once from the interface thread, whatever the link is waiting for.
class LinkThread : public QThread {
    Q_OBJECT

public:
    using Job = std::function<void(RadioLink&)>;
    using Change = std::function<void(RadioState&)>;

    // `dialogs` and `clock` are the interface thread's; the port is used on the link's thread.
    LinkThread(SerialPort& port, Dialogs& dialogs, Clock& clock);
    ~LinkThread() override;
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Runs `job` on the link's thread after everything posted before it. `then`, when given, runs on the
    // interface thread afterwards, once everything the job reported has arrived there.
    void post(Job job, std::function<void()> then = {});
    // Posts a request: `change` sets its fields on the link's thread. Returns the request's number.
    // Every reading carries the number of the last request applied before it was taken, so a window can
    // tell a reading that does not yet know of its own request.
    std::uint64_t request(Change change);
    // The poll timer's tick: one service pass, unless one is already waiting to run.
    void Tick();
    // (Re)connects with the parameters; `then` as for post.
    void ConnectRadio(const CommParams& params, const std::string& device, std::function<void()> then = {});

    // Raise and lower DTR at once. A port without modem lines is told once; false when not keyed.
    bool KeyTransmitter();
    void UnkeyTransmitter();

    // The link's state as last reported, on the interface thread.
    const LinkReport& report() const { return report_; }

    // Ends the thread: waits stop at once and nothing more is sent. Called by the destructor too.
    void stop();

signals:
    void linkChanged(const LinkReport& report);
    void radioMenuEnabled(bool enabled);
    void slopeRead(cat::Slope slope, int value);
    void statusRead(const cat::StatusFields& status, quint64 appliedThrough);
    void channelSelected(int channel);
    void filtersRead(const FilterReading& reading, quint64 appliedThrough);
    void filterReadFailed();
    void vfoRead(cat::Vfo vfo, qint64 hz, quint64 appliedThrough);
    void meterRead(const cat::MeterReading& reading, quint64 appliedThrough);
    void sMeterRead(int level);
    void memoryRead(const cat::MemoryReply& memory);
    void memoryReadFailed();
    void memoryWritten(const MemoryWrite& write);
    void memoryListed(int channel, const cat::MemoryReply& memory);
    void memoryListEnded(ListEnd end);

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
    static Posted reconnection();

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
    std::chrono::steady_clock::time_point nextReconnect_;
    std::atomic<bool> passQueued_{false};
    std::uint64_t requested_ = 0;  // interface thread
    std::uint64_t applied_ = 0;    // link's thread
};

Q_DECLARE_METATYPE(LinkReport)
Q_DECLARE_METATYPE(cat::Slope)
Q_DECLARE_METATYPE(cat::Vfo)
Q_DECLARE_METATYPE(cat::StatusFields)
Q_DECLARE_METATYPE(FilterReading)
Q_DECLARE_METATYPE(cat::MeterReading)
Q_DECLARE_METATYPE(cat::MemoryReply)
Q_DECLARE_METATYPE(MemoryWrite)
Q_DECLARE_METATYPE(ListEnd)
