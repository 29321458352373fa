// SPDX-License-Identifier: GPL-3.0-or-later
// What a network client sends, cut into lines as the server cuts them (in pieces whose sizes come from
// the input), each line read and its refusal formatted: no input crashes the reader, every request it
// passes names a known command, and every answer is one whole response ending in a newline.
#include "Check.h"
#include "share/ClientLines.h"
#include "share/RigctlProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzcheck::Check;

namespace {

void CheckLine(const ClientLines::Line& line) {
    Check(line.text.size() <= rigctl::kLongestLine);
    Check(line.text.find('\n') == std::string::npos);
    const std::optional<rigctl::Request> request =
        line.overlong ? rigctl::OverlongLine() : rigctl::ReadLine(line.text);
    if (!request) {
        Check(line.text.find_first_not_of(" \t\r") == std::string::npos);
        return;
    }
    Check(request->code <= 0);
    if (request->code == rigctl::kOk) {
        Check(!request->name.empty());
        if (request->verb == rigctl::Verb::SetFreq || request->verb == rigctl::Verb::SetSplitFreq) {
            Check(request->frequency >= kLowestFrequency && request->frequency <= kHighestFrequency);
        }
        Check(request->offset >= -rigctl::kLargestOffset && request->offset <= rigctl::kLargestOffset);
    }
    const std::string answer = rigctl::FormatAnswer(*request, {request->code, {}});
    Check(!answer.empty() && answer.back() == '\n');
    Check(answer.find("RPRT " + std::to_string(request->code) + "\n") != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ClientLines lines;
    while (!input.empty()) {
        // The first byte says how much of the rest arrives in one piece.
        const std::size_t piece =
            std::min<std::size_t>(static_cast<unsigned char>(input[0]) + 1, input.size() - 1);
        lines.take(input.substr(1, piece));
        input.remove_prefix(1 + piece);
        while (const std::optional<ClientLines::Line> line = lines.next()) {
            CheckLine(*line);
        }
    }
    return 0;
}
