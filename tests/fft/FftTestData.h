// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// An array as the routines take it: element 0 first, then the transform's values, then guard
// elements; element 0 and the guards hold a pattern the routines must leave alone.
class RoutineArray {
public:
    static constexpr int kGuards = 8;

    explicit RoutineArray(std::int64_t values) : floats_(static_cast<std::size_t>(values) + 1 + kGuards) {
        for (float& f : floats_) {
            f = std::bit_cast<float>(kGuardBits);
        }
    }

    float* data() { return floats_.data(); }
    float& operator[](std::int64_t k) { return floats_[static_cast<std::size_t>(k)]; }
    std::int64_t values() const { return static_cast<std::int64_t>(floats_.size()) - 1 - kGuards; }

    bool guardsIntact() const {
        if (std::bit_cast<std::uint32_t>(floats_.front()) != kGuardBits) {
            return false;
        }
        for (std::size_t k = floats_.size() - kGuards; k < floats_.size(); ++k) {
            if (std::bit_cast<std::uint32_t>(floats_[k]) != kGuardBits) {
                return false;
            }
        }
        return true;
    }

    bool sameBits(const RoutineArray& other) const {
        return floats_.size() == other.floats_.size() &&
               std::memcmp(floats_.data(), other.floats_.data(), floats_.size() * sizeof(float)) == 0;
    }

    // Equal to the bit, except that any NaN matches any NaN: which NaN an operation on two NaNs
    // passes on is the processor's choice, not the routines'.
    bool sameValues(const RoutineArray& other) const {
        for (std::size_t k = 0; k < floats_.size(); ++k) {
            const float a = floats_[k];
            const float b = other.floats_[k];
            const bool bothNaN = a != a && b != b;
            if (!bothNaN && std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b)) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr std::uint32_t kGuardBits = 0x7fa5a5a5;  // a signalling NaN no arithmetic produces
    std::vector<float> floats_;
};

// Values uniform in [-1, 1] in elements 1 .. values().
inline void FillUniform(RoutineArray& a, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (std::int64_t k = 1; k <= a.values(); ++k) {
        a[k] = uniform(random);
    }
}
