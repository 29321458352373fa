// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommParams.h"

#include "NumberFormat.h"

#include <array>

namespace {

// The order gives the stored indexes their meaning: index 5 is "4800", so inserting or moving an
// entry would change what existing settings select.
constexpr std::array<const char*, 8> kBaudRates{"110", "300", "600", "1200", "2400", "4800", "9600", "19200"};
constexpr std::array<const char*, 5> kParities{",E", ",M", ",N", ",O", ",S"};
constexpr std::array<const char*, 3> kStopBits{",1", ",1.5", ",2"};

template <typename Table>
bool inRange(const Table& table, int index) {
    // Converting the size to int keeps the comparison signed.
    return index >= 0 && index < static_cast<int>(table.size());
}

}  // namespace

std::string BuildSettings(const CommParams& params) {
    // These checks must precede the table lookups below. PortIndex plays no part.
    if (!inRange(kBaudRates, params.BaudIndex) || !inRange(kParities, params.ParityIndex) ||
        !inRange(kStopBits, params.StopBitsIndex) || params.DataBitsIndex < 0 || params.DataBitsIndex > 4) {
        return {};
    }
    // The default indexes give "4800" + ",N" + ",8" + ",1".
    return std::string(kBaudRates[params.BaudIndex]) + kParities[params.ParityIndex] +
           FormatNumber(params.DataBitsIndex + 4, "\\,0") + kStopBits[params.StopBitsIndex];
}

std::string PortDevice(const CommParams& params, const std::string& namedDevice) {
    if (params.PortIndex >= 0 && params.PortIndex <= 3) {
        return "/dev/ttyS" + std::to_string(params.PortIndex);
    }
    // The configured path is passed on unchanged, even when empty; other indexes, such as -1 or 5,
    // give an empty text.
    if (params.PortIndex == kNamedDevicePort) {
        return namedDevice;
    }
    return {};
}
