// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <string>

// A "Name:   value kB" line of /proc/self/status (VmRSS, RssAnon, ...); -1 when it is missing.
inline long StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == name + ":" && status >> value) {
            return value;
        }
        status.ignore(256, '\n');
    }
    return -1;
}
