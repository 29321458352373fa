// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every target holds its reader to: a property that fails stops the run as a finding, at the spot.
namespace fuzzcheck {

inline void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

}  // namespace fuzzcheck
