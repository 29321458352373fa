#include "WaveIn.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <memory>

namespace {

struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};

struct ContextFree {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// One query of the server's sources, filled in by the callbacks as the replies arrive.
struct SourceQuery {
    int error = 0;           // a PA_ERR_ code
    int pendingReplies = 2;  // the server information and the source list
    std::string defaultName;
    std::vector<PulseSource> sources;

    bool finished() const { return error != 0 || pendingReplies == 0; }
};

// The context's error code, never 0 once it failed.
int ContextError(pa_context* context) {
    const int code = pa_context_errno(context);
    return code != 0 ? code : PA_ERR_CONNECTIONTERMINATED;
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<SourceQuery*>(userdata);
    if (info != nullptr && info->default_source_name != nullptr) {
        query->defaultName = info->default_source_name;
    }
    --query->pendingReplies;
}

void OnSourceInfo(pa_context* context, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<SourceQuery*>(userdata);
    if (eol < 0) {
        query->error = ContextError(context);
        return;
    }
    if (eol > 0) {
        --query->pendingReplies;
        return;
    }
    query->sources.push_back({info->name, info->description != nullptr ? info->description : info->name});
}

void OnContextState(pa_context* context, void* userdata) {
    auto* query = static_cast<SourceQuery*>(userdata);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            pa_operation_unref(pa_context_get_server_info(context, OnServerInfo, query));
            pa_operation_unref(pa_context_get_source_info_list(context, OnSourceInfo, query));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            query->error = ContextError(context);
            break;
        default:
            break;
    }
}

void OnDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    static_cast<SourceQuery*>(userdata)->error = PA_ERR_TIMEOUT;
}

// Connects, asks for the server information and the sources, and runs the loop until both replies
// are in, the connection fails or the deadline passes.
SourceQuery QuerySources(std::chrono::milliseconds deadline) {
    SourceQuery query;
    const std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
    const std::unique_ptr<pa_context, ContextFree> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Tavik"));
    pa_context_set_state_callback(context.get(), OnContextState, &query);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(deadline).count();
    pa_context_rttime_new(context.get(), pa_rtclock_now() + usec, OnDeadline, &query);
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        query.error = ContextError(context.get());
    }
    while (!query.finished()) {
        if (pa_mainloop_iterate(loop.get(), 1, nullptr) < 0) {
            query.error = PA_ERR_INTERNAL;
        }
    }
    pa_context_set_state_callback(context.get(), nullptr, nullptr);
    return query;
}

WaveInResult ErrorResult(int code) {
    return {code, pa_strerror(code)};
}

}  // namespace

PulseWaveIn::PulseWaveIn(std::chrono::milliseconds deadline) : deadline_(deadline) {}

int PulseWaveIn::deviceCount() {
    const SourceQuery query = QuerySources(deadline_);
    return query.error != 0 ? 0 : static_cast<int>(query.sources.size());
}

WaveInResult PulseWaveIn::capabilities(int device, WaveInCaps& caps) {
    const SourceQuery query = QuerySources(deadline_);
    if (query.error != 0) {
        return ErrorResult(query.error);
    }
    const std::vector<PulseSource> devices = InDeviceOrder(query.sources, query.defaultName);
    if (device < 0 || device >= static_cast<int>(devices.size())) {
        return ErrorResult(PA_ERR_NOENTITY);
    }
    caps = WaveInCaps{};
    caps.DeviceName = DeviceNameField(devices[device].description);
    caps.FormatMask = kAllPcmFormats;
    caps.Channels = 2;  // stereo, as the server converts to any channel count
    return {};
}

std::vector<PulseSource> InDeviceOrder(std::vector<PulseSource> sources, std::string_view defaultName) {
    std::stable_partition(sources.begin(), sources.end(),
                          [defaultName](const PulseSource& source) { return source.name == defaultName; });
    return sources;
}

std::array<char, 32> DeviceNameField(std::string_view description) {
    std::array<char, 32> field{};
    std::size_t length = std::min(description.size(), field.size() - 1);
    const auto continuesCharacter = [&](std::size_t at) {
        return at < description.size() && (static_cast<unsigned char>(description[at]) & 0xC0) == 0x80;
    };
    while (length > 0 && continuesCharacter(length)) {
        --length;
    }
    description.copy(field.data(), length);
    return field;
}
