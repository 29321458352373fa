// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SoundFault.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A device whose volume the mixer sets: one of the sound server's outputs (sinks) or inputs (sources,
// their monitors left out).
struct MixerDevice {
    enum class Kind { Output, Input };
    Kind kind = Kind::Output;
    std::string name;         // the server's name for it
    std::string description;  // what an operator calls it
    bool separateChannels = false;  // left and right volumes of their own

    bool operator==(const MixerDevice&) const = default;
};

// The devices as the server listed them, or why it could not list them.
struct MixerListing {
    std::vector<MixerDevice> devices;  // the outputs, then the inputs
    std::optional<SoundFault> failure;
};

// A channel level of the volume word, 0 .. 65535, from the server's volume (0x10000 is 100 %): the
// level u stands for the volume round(u x 0x10000 / 65535), and a volume above 100 % reads 65535.
std::uint16_t LevelOfVolume(std::uint32_t volume);
std::uint32_t VolumeOfLevel(std::uint16_t level);

// The device volumes as the mixer asks for them, through the sound server's context API. A volume
// word holds the left channel's level in its low 16 bits and the right channel's in its high 16 bits.
// The calls wait on the server, by a deadline: the interface runs them beside itself.
class AudioMixer {
public:
    virtual ~AudioMixer() = default;

    // The outputs, then the inputs; none, and the failure, when no server answers.
    virtual MixerListing devices() = 0;
    // Nothing when the device cannot be read.
    virtual std::optional<std::uint32_t> volume(const MixerDevice& device) = 0;
    // A device of one channel takes the left level; false when the server refused.
    virtual bool setVolume(const MixerDevice& device, std::uint32_t word) = 0;
};

class PulseAudioMixer : public AudioMixer {
public:
    explicit PulseAudioMixer(std::chrono::milliseconds deadline = std::chrono::seconds(3));

    MixerListing devices() override;
    std::optional<std::uint32_t> volume(const MixerDevice& device) override;
    bool setVolume(const MixerDevice& device, std::uint32_t word) override;

private:
    std::chrono::milliseconds deadline_;
};
