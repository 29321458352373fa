// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkThread.h"

#include "ProgramInfo.h"
#include "RadioService.h"
#include "platform/Durations.h"
#include "platform/SerialPort.h"

// The link's events as the signals of the thread, queued to the windows. Readings carry the number of
// the last request applied when they were taken.
class LinkThread::Events : public LinkEvents {
public:
    explicit Events(LinkThread& thread) : thread_(thread) {}

    void linkChanged(const LinkReport& report) override { emit thread_.linkChanged(report); }
    void radioMenuEnabled(bool enabled) override { emit thread_.radioMenuEnabled(enabled); }
    void slopeRead(cat::Slope slope, int value) override { emit thread_.slopeRead(slope, value); }
    void statusRead(const cat::StatusFields& status) override {
        emit thread_.statusRead(status, thread_.applied_);
    }
    void channelSelected(int channel) override { emit thread_.channelSelected(channel); }
    void filtersRead(const FilterReading& reading) override {
        emit thread_.filtersRead(reading, thread_.applied_);
    }
    void filterReadFailed() override { emit thread_.filterReadFailed(); }
    void vfoRead(cat::Vfo vfo, Frequency hz) override { emit thread_.vfoRead(vfo, hz, thread_.applied_); }
    void meterRead(const cat::MeterReading& reading) override {
        emit thread_.meterRead(reading, thread_.applied_);
    }
    void sMeterRead(int level) override { emit thread_.sMeterRead(level); }
    void memoryRead(const cat::MemoryReply& memory) override { emit thread_.memoryRead(memory); }
    void memoryReadFailed() override { emit thread_.memoryReadFailed(); }
    void memoryWritten(const MemoryWrite& write) override { emit thread_.memoryWritten(write); }
    void memoryListed(int channel, const cat::MemoryReply& memory) override {
        emit thread_.memoryListed(channel, memory);
    }
    void memoryListEnded(ListEnd end) override { emit thread_.memoryListEnded(end); }

private:
    LinkThread& thread_;
};

// The interface thread's dialogs as the link's thread uses them: each box is shown there, and the link
// waits for the answer. When the program ends meanwhile, the wait ends with LinkStopped.
class LinkThread::InterfaceDialogs : public Dialogs {
public:
    InterfaceDialogs(LinkThread& thread, Dialogs& dialogs) : thread_(thread), dialogs_(dialogs) {}

    Answer message(const QString& text, const QString& title, Buttons buttons) override {
        return ask<Answer>([=, this] { return dialogs_.message(text, title, buttons); });
    }
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override {
        return ask<std::optional<QString>>([=, this] { return dialogs_.input(prompt, title, defaultText); });
    }
    std::optional<QString> chooseFile(FileMode mode, const QString& pattern, const QString& title) override {
        return ask<std::optional<QString>>([=, this] { return dialogs_.chooseFile(mode, pattern, title); });
    }
    bool choosePrinter(QPrinter& printer, const QString& title) override {
        return ask<bool>([=, this, &printer] { return dialogs_.choosePrinter(printer, title); });
    }

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        answered_.notify_all();
    }

private:
    template <typename Result, typename Show>
    Result ask(Show show) {
        struct Call {
            std::optional<Result> answer;
        };
        auto call = std::make_shared<Call>();
        QMetaObject::invokeMethod(
            &thread_,
            [this, call, show] {
                Result answer = show();
                {
                    const std::lock_guard lock(mutex_);
                    call->answer = std::move(answer);
                }
                answered_.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return call->answer.has_value() || stopping_; });
        if (!call->answer) {
            throw LinkStopped();
        }
        return *call->answer;
    }

    LinkThread& thread_;
    Dialogs& dialogs_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool stopping_ = false;
};

