// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioSim.h"

#include "Faults.h"
#include "FrontPanel.h"
#include "Pty.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace radiosim {
namespace {

// One direction of the line: every character takes the character time, and waits for the one before.
class Wire {
public:
    explicit Wire(double characterSeconds) : characterSeconds_(characterSeconds) {}

    // When a character that is ready to go at `ready` has crossed the line.
    double pass(double ready) {
        free_ = std::max(ready, free_) + characterSeconds_;
        return free_;
    }

private:
    double characterSeconds_;
    double free_ = 0.0;
};

double CharacterSeconds(const Options& options) {
    return options.baud > 0 ? static_cast<double>(options.bitsPerCharacter) / options.baud : 0.0;
}

struct Arrival {
    std::string text;
    double time;
};

struct Outgoing {
    char character;
    double due;
};

Descriptor Created(int fd, const char* what) {
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
    return Descriptor(fd);
}

// Arms `timer` to fire at `deadline` on the steady clock (rounded up, never early); disarms it without one.
void Arm(const Descriptor& timer, std::optional<double> deadline) {
    itimerspec setting{};
    if (deadline) {
        const auto nanoseconds = static_cast<std::int64_t>(std::ceil(*deadline * 1e9));
        setting.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
        setting.it_value.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    }
    ::timerfd_settime(timer.get(), TFD_TIMER_ABSTIME, &setting, nullptr);
}

void Drain(const Descriptor& counter) {
    std::uint64_t value = 0;
    while (::read(counter.get(), &value, sizeof value) > 0) {
    }
}

}  // namespace

// The shared state, guarded by `mutex`, and the server thread that owns the line: it stamps each input
// character with the time it has crossed the wire, answers each command once it has fully arrived and
// writes each answer character when the wire has carried it. Each plugging in of the line gets a pty and
// a server thread of its own.
class RadioSim::Impl {
public:
    explicit Impl(Options options);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void wakeUp() const;
    void replug();

    const Options options;
    Pty pty;  // replaced only while no server thread runs; its slave path is read under `mutex`
    std::optional<SymbolicLink> link;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // the log grew, or the line was hung up
    RadioModel model = InitialRadio();
    std::vector<LoggedCommand> log;
    FaultSet faults;
    std::string unsolicited;  // waiting for the server thread to queue it
    bool hangUpWanted = false;
    bool hungUp = false;
    bool stopping = false;

private:
    void unplug();
    void serve();
    bool takeRequests();
    bool answerArrived(double now);
    bool answer(const Arrival& arrival);
    void queue(std::string_view text, double start);
    void writeDue(double now);
    void readInput();
    std::optional<double> nextDeadline() const;
    void waitForWork();
    void closeLine();

    Descriptor wake_;
    Descriptor timer_;
    Wire input_;
    Wire output_;
    std::string partial_;  // input since the last ";"
    std::deque<Arrival> arrivals_;
    std::deque<Outgoing> outgoing_;
    bool outputBlocked_ = false;  // the slave's input queue is full
    std::mutex plugging_;         // one replug at a time
    std::thread thread_;
};

