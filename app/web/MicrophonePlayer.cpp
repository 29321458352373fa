// SPDX-License-Identifier: GPL-3.0-or-later
#include "MicrophonePlayer.h"

#include "OpusVoice.h"
#include "RemoteFrames.h"
#include "platform/Durations.h"
#include "platform/PulseConnection.h"
#include "platform/SoundFault.h"

#include <QMetaObject>

#include <pulse/def.h>
#include <pulse/error.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Plays Opus packets through a PulseAudio stream on a worker thread. run() sleeps until the player
// is opened, then playWhileOpen() connects, decodes and writes until it is closed, starting over
// after a fault. The open and quit flags, the packet queue and the pointer to the live connection
// are shared under mutex_. Callers change them under the lock, release it and then call wake(),
// which takes the same non-recursive lock itself.
constexpr auto kServerDeadline = std::chrono::seconds(3);
// The jitter buffer: playing starts with this much in hand; more than the most is dropped.
constexpr int kStartMs = 60;
// At 48 kHz, mono and 16 bits, this is 11520 bytes asked of the server as its buffer; the 60 ms to
// start with are 5760.
constexpr int kTargetMs = 120;
// Limits the decoded samples waiting here, not those the server already holds.
constexpr int kMostMs = 300;
const QString kDuring = QStringLiteral("while a remote client was speaking");

std::uint32_t BytesOf(int ms, const pa_sample_spec& spec) {
    return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(ms) * 1000, &spec));
}

}  // namespace

MicrophonePlayer::MicrophonePlayer(std::function<void(const QString& text)> told) : told_(std::move(told)) {
    worker_ = std::thread([this] { run(); });
}

MicrophonePlayer::~MicrophonePlayer() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot test the flag and fall asleep between the change
        // and the wake-up, which would leave the join waiting.
        quit_ = true;
    }
    wake();
    worker_.join();
}

void MicrophonePlayer::open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    // Notifying the condition variable is enough, since an opening is awaited in run() and not in
    // the server's loop.
    changed_.notify_all();
}

void MicrophonePlayer::close() {
    {
        const std::lock_guard lock(mutex_);
        open_ = false;
        // Packets left in the queue would otherwise be played at the next opening.
        packets_.clear();
    }
    wake();
}

bool MicrophonePlayer::isOpen() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

void MicrophonePlayer::take(const QByteArray& packet) {
    {
        const std::lock_guard lock(mutex_);
        // Test and push share one lock, so close() cannot empty the queue between them and leave a
        // stale packet behind.
        if (!open_) {
            return;
        }
        packets_.push_back(packet);
    }
    wake();
}

// Wakes the worker wherever it waits: for the player to open, in a rest, or in the server's loop.
void MicrophonePlayer::wake() {
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
    // The lock is held through the call: the worker clears pulse_ under it before the connection
    // is destroyed, so the pointer stays valid here.
    if (pulse_ != nullptr) {
        pulse_->wakeUp();
    }
}

void MicrophonePlayer::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return openOrQuitting(); });
            // Quitting is tested first and wins over a player still open. The lock is released
            // before playWhileOpen(), which takes it again itself.
            if (quit_) {
                return;
            }
        }
        playWhileOpen();
    }
}

