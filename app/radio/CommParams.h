// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The serial parameters as five indexes, in the order the configuration file stores them.
struct CommParams {
    std::int16_t PortIndex = 0;  // 0..3 COM1..COM4 (/dev/ttyS0..3); 4 the device named in the configuration
    std::int16_t BaudIndex = 5;  // 110, 300, 600, 1200, 2400, 4800, 9600, 19200
    std::int16_t DataBitsIndex = 4;  // data bits = index + 4
    std::int16_t StopBitsIndex = 0;  // 1, 1.5, 2
    std::int16_t ParityIndex = 2;    // Even, Mark, None, Odd, Space

    bool operator==(const CommParams&) const = default;
};

// PortIndex that names the device path kept in the configuration rather than COM1..COM4.
inline constexpr std::int16_t kNamedDevicePort = 4;

// The settings text of the parameters, such as "4800,N,8,1". Indexes outside their range give an
// empty text, which the port refuses.
std::string BuildSettings(const CommParams& params);

// The device the parameters select: /dev/ttyS0..3 for COM1..COM4, `namedDevice` for PortIndex 4.
std::string PortDevice(const CommParams& params, const std::string& namedDevice);