RadioSim::Impl::Impl(Options chosen)
    : options(std::move(chosen)),
      wake_(Created(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd")),
      timer_(Created(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create")),
      input_(CharacterSeconds(options)),
      output_(CharacterSeconds(options)) {
    if (!options.linkPath.empty()) {
        link.emplace(pty.slavePath(), options.linkPath);
    }
    thread_ = std::thread([this] { serve(); });
}

RadioSim::Impl::~Impl() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wakeUp();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void RadioSim::Impl::wakeUp() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

// Hangs up the line unless it is down already, and waits for its server thread to end.
void RadioSim::Impl::unplug() {
    {
        std::unique_lock lock(mutex);
        hangUpWanted = true;
        wakeUp();
        changed.wait(lock, [this] { return hungUp; });
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

// The line of the last plugging in is gone with its thread: a fresh one starts from nothing, and what the
// radio meant to send unasked meanwhile is lost. A pty or link that cannot be made leaves the line down.
void RadioSim::Impl::replug() {
    std::lock_guard plugging(plugging_);
    unplug();
    Pty fresh;
    if (link) {
        link->retarget(fresh.slavePath());
    }
    {
        std::lock_guard lock(mutex);
        pty = std::move(fresh);
        unsolicited.clear();
        hangUpWanted = false;
        hungUp = false;
    }
    input_ = Wire(CharacterSeconds(options));
    output_ = Wire(CharacterSeconds(options));
    partial_.clear();
    arrivals_.clear();
    outgoing_.clear();
    outputBlocked_ = false;
    Arm(timer_, std::nullopt);
    Drain(timer_);
    Drain(wake_);
    thread_ = std::thread([this] { serve(); });
}

void RadioSim::Impl::serve() {
    while (takeRequests()) {
        const double now = RadioSim::now();
        if (!answerArrived(now)) {
            return;
        }
        writeDue(now);
        waitForWork();
    }
}

// Takes in what other threads asked for; false when the server is to end.
bool RadioSim::Impl::takeRequests() {
    std::string text;
    {
        std::lock_guard lock(mutex);
        if (stopping || hungUp) {
            return false;
        }
        if (hangUpWanted) {
            closeLine();
            return false;
        }
        text.swap(unsolicited);
    }
    queue(text, RadioSim::now());
    return true;
}

bool RadioSim::Impl::answerArrived(double now) {
    while (!arrivals_.empty() && arrivals_.front().time <= now) {
        const Arrival arrival = std::move(arrivals_.front());
        arrivals_.pop_front();
        if (!answer(arrival)) {
            return false;
        }
    }
    return true;
}

// Logs and answers one command; false when a fault hung up the line.
bool RadioSim::Impl::answer(const Arrival& arrival) {
    Delivery delivery;
    {
        std::lock_guard lock(mutex);
        log.push_back({arrival.time, arrival.text});
        delivery = faults.apply(arrival.text, Answer(model, arrival.text));
        if (delivery.hangUp) {
            closeLine();
        }
        changed.notify_all();
    }
    queue(delivery.text, arrival.time + (options.answerLatencyMs + delivery.delayMs) / 1000.0);
    return !delivery.hangUp;
}

void RadioSim::Impl::queue(std::string_view text, double start) {
    for (const char c : text) {
        outgoing_.push_back({c, output_.pass(start)});
    }
}

void RadioSim::Impl::writeDue(double now) {
    std::string ready;
    for (auto it = outgoing_.begin(); it != outgoing_.end() && it->due <= now; ++it) {
        ready += it->character;
    }
    if (ready.empty() || outputBlocked_) {
        return;
    }
    const ssize_t written = ::write(pty.master(), ready.data(), ready.size());
    if (written < 0 && errno == EINTR) {
        return;
    }
    const auto taken = static_cast<std::size_t>(std::max<ssize_t>(written, 0));
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(taken));
    outputBlocked_ = taken < ready.size();
}

void RadioSim::Impl::readInput() {
    char buffer[4096];
    const ssize_t length = ::read(pty.master(), buffer, sizeof buffer);
    const double now = RadioSim::now();
    for (ssize_t i = 0; i < length; ++i) {
        const double arrived = input_.pass(now);
        partial_ += buffer[i];
        if (buffer[i] == ';') {
            arrivals_.push_back({std::move(partial_), arrived});
            partial_.clear();
        }
    }
}

std::optional<double> RadioSim::Impl::nextDeadline() const {
    std::optional<double> deadline;
    if (!arrivals_.empty()) {
        deadline = arrivals_.front().time;
    }
    if (!outgoing_.empty() && !outputBlocked_) {
        deadline = std::min(deadline.value_or(outgoing_.front().due), outgoing_.front().due);
    }
    return deadline;
}

void RadioSim::Impl::waitForWork() {
    const std::optional<double> deadline = nextDeadline();
    if (deadline && *deadline <= RadioSim::now()) {
        return;
    }
    Arm(timer_, deadline);
    const short master = static_cast<short>(POLLIN | (outputBlocked_ ? POLLOUT : 0));
    pollfd watched[] = {{pty.master(), master, 0}, {wake_.get(), POLLIN, 0}, {timer_.get(), POLLIN, 0}};
    if (::poll(watched, std::size(watched), -1) < 0) {
        return;
    }
    if ((watched[0].revents & POLLOUT) != 0) {
        outputBlocked_ = false;
    }
    if ((watched[0].revents & POLLIN) != 0) {
        readInput();
    }
    Drain(wake_);
    Drain(timer_);
}

// Called with the mutex held. The link goes with the line: the freed pty may soon serve another
// program's line, which the link must not lead to.
void RadioSim::Impl::closeLine() {
    if (link) {
        link->remove();
    }
    pty.hangUp();
    outgoing_.clear();
    hungUp = true;
    changed.notify_all();
}

RadioSim::RadioSim(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

RadioSim::~RadioSim() = default;

std::string RadioSim::devicePath() const {
    if (!impl_->options.linkPath.empty()) {
        return impl_->options.linkPath;
    }
    std::lock_guard lock(impl_->mutex);
    return impl_->pty.slavePath();
}

RadioModel RadioSim::state() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->model;
}

void RadioSim::update(const std::function<void(RadioModel&)>& change) {
    std::lock_guard lock(impl_->mutex);
    change(impl_->model);
}

std::vector<LoggedCommand> RadioSim::log() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::vector<std::string> RadioSim::commands() const {
    std::vector<std::string> texts;
    for (const LoggedCommand& command : log()) {
        texts.push_back(command.text);
    }
    return texts;
}

void RadioSim::clearLog() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

bool RadioSim::waitForCommands(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [this, count] { return impl_->log.size() >= count; });
}

void RadioSim::addFault(const Fault& fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.add(fault);
}

void RadioSim::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

std::vector<Fault> RadioSim::faults() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->faults.list();
}

void RadioSim::hangUp() {
    std::unique_lock lock(impl_->mutex);
    impl_->hangUpWanted = true;
    impl_->wakeUp();
    impl_->changed.wait(lock, [this] { return impl_->hungUp; });
}

void RadioSim::replug() {
    impl_->replug();
}

void RadioSim::sendUnsolicited(std::string_view text) {
    std::lock_guard lock(impl_->mutex);
    impl_->unsolicited += text;
    impl_->wakeUp();
}

std::string RadioSim::frontPanel(std::string_view line) {
    return FrontPanel(*this, line);
}

double RadioSim::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace radiosim
