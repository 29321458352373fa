// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's front-panel command reader, one line of the input at a time, on one simulator: a
// line that gives an error changes nothing, and the radio stays one the program can read.
#include "FrontPanel.h"
#include "RadioCheck.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using fuzzcheck::Check;
using fuzzcheck::CheckRadio;

namespace {

// A fresh simulator for each input, so lines sent to the line or faults do not pile up across inputs.
std::unique_ptr<radiosim::RadioSim> FreshSim() {
    return std::make_unique<radiosim::RadioSim>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<radiosim::RadioSim> sim = FreshSim();
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);

        const radiosim::RadioModel before = sim->state();
        const std::vector<radiosim::Fault> faultsBefore = sim->faults();
        const std::string reply = radiosim::FrontPanel(*sim, line);
        if (reply.starts_with("error:")) {
            Check(reply.find('\n') == std::string::npos);
            Check(sim->state() == before && sim->faults() == faultsBefore);
        }
        CheckRadio(sim->state());
    }
    return 0;
}
