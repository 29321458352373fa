// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's command core on a stream of commands: the input is cut at each ";" and every piece
// is answered against one model. Each answer is empty, "?;" or a read's answer ending in ";", a refused
// command changes nothing, and the model stays one the radio could be in.
#include "RadioCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzzcheck::Check;
using fuzzcheck::CheckRadio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    radiosim::RadioModel model = radiosim::InitialRadio();
    while (!input.empty()) {
        const std::size_t end = input.find(';');
        const std::string_view command = input.substr(0, end == std::string_view::npos ? input.size() : end + 1);
        input.remove_prefix(command.size());

        const radiosim::RadioModel before = model;
        const std::string answer = radiosim::Answer(model, command);
        Check(answer.empty() || answer.back() == ';');
        if (!answer.empty()) {
            Check(model == before);
        }
        CheckRadio(model);
    }
    return 0;
}
