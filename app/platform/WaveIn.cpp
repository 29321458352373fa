// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveIn.h"

#include "PulseConnection.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// One query of the server's sources, filled in by the callbacks as the replies arrive.
struct SourceQuery {
    int error = 0;           // a PA_ERR_ code
    // Counted down by the two callbacks, whichever reply comes first.
    int pendingReplies = 2;  // the server information and the source list
    std::string defaultName;
    std::vector<PulseSource> sources;

    // One error ends the query at once, without waiting for the other reply.
    bool finished() const { return error != 0 || pendingReplies == 0; }
};

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<SourceQuery*>(userdata);
    if (info != nullptr && info->default_source_name != nullptr) {
        query->defaultName = info->default_source_name;
    }
    // A failed request arrives with null information and is counted as well; otherwise the query
    // would wait for it until the deadline.
    --query->pendingReplies;
}

// PulseAudio calls this for each source with eol 0 and once more with a positive eol, so three
// sources make four calls. The closing call alone counts as the reply. A negative eol means that
// the list failed.
void OnSourceInfo(pa_context* context, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<SourceQuery*>(userdata);
    if (eol < 0) {
        const int code = pa_context_errno(context);
        query->error = code != 0 ? code : PA_ERR_UNKNOWN;
        return;
    }
    if (eol > 0) {
        --query->pendingReplies;
        return;
    }
    // A source without a description is shown by its name.
    query->sources.push_back({info->name, info->description != nullptr ? info->description : info->name});
}

// Connects, asks for the server information and the sources, and runs the loop until both replies
// are in, the connection fails or the deadline passes.
SourceQuery QuerySources(std::chrono::milliseconds wait) {
    // Declared before the connection, so it outlives it: the callbacks hold its address and run
    // while the connection does.
    SourceQuery query;
    PulseConnection pulse("Tavik");
    const PulseConnection::Deadline deadline = std::chrono::steady_clock::now() + wait;
    query.error = pulse.connect(deadline);
    if (query.error == 0) {
        // The unref gives up just this reference to the operation; the request goes on, and its
        // callback reports the answer.
        pa_operation_unref(pa_context_get_server_info(pulse.context(), OnServerInfo, &query));
        pa_operation_unref(pa_context_get_source_info_list(pulse.context(), OnSourceInfo, &query));
        const int error = pulse.runUntil([&query] { return query.finished(); }, deadline);
        // A code set by a callback tells why the list failed, so the loop's own result does not
        // overwrite it.
        if (query.error == 0) {
            query.error = error;
        }
    }
    return query;
}

WaveInResult ErrorResult(int code, double waitedSeconds, const std::string& device = {}) {
    return {code, pa_strerror(code), device, waitedSeconds};
}

double SecondsOf(std::chrono::milliseconds time) {
    return std::chrono::duration<double>(time).count();
}

std::string DeviceOf(pa_stream* stream) {
    const char* name = stream != nullptr ? pa_stream_get_device_name(stream) : nullptr;
    return name != nullptr ? name : std::string();
}

using Deadline = PulseConnection::Deadline;

