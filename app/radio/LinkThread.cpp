// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkThread.h"

#include "MemoryRoutines.h"
#include "PanelRoutines.h"
#include "ProgramInfo.h"
#include "RadioService.h"
#include "platform/Durations.h"
#include "platform/SerialPort.h"

#include <algorithm>

// The link's readings as the thread's one signal, each with the number of the last request applied when
// it was taken.
class LinkThread::Events : public LinkEvents {
public:
    explicit Events(LinkThread& thread) : thread_(thread) {}

    void reading(const ReadingValue& value) override { emit thread_.reading(RadioReading{thread_.applied_, value}); }

private:
    LinkThread& thread_;
};

// The interface thread's dialogs as the link's thread uses them: each box is shown there, and the link
// waits for the answer. When the program ends meanwhile, the wait ends with LinkStopped.
class LinkThread::InterfaceDialogs : public Dialogs {
public:
    InterfaceDialogs(LinkThread& thread, Dialogs& dialogs) : thread_(thread), dialogs_(dialogs) {}

    Answer message(const QString& text, const QString& title, Buttons buttons) override {
        // The texts are captured by value because the box may be shown after this call has already
        // ended with LinkStopped.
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
        // Shared between the waiting link and the queued lambda: if the wait ends early, the
        // lambda still has a valid place to put its answer.
        auto call = std::make_shared<Call>();
        QMetaObject::invokeMethod(
            &thread_,
            [this, call, show] {
                // The box is open without the mutex held, so stop() can take it and end the wait
                // meanwhile.
                Result answer = show();
                {
                    const std::lock_guard lock(mutex_);
                    call->answer = std::move(answer);
                }
                answered_.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mutex_);
        // The condition also covers an answer that arrived before the wait began. Calling this
        // from the interface thread would block it, since the box could then never be shown.
        answered_.wait(lock, [&] { return call->answer.has_value() || stopping_; });
        // An answer that is already there wins over a stop.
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
    qRegisterMetaType<RadioReading>();
    connect(this, &LinkThread::reading, this, [this](const RadioReading& taken) {
        if (const auto* link = std::get_if<reading::Link>(&taken.value)) {
            report_ = link->report;
        }
    });
    start();
}

LinkThread::~LinkThread() {
    // The thread must have ended before the members its jobs use are destroyed.
    stop();
}

void LinkThread::stop() {
    {
        const std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit stop, returns here.
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    // The thread may be waiting for a job, inside the link or for a dialog's answer. All three are
    // told to stop before wait(), which would otherwise block on them.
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

std::uint64_t LinkThread::submit(const RadioRequest& request, Done done) {
    std::uint64_t number = 0;
    {
        const std::lock_guard lock(mutex_);
        number = ++requested_;
        queue_.push_back({[this, request, number, done = std::move(done)](RadioLink&) { serve(request, number, done); },
                          {}});
    }
    // A list in hand stops after its channel, without waiting its turn.
    if (std::holds_alternative<request::StopMemoryList>(request)) {
        listStoppedAt_ = number;
    }
    posted_.notify_all();
    return number;
}

void LinkThread::flush(std::function<void()> then) {
    post(
        [this](RadioLink&) {
            if (passWanted_ && polling_) {
                passWanted_ = false;
                servePass();
            }
        },
        std::move(then));
}

// A first tick that comes before the link has set the time of the next is harmless.
void LinkThread::startPolling() {
    polling_ = true;
    post([this](RadioLink&) { nextTick_ = std::chrono::steady_clock::now() + kPollInterval; });
}

// On the link's thread. A request the pass serves waits for the next pass, which comes at once unless
// more is posted first; the others are exchanged now. One whose sender waits for the outcome is refused
// while the radio does not answer, as the link's thread knows it: one that waited behind the poll that
// found the radio silent is refused without waiting on the radio again.
void LinkThread::serve(const RadioRequest& request, std::uint64_t number, const Done& done) {
    const bool answering = link_.state().LinkUp != 0 && link_.report().state == LinkState::Linked;
    if (done && !answering) {
        done(false);
        return;
    }
    applied_ = number;
    if (!ServedByPass(request)) {
        exchange(request, number);
        if (done) {
            done(!link_.lineLost());
        }
        return;
    }
    passWanted_ = Merge(state_, request) || passWanted_;
    if (done) {
        waitingForPass_.push_back(done);
        passWanted_ = true;
    }
}

void LinkThread::exchange(const RadioRequest& request, std::uint64_t number) {
    if (const auto* shift = std::get_if<request::ShiftVfo>(&request)) {
        OffsetVfo(link_, shift->vfo, shift->offset);
    } else if (const auto* read = std::get_if<request::ReadMemory>(&request)) {
        ReadMemoryChannel(link_, read->half, read->channel);
    } else if (const auto* write = std::get_if<request::WriteMemory>(&request)) {
        WriteMemoryChannel(link_, *write);
    } else if (std::holds_alternative<request::ListMemories>(request)) {
        ReadMemoryList(link_, [this, number] { return listStoppedAt_ > number; });
    } else if (const auto* now = std::get_if<request::ReadNow>(&request)) {
        ReadNow(link_, *now);
    }
}

// One pass, and the senders waiting for it told how it went.
void LinkThread::servePass() {
    const bool linked = link_.state().LinkUp != 0;
    ServiceRadio(link_);
    const bool served = linked && !link_.lineLost();
    for (const Done& done : std::exchange(waitingForPass_, {})) {
        done(served);
    }
}

void LinkThread::ConnectRadio(const CommParams& params, const std::string& device, std::function<void()> then) {
    // Parameters and device are copied into the job, which may run after the caller's own are
    // gone.
    post([params, device](RadioLink& link) { link.ConnectRadio(params, device); }, std::move(then));
}

bool LinkThread::KeyTransmitter() {
    switch (port_.setDtr(true)) {
        case SerialPort::LineResult::Done:
            return true;
        case SerialPort::LineResult::NoModemLines:
            // The message is given once for a device and again when another device is in use.
            // dialogs_ is called directly because this already runs on the interface thread.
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

// The next job, in the order posted; then the pass that requests asked for; then the poll's tick, and
// while the line is lost a reconnection every reconnect interval (two seconds) that nothing else is
// posted. A tick that falls due while the link is busy comes once, after; missed ticks are not made up.
std::optional<LinkThread::Posted> LinkThread::next() {
    using Clock = std::chrono::steady_clock;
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
        if (passWanted_ && polling_) {
            passWanted_ = false;
            return Posted{[this](RadioLink&) { servePass(); }, {}};
        }
        const Clock::time_point now = Clock::now();
        if (link_.lineLost() && now >= nextReconnect_) {
            nextReconnect_ = now + CurrentDurations().reconnectInterval;
            return Posted{[](RadioLink& link) { link.Reconnect(); }, {}};
        }
        if (polling_ && now >= nextTick_) {
            nextTick_ += kPollInterval;
            if (nextTick_ <= now) {
                nextTick_ = now + kPollInterval;
            }
            ++ticks_;
            return Posted{[this](RadioLink&) { servePass(); }, {}};
        }
        Clock::time_point wake = Clock::time_point::max();
        if (link_.lineLost()) {
            wake = nextReconnect_;
        }
        if (polling_) {
            wake = std::min(wake, nextTick_);
        }
        if (wake == Clock::time_point::max()) {
            posted_.wait(lock);
        } else {
            posted_.wait_until(lock, wake);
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
