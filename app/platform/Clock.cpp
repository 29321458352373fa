#include "Clock.h"

#include <chrono>

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double Clock::seconds() const {
    return frozen_ ? frozenAt_ : steadySeconds() + offset_;
}

void Clock::advance(double seconds) {
    offset_ += seconds;
    frozenAt_ += seconds;
}

void Clock::freeze() {
    frozenAt_ = seconds();
    frozen_ = true;
}

void Clock::thaw() {
    offset_ = frozenAt_ - steadySeconds();
    frozen_ = false;
}
