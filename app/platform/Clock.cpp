#include "Clock.h"

#include <chrono>

double Clock::seconds() const {
    if (frozen_) {
        return frozenAt_;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() + offset_;
}
