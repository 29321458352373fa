// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioSim.h"

#include <random>

namespace radiosim {

// What goes on the line for one command once the faults have had their say.
struct Delivery {
    std::string text;  // nothing when empty
    int delayMs = 0;   // on top of the radio's usual answer time
    bool hangUp = false;
};

// The misbehaviours in force, each with its count of matching commands seen, and whether the radio has
// fallen silent. Not thread-safe: RadioSim guards it.
class FaultSet {
public:
    void add(const Fault& fault);
    void clear();
    std::vector<Fault> list() const;

    // Decides the fate of `answer`, the radio's answer to `command` ("" for a set command).
    Delivery apply(std::string_view command, std::string answer);

private:
    struct Active {
        Fault fault;
        int seen = 0;  // matching commands so far
    };

    static bool considers(const Fault& fault, std::string_view command, bool answered);
    void distort(const Fault& fault, Delivery& delivery);
    std::string noise(std::size_t length);

    std::vector<Active> active_;
    bool silent_ = false;
    std::minstd_rand random_;
};

}  // namespace radiosim
