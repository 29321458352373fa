// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns a termination signal into an ordinary call on the event loop. A handler can interrupt the
// program at nearly any point, so it just writes a byte to a socket pair, and a notifier on the
// other end makes Qt call received(), which runs the callback. The pair is shared by the whole
// process because a handler has no object to work on.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int pair_[2] = {-1, -1};  // the handler writes to [0]; the interface reads [1]

// Only what is safe in a handler: one byte down the socket.
void OnSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pair_[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> terminate) : terminate_(std::move(terminate)) {
    // Without a pair no handler is installed, and the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(pair_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::received);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        sigaction(number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    for (const int number : kSignals) {
        // The handlers go before the sockets close, so OnSignal cannot write to a closed
        // descriptor.
        std::signal(number, SIG_DFL);
    }
    delete notifier_;
    for (int& end : pair_) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

void TerminationSignals::received() {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(pair_[1], &byte, 1);
    if (terminate_) {
        terminate_();
    }
}
