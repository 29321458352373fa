// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The PCM capture format of the analyser, laid out as the 16 bytes the configuration file stores.
struct WaveFormat {
    std::int16_t FormatTag = 0;  // 1 = PCM
    std::int16_t Channels = 0;
    std::int32_t SamplesPerSec = 0;
    std::int32_t AvgBytesPerSec = 0;
    std::int16_t BlockAlign = 0;
    std::int16_t BitsPerSample = 0;

    bool operator==(const WaveFormat&) const = default;
};