LinkThread::LinkThread(SerialPort& port, Dialogs& dialogs, Clock& clock)
    : port_(port),
      dialogs_(dialogs),
      events_(std::make_unique<Events>(*this)),
      linkDialogs_(std::make_unique<InterfaceDialogs>(*this, dialogs)),
      link_(state_, port, *linkDialogs_, clock, *events_) {
    setObjectName(QStringLiteral("RadioLink"));
    qRegisterMetaType<LinkReport>();
    qRegisterMetaType<cat::Slope>();
    qRegisterMetaType<cat::Vfo>();
    qRegisterMetaType<cat::StatusFields>();
    qRegisterMetaType<FilterReading>();
    qRegisterMetaType<cat::MeterReading>();
    qRegisterMetaType<cat::MemoryReply>();
    qRegisterMetaType<MemoryWrite>();
    qRegisterMetaType<ListEnd>();
    connect(this, &LinkThread::linkChanged, this, [this](const LinkReport& report) { report_ = report; });
    start();
}

LinkThread::~LinkThread() {
    stop();
}

void LinkThread::stop() {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    posted_.notify_all();
    link_.Stop();
    linkDialogs_->stop();
    wait();
}

void LinkThread::post(Job job, std::function<void()> then) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({std::move(job), std::move(then)});
    }
    posted_.notify_all();
}

std::uint64_t LinkThread::request(Change change) {
    const std::uint64_t number = ++requested_;
    post([this, change = std::move(change), number](RadioLink& link) {
        change(link.state());
        applied_ = number;
    });
    return number;
}

void LinkThread::Tick() {
    if (!passQueued_.exchange(true)) {
        post([this](RadioLink& link) {
            passQueued_ = false;
            ServiceRadio(link);
        });
    }
}

void LinkThread::ConnectRadio(const CommParams& params, const std::string& device, std::function<void()> then) {
    post([params, device](RadioLink& link) { link.ConnectRadio(params, device); }, std::move(then));
}

bool LinkThread::KeyTransmitter() {
    switch (port_.setDtr(true)) {
        case SerialPort::LineResult::Done:
            return true;
        case SerialPort::LineResult::NoModemLines:
            if (toldCannotKey_ != report_.device) {
                toldCannotKey_ = report_.device;
                dialogs_.message(QStringLiteral("This port cannot key the transmitter: %1 has no DTR line.")
                                     .arg(QString::fromStdString(report_.device)),
                                 QString::fromLatin1(kProgramTitle));
            }
            return false;
        case SerialPort::LineResult::Failed:
            break;
    }
    return false;
}

void LinkThread::UnkeyTransmitter() {
    port_.setDtr(false);
}

LinkThread::Posted LinkThread::reconnection() {
    return {[](RadioLink& link) { link.Reconnect(); }, {}};
}

// The next job, in the order posted. While the line is lost, a reconnection comes every reconnect
// interval (two seconds) that nothing else is posted.
std::optional<LinkThread::Posted> LinkThread::next() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) {
            return std::nullopt;
        }
        if (!queue_.empty()) {
            Posted posted = std::move(queue_.front());
            queue_.pop_front();
            return posted;
        }
        if (!link_.lineLost()) {
            posted_.wait(lock);
        } else if (posted_.wait_until(lock, nextReconnect_) == std::cv_status::timeout && queue_.empty()) {
            nextReconnect_ = std::chrono::steady_clock::now() + CurrentDurations().reconnectInterval;
            return reconnection();
        }
    }
}

void LinkThread::run() {
    while (std::optional<Posted> posted = next()) {
        const bool wasLost = link_.lineLost();
        try {
            posted->job(link_);
        } catch (const LinkStopped&) {
            break;
        } catch (const std::exception&) {
            // A job's failure ends that job alone; the link goes on with the next.
        }
        if (!wasLost && link_.lineLost()) {
            nextReconnect_ = std::chrono::steady_clock::now() + CurrentDurations().reconnectInterval;
        }
        if (posted->then) {
            QMetaObject::invokeMethod(this, posted->then, Qt::QueuedConnection);
        }
    }
    port_.close();
}
