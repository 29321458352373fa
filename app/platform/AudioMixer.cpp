// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioMixer.h"

#include "PulseConnection.h"

#include <pulse/channelmap.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

namespace {

using Deadline = PulseConnection::Deadline;

// A device's channels and volumes, as the server reported them.
struct DeviceVolume {
    pa_channel_map map{};
    pa_cvolume volume{};
};

// Collects the answers to the two list requests that devices() starts. The pending count begins at
// 2, one for each list, and reaches 0 only when both have ended.
struct Listing {
    std::vector<MixerDevice> outputs;
    std::vector<MixerDevice> inputs;
    int pending = 2;
};

// A template because sinks and sources have separate info types with the same field names. A
// device without a description shows its server name instead, and one with two or more channels
// counts as having left and right volumes of its own.
template <typename Info>
MixerDevice DeviceOf(MixerDevice::Kind kind, const Info& info) {
    return {kind, info.name, info.description != nullptr ? info.description : info.name, info.channel_map.channels > 1};
}

// The server calls this once for each sink and then once more with a nonzero eol, where info holds
// nothing to read. A negative eol reports an error and ends the list as well, so the wait in
// devices() does not hang on it.
void OnSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    if (eol != 0) {
        --listing->pending;
    } else {
        listing->outputs.push_back(DeviceOf(MixerDevice::Kind::Output, *info));
    }
}

// A source whose monitor_of_sink is a valid index only plays back what a sink puts out, so it is
// passed over and just the real inputs are kept.
void OnSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    if (eol != 0) {
        --listing->pending;
    } else if (info->monitor_of_sink == PA_INVALID_INDEX) {
        listing->inputs.push_back(DeviceOf(MixerDevice::Kind::Input, *info));
    }
}

struct VolumeQuery {
    std::optional<DeviceVolume> found;
    bool done = false;
};

// On an error, such as an unknown device name, eol is negative without a device before it: done is
// set while found stays empty, and ReadVolume() then returns nothing.
template <typename Info>
void OnDeviceVolume(pa_context*, const Info* info, int eol, void* userdata) {
    auto* query = static_cast<VolumeQuery*>(userdata);
    if (eol != 0) {
        query->done = true;
    } else {
        query->found = DeviceVolume{info->channel_map, info->volume};
    }
}

// Connects and runs `ask` until `done` holds; 0, or the PA_ERR_ code of why the server did not answer.
template <typename Ask, typename Done>
int Query(std::chrono::milliseconds wait, Ask ask, Done done) {
    PulseConnection pulse("Tavik mixer");
    // One deadline covers both connecting and waiting for the answer, so a slow connection leaves
    // less time for the request.
    const Deadline deadline = std::chrono::steady_clock::now() + wait;
    if (const int error = pulse.connect(deadline)) {
        return error;
    }
    pa_operation* operation = ask(pulse.context());
    // A null operation means the request could not even be issued, so no callback would come to
    // make `done` true.
    if (operation == nullptr) {
        return pulse.error();
    }
    const int error = pulse.runUntil(done, deadline);
    // Gives back the reference that `ask` returned, whether the wait succeeded or not.
    pa_operation_unref(operation);
    return error;
}

// The callback writes into the local query through a raw pointer. That holds because the
// connection lives inside Query() and is gone before this function returns.
std::optional<DeviceVolume> ReadVolume(std::chrono::milliseconds wait, const MixerDevice& device) {
    VolumeQuery query;
    const bool answered =
        0 == Query(
                 wait,
                 [&](pa_context* context) {
                     return device.kind == MixerDevice::Kind::Output
                                ? pa_context_get_sink_info_by_name(context, device.name.c_str(),
                                                                   OnDeviceVolume<pa_sink_info>, &query)
                                : pa_context_get_source_info_by_name(context, device.name.c_str(),
                                                                     OnDeviceVolume<pa_source_info>, &query);
                 },
                 [&] { return query.done; });
    return answered ? query.found : std::nullopt;
}

// Centre, mono, low-frequency and auxiliary positions are neither left nor right; SideVolume() and
// setVolume() each have a rule of their own for them.
bool IsLeft(pa_channel_position_t position) {
    switch (position) {
        case PA_CHANNEL_POSITION_FRONT_LEFT:
        case PA_CHANNEL_POSITION_REAR_LEFT:
        case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
        case PA_CHANNEL_POSITION_SIDE_LEFT:
        case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
        case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
            return true;
        default:
            return false;
    }
}

bool IsRight(pa_channel_position_t position) {
    switch (position) {
        case PA_CHANNEL_POSITION_FRONT_RIGHT:
        case PA_CHANNEL_POSITION_REAR_RIGHT:
        case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
        case PA_CHANNEL_POSITION_SIDE_RIGHT:
        case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
        case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
            return true;
        default:
            return false;
    }
}