// One stream for as long as the player stays open; a fault is told once, and the stream opened again
// after a sound grace while the player is still open.
void MicrophonePlayer::playWhileOpen() {
    static const pa_sample_spec spec{PA_SAMPLE_S16NE, kOpusRate, 1};
    // Kept across reconnections, so the decoder's state carries on while the player stays open;
    // the next opening starts with a new one.
    OpusVoiceDecoder decoder;
    QString told;
    const auto fail = [&](int code, const QString& device) {
        const QString text = SoundFaultText({code, false, device, std::chrono::duration<double>(kServerDeadline).count()}, kDuring);
        // Compared by text: the same fault at each retry stays quiet, while a different one is
        // told.
        if (text != told) {
            told = text;
            QMetaObject::invokeMethod(this, [this, text] { told_(text); }, Qt::QueuedConnection);
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, CurrentDurations().soundGrace, [this] { return closedOrQuitting(); });
    };
    // Takes mutex_ itself, so it must not be called with the lock held.
    const auto closed = [this] {
        const std::lock_guard lock(mutex_);
        return closedOrQuitting();
    };
    while (!closed()) {
        PulseConnection pulse("Tavik remote microphone");
        {
            const std::lock_guard lock(mutex_);
            // Points at a local of this pass, so forget() has to run before the pass ends.
            pulse_ = &pulse;
        }
        const auto forget = [this] {
            const std::lock_guard lock(mutex_);
            pulse_ = nullptr;
        };
        // One deadline covers both waits: if the connection takes 2 seconds, the stream has 1 left
        // to become ready.
        const auto deadline = Clock::now() + kServerDeadline;
        int error = pa_context_connect(pulse.context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ? pulse.error() : 0;
        if (error == 0) {
            error = pulse.runUntil(
                [&] { return closed() || pa_context_get_state(pulse.context()) == PA_CONTEXT_READY; }, deadline);
        }
        pa_stream* stream = nullptr;
        // A wait also ends when the player closes, so closed() is asked again before the context
        // is used.
        if (error == 0 && !closed()) {
            stream = pa_stream_new(pulse.context(), "Tavik remote microphone", &spec, nullptr);
            pa_buffer_attr attributes{};
            // The value -1 leaves a field to the server's default.
            attributes.maxlength = static_cast<std::uint32_t>(-1);
            attributes.tlength = BytesOf(kTargetMs, spec);
            attributes.prebuf = BytesOf(kStartMs, spec);
            attributes.minreq = static_cast<std::uint32_t>(-1);
            attributes.fragsize = static_cast<std::uint32_t>(-1);
            if (stream == nullptr ||
                pa_stream_connect_playback(stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
                error = pulse.error();
            } else {
                error = pulse.runUntil([&] { return closed() || pa_stream_get_state(stream) == PA_STREAM_READY; },
                                       deadline, stream);
            }
        }
        if (error == 0 && !closed()) {
            std::vector<std::int16_t> pending;
            const std::size_t most = static_cast<std::size_t>(kOpusRate) * kMostMs / 1000;
            // The condition does the playing itself whenever it is evaluated. With no deadline,
            // the wait lasts until the player closes or a fault ends it.
            error = pulse.runUntil(
                [&] {
                    std::deque<QByteArray> packets;
                    {
                        const std::lock_guard lock(mutex_);
                        // Swapped out under the lock and decoded after it, so take() is not held
                        // up by the decoding.
                        packets.swap(packets_);
                    }
                    for (const QByteArray& packet : packets) {
                        const std::vector<std::int16_t> samples = decoder.decode(packet);
                        pending.insert(pending.end(), samples.begin(), samples.end());
                    }
                    if (pending.size() > most) {
                        // Of 15000 samples the oldest 600 go and the newest 14400, or 300 ms,
                        // stay.
                        pending.erase(pending.begin(), pending.end() - static_cast<std::ptrdiff_t>(most));
                    }
                    const std::size_t writable = pa_stream_writable_size(stream);
                    // PulseAudio answers -1 on an error, which would otherwise count as endless
                    // room. Room is in bytes: 1000 bytes take 500 samples, and the rest stays
                    // pending.
                    if (writable != static_cast<std::size_t>(-1) && writable >= 2 && !pending.empty()) {
                        const std::size_t count = std::min(writable / 2, pending.size());
                        // Without a free callback PulseAudio copies the data, so the samples can
                        // be erased right after.
                        pa_stream_write(stream, pending.data(), count * 2, nullptr, 0, PA_SEEK_RELATIVE);
                        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
                    }
                    return closed();
                },
                Clock::time_point::max(), stream);
        }
        if (stream != nullptr) {
            // Closed: what the server holds and has not played goes too.
            if (pa_operation* flush = pa_stream_flush(stream, nullptr, nullptr)) {
                pa_operation_unref(flush);
            }
            pulse.runPending();
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        forget();
        // An error that comes with the closing is not told, as nobody waits for the sound any
        // more.
        if (error != 0 && !closed()) {
            fail(error, QString());
        }
    }
}
