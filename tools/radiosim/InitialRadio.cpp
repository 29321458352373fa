// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioSim.h"

// The channels a simulated radio starts with: fixed, varied data so that reads return something real.
namespace radiosim {
namespace {

struct Band {
    std::int64_t base;  // Hz of the band's first channel
    std::int64_t step;  // Hz between the band's channels
};

// One band per last digit of the channel number: 160 m to 10 m, and general coverage.
constexpr Band kBands[] = {
    {1810000, 12500}, {3520000, 45000},  {7010000, 25000}, {10105000, 4500},   {14020000, 30500},
    {18070000, 9500}, {21025000, 40000}, {24895000, 9000}, {28050000, 180000}, {5000000, 1000000},
};
constexpr int kModes[] = {2, 1, 3, 2, 5, 4, 6, 7, 9, 8};
constexpr int kToneCount = 38;
constexpr std::int64_t kSplitOffset = 5000;

MemoryHalf ReceiveHalf(int channel) {
    const Band& band = kBands[channel % 10];
    const int row = channel / 10;
    MemoryHalf half;
    half.frequency = band.base + row * band.step;
    half.mode = kModes[(channel + row) % 10];
    half.lockout = channel % 7 == 3 ? 1 : 0;
    half.tone = channel % 6 == 5 ? 1 : 0;
    half.toneNumber = channel % 9 == 8 ? 0 : 1 + channel * 7 % kToneCount;
    return half;
}

// Every fourth channel is split: it transmits a little above where it receives.
MemoryHalf TransmitHalf(int channel, MemoryHalf receive) {
    if (channel % 4 == 2) {
        receive.frequency += kSplitOffset;
    }
    return receive;
}

}  // namespace

RadioModel InitialRadio() {
    RadioModel radio;
    for (std::size_t channel = 0; channel < radio.memory.size(); ++channel) {
        const MemoryHalf receive = ReceiveHalf(static_cast<int>(channel));
        radio.memory[channel] = {receive, TransmitHalf(static_cast<int>(channel), receive)};
    }
    return radio;
}

}  // namespace radiosim