// The louder of the channels on one side; channel 0 or 1 where the map names no side.
pa_volume_t SideVolume(const DeviceVolume& device, bool left) {
    // With front left at 40000 and rear left at 50000, the left side reads 50000.
    pa_volume_t loudest = 0;
    bool found = false;
    for (unsigned channel = 0; channel < device.map.channels; ++channel) {
        const pa_channel_position_t position = device.map.map[channel];
        if (left ? IsLeft(position) : IsRight(position)) {
            loudest = std::max(loudest, device.volume.values[channel]);
            found = true;
        }
    }
    if (found) {
        return loudest;
    }
    // A mono device has one value, so both sides read channel 0 and the two halves of the volume
    // word come out equal.
    const unsigned channel = left || device.volume.channels < 2 ? 0 : 1;
    return device.volume.values[channel];
}

}  // namespace

std::uint16_t LevelOfVolume(std::uint32_t volume) {
    // Working in double keeps the product from overflowing 32 bits. A volume of 65536 gives 65535,
    // 32768 gives 32767.5 and rounds to 32768, and 100000 is cut to 65535.
    const double level = std::round(static_cast<double>(volume) * 65535.0 / 65536.0);
    return static_cast<std::uint16_t>(std::min(level, 65535.0));
}

std::uint32_t VolumeOfLevel(std::uint16_t level) {
    // Level 65535 gives exactly 65536. Level 32768 gives 32769, which LevelOfVolume() turns back
    // into 32768.
    return static_cast<std::uint32_t>(std::lround(level * 65536.0 / 65535.0));
}

PulseAudioMixer::PulseAudioMixer(std::chrono::milliseconds deadline) : deadline_(deadline) {}

MixerListing PulseAudioMixer::devices() {
    Listing listing;
    const int error = Query(
        deadline_,
        [&](pa_context* context) {
            // Dropping this reference does not cancel the request. Only the sink operation goes
            // back to Query(), and the pending count is what makes the wait cover both lists.
            pa_operation_unref(pa_context_get_source_info_list(context, OnSource, &listing));
            return pa_context_get_sink_info_list(context, OnSink, &listing);
        },
        [&] { return listing.pending == 0; });
    if (error != 0) {
        return {{}, SoundFault{error, false, {}, std::chrono::duration<double>(deadline_).count()}};
    }
    // Outputs and inputs were gathered apart, so their order here does not depend on which list
    // the server answered first.
    MixerListing all{std::move(listing.outputs), std::nullopt};
    all.devices.insert(all.devices.end(), listing.inputs.begin(), listing.inputs.end());
    return all;
}

std::optional<std::uint32_t> PulseAudioMixer::volume(const MixerDevice& device) {
    const std::optional<DeviceVolume> read = ReadVolume(deadline_, device);
    if (!read) {
        return std::nullopt;
    }
    const std::uint32_t left = LevelOfVolume(SideVolume(*read, true));
    const std::uint32_t right = LevelOfVolume(SideVolume(*read, false));
    // A left level of 65535 and a right level of 32768 make the word 0x8000FFFF.
    return left | (right << 16);
}

// Left channels take the left level, right channels the right one, any others the louder.
bool PulseAudioMixer::setVolume(const MixerDevice& device, std::uint32_t word) {
    // The device is read first because the word knows only two sides, while the server wants a
    // value for each channel. This is a request of its own, so the whole call may wait through two
    // deadlines.
    const std::optional<DeviceVolume> read = ReadVolume(deadline_, device);
    if (!read) {
        return false;
    }
    const pa_volume_t left = VolumeOfLevel(static_cast<std::uint16_t>(word & 0xFFFF));
    const pa_volume_t right = VolumeOfLevel(static_cast<std::uint16_t>(word >> 16));
    pa_cvolume volume = read->volume;
    for (unsigned channel = 0; channel < volume.channels; ++channel) {
        const pa_channel_position_t position = read->map.map[channel];
        if (volume.channels == 1 || IsLeft(position)) {
            volume.values[channel] = left;
        } else if (IsRight(position)) {
            volume.values[channel] = right;
        } else {
            // Channels 0 and 1 without a side follow the fallback in SideVolume(), so such a
            // device reads back what was set. With levels 65535 left and 16384 right, a centre
            // channel at index 4 takes 65536, the louder volume.
            volume.values[channel] = channel == 0 ? left : channel == 1 ? right : std::max(left, right);
        }
    }
    bool done = false;
    bool accepted = false;
    // The callback gets a single pointer, so this bundles the two flags it has to set.
    struct Outcome {
        bool* done;
        bool* accepted;
    } outcome{&done, &accepted};
    const auto onSet = [](pa_context*, int success, void* userdata) {
        auto* result = static_cast<Outcome*>(userdata);
        *result->accepted = success != 0;
        *result->done = true;
    };
    const bool answered = Query(
        deadline_,
        [&](pa_context* context) {
            return device.kind == MixerDevice::Kind::Output
                       ? pa_context_set_sink_volume_by_name(context, device.name.c_str(), &volume, onSet, &outcome)
                       : pa_context_set_source_volume_by_name(context, device.name.c_str(), &volume, onSet, &outcome);
        },
        [&] { return done; });
    // An answer alone is not enough: the server may answer that it refused, which leaves accepted
    // false.
    return answered && accepted;
}