// "2.4": a time in seconds with one decimal.
std::string Seconds(std::chrono::milliseconds time) {
    // Adding 50 rounds to the nearest tenth: 2449 ms gives 24 tenths and "2.4", 2450 ms gives 25
    // and "2.5".
    const long tenths = (time.count() + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// A record stream on a connection and main loop of its own, run only inside its calls.
class PulseStream : public WaveInStream {
public:
    PulseStream() : pulse_("Tavik") {}
    ~PulseStream() override {
        // The body of a destructor runs before the members are destroyed, so the stream is
        // released while pulse_ still holds its context.
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
    }
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Connects and starts recording from the default source; 0 or a PA_ERR_ code.
    int open(const WaveFormat& format, std::size_t blockBytes, Deadline deadline) {
        const pa_sample_spec spec{format.BitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
                                  static_cast<std::uint32_t>(format.SamplesPerSec),
                                  static_cast<std::uint8_t>(format.Channels)};
        // The sample format above takes every width other than 8 for 16 bits, so the width is
        // tested by itself. A wrong format or an empty block is refused before a connection is
        // made.
        if ((format.BitsPerSample != 8 && format.BitsPerSample != 16) || pa_sample_spec_valid(&spec) == 0 ||
            blockBytes == 0) {
            return PA_ERR_INVALID;
        }
        if (const int error = pulse_.connect(deadline)) {
            return error;
        }
        stream_ = pa_stream_new(pulse_.context(), "Tavik capture", &spec, nullptr);
        if (stream_ == nullptr) {
            return pulse_.error();
        }
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(-1);
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        // Asks for the audio in pieces of one block, so that a block does not have to wait for a
        // larger piece to fill.
        attributes.fragsize = static_cast<std::uint32_t>(blockBytes);
        if (pa_stream_connect_record(stream_, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
            return pulse_.error();
        }
        const int error = pulse_.runUntil([this] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                                          deadline, stream_);
        device_ = DeviceOf(stream_);
        return error;
    }

    // The source, once the stream was ready: a stream that failed names none.
    const std::string& device() const { return device_; }

    // A block is made of bytes left over from the one before and then of new ones. With blocks of
    // 1000 bytes and pieces of 1500, the first call returns 1000 and keeps 500, and the next
    // starts with those and needs 500 more.
    WaveInResult readBlock(std::size_t bytes, std::vector<std::uint8_t>& audio,
                           std::chrono::milliseconds deadline, Start start) override {
        audio.clear();
        if (start == Start::Now) {
            // What arrived before this block is not part of it.
            pulse_.runPending();
            // With nothing wanted, take moves whatever has arrived into rest_, which is then
            // emptied together with older leftovers.
            take(0, audio);
            rest_.clear();
        }
        const std::size_t carried = std::min(bytes, rest_.size());
        audio.assign(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(carried));
        rest_.erase(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(carried));
        // take runs even when the leftovers already fill the block. New bytes then go to the end
        // of rest_, behind the older ones, so the order of the recording is kept.
        const int error = pulse_.runUntil(
            [&] {
                take(bytes, audio);
                return audio.size() >= bytes;
            },
            std::chrono::steady_clock::now() + deadline, stream_);
        if (error == PA_ERR_TIMEOUT) {
            // The caller gets a whole block or none, so a part that had arrived is thrown away.
            audio.clear();
            // The stream was open and silent, which is told as missing data and not as a server
            // that timed out.
            return {PA_ERR_NODATA,
                    "The sound input did not answer within " + Seconds(deadline) + " s: no audio came from " +
                        device_ + ".",
                    device_, SecondsOf(deadline)};
        }
        if (error != 0) {
            audio.clear();
            return ErrorResult(error, SecondsOf(deadline), device_);
        }
        return {};
    }

private:
    // Moves what the stream holds into `audio`, up to `wanted` bytes in all; the rest is kept for a
    // block that follows on. A hole in the recording is dropped.
    void take(std::size_t wanted, std::vector<std::uint8_t>& audio) {
        while (pa_stream_readable_size(stream_) > 0) {
            const void* data = nullptr;
            std::size_t length = 0;
            if (pa_stream_peek(stream_, &data, &length) < 0 || length == 0) {
                return;
            }
            if (data != nullptr) {
                const auto* first = static_cast<const std::uint8_t*>(data);
                // With 1000 of 1200 wanted bytes present, a piece of 500 gives 200 to the block
                // and 300 to rest_. The comparison keeps the unsigned subtraction from wrapping
                // when the block is already full.
                const std::size_t used = audio.size() < wanted ? std::min(length, wanted - audio.size()) : 0;
                audio.insert(audio.end(), first, first + used);
                rest_.insert(rest_.end(), first + used, first + length);
            }
            // A hole is dropped too, or the loop would meet it again. The copy above has to come
            // first, as the data is not valid after this.
            pa_stream_drop(stream_);
        }
    }

    PulseConnection pulse_;
    pa_stream* stream_ = nullptr;
    std::vector<std::uint8_t> rest_;  // recorded after the last block, not yet read
    std::string device_;
};

}  // namespace

PulseWaveIn::PulseWaveIn(std::chrono::milliseconds deadline) : deadline_(deadline) {}

WaveInResult PulseWaveIn::deviceCount(int& count) {
    // Each call asks the server afresh over a connection of its own, so a number found here may no
    // longer fit when capabilities is called.
    const SourceQuery query = QuerySources(deadline_);
    count = query.error != 0 ? 0 : static_cast<int>(query.sources.size());
    return query.error != 0 ? ErrorResult(query.error, SecondsOf(deadline_)) : WaveInResult{};
}

WaveInResult PulseWaveIn::capabilities(int device, WaveInCaps& caps) {
    const SourceQuery query = QuerySources(deadline_);
    if (query.error != 0) {
        return ErrorResult(query.error, SecondsOf(deadline_));
    }
    // The sources are put in order before the index is used, so device 0 is the default source
    // when the list contains it.
    const std::vector<PulseSource> devices = InDeviceOrder(query.sources, query.defaultName);
    // An index may have gone out of range since the devices were counted, for example after one
    // was unplugged. It is reported as a missing device.
    if (device < 0 || device >= static_cast<int>(devices.size())) {
        return ErrorResult(PA_ERR_NOENTITY, SecondsOf(deadline_));
    }
    caps = WaveInCaps{};
    caps.DeviceName = DeviceNameField(devices[device].description);
    caps.FormatMask = kAllPcmFormats;
    caps.Channels = 2;  // stereo, as the server converts to any channel count
    return {};
}

WaveInResult PulseWaveIn::openStream(const WaveFormat& format, std::size_t blockBytes,
                                     std::unique_ptr<WaveInStream>& stream) {
    auto opened = std::make_unique<PulseStream>();
    if (const int error = opened->open(format, blockBytes, std::chrono::steady_clock::now() + deadline_)) {
        return ErrorResult(error, SecondsOf(deadline_), opened->device());
    }
    // The caller's pointer is set on success alone; after a failure it still holds what it held
    // before.
    stream = std::move(opened);
    return {};
}

std::vector<PulseSource> InDeviceOrder(std::vector<PulseSource> sources, std::string_view defaultName) {
    // The stable form keeps the server's order among the others: a, b, c with b as the default
    // becomes b, a, c.
    std::stable_partition(sources.begin(), sources.end(),
                          [defaultName](const PulseSource& source) { return source.name == defaultName; });
    return sources;
}

std::array<char, 32> DeviceNameField(std::string_view description) {
    std::array<char, 32> field{};
    // At most 31 bytes are copied, and the zeros the field starts with provide the end of the
    // text.
    std::size_t length = std::min(description.size(), field.size() - 1);
    const auto continuesCharacter = [&](std::size_t at) {
        return at < description.size() && (static_cast<unsigned char>(description[at]) & 0xC0) == 0x80;
    };
    // In UTF-8 the later bytes of a character have the top bits 10. If the first byte left out is
    // one of these, the cut would split a character, so it moves back to that character's start.
    // With 30 plain letters followed by a two-byte é, the length goes from 31 to 30 and the é is
    // left out whole.
    while (length > 0 && continuesCharacter(length)) {
        --length;
    }
    description.copy(field.data(), length);
    return field;
}
