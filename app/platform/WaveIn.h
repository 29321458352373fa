// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum/WaveFormat.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The capabilities of one sound-input device, field for field the 44-byte record of the original
// platform. The program uses DeviceName and FormatMask.
struct WaveInCaps {
    std::uint16_t ManufacturerId = 0;
    std::uint16_t ProductId = 0;
    std::uint16_t DriverVersion = 0;
    std::array<char, 32> DeviceName{};  // UTF-8, zero-terminated, zero-filled
    std::uint32_t FormatMask = 0;       // one bit per capture format the device takes
    std::uint16_t Channels = 0;
};

// The FormatMask of a device that takes every format: 11025, 22050 and 44100 Hz, mono and stereo,
// 8 and 16 bits.
inline constexpr std::uint32_t kAllPcmFormats = 0x0FFF;

// What a wave-input call gave: code 0, or an error code and the sound system's text for it, with the
// source it concerns when known. PA_ERR_NODATA: a stream that was up passed no audio for `waitedSeconds`;
// PA_ERR_TIMEOUT: the server did not answer for that long.
struct WaveInResult {
    int code = 0;
    std::string text{};
    std::string device{};
    double waitedSeconds = 0;
};

// A record stream from device 0 in one PCM format. It may be used from any one thread at a time; every
// call returns within its deadline, whatever the server does.
class WaveInStream {
public:
    virtual ~WaveInStream() = default;

    // Where a block begins: with the audio recorded from now on (what the stream holds from before is
    // thrown away), or straight after the previous block, so that blocks read one after the other are
    // one unbroken recording.
    enum class Start { Now, AfterLast };

    // Reads exactly `bytes` bytes of audio from `start`. An error or the deadline leaves `audio` empty.
    virtual WaveInResult readBlock(std::size_t bytes, std::vector<std::uint8_t>& audio,
                                   std::chrono::milliseconds deadline, Start start = Start::Now) = 0;
};

// Sound input as the program asks for it: how many devices there are, what each can do, and a record
// stream from device 0, the one the analyser captures from.
class WaveIn {
public:
    virtual ~WaveIn() = default;

    // The number of sound-input devices into `count`, or the reason no sound system answered (`count` 0).
    virtual WaveInResult deviceCount(int& count) = 0;
    // Fills `caps` with the capabilities of `device`; `caps` is left alone on an error.
    virtual WaveInResult capabilities(int device, WaveInCaps& caps) = 0;
    // Opens a record stream in `format` (8-bit unsigned or 16-bit signed samples, 1 or 2 channels) that
    // delivers `blockBytes` at a time. On an error `stream` stays empty.
    virtual WaveInResult openStream(const WaveFormat& format, std::size_t blockBytes,
                                    std::unique_ptr<WaveInStream>& stream) = 0;
};

// WaveIn on a PulseAudio server (PipeWire's included), the one PULSE_SERVER names or the user's own.
// The devices are the server's sources, the default source first; PulseAudio converts any PCM
// format, so every device takes them all. Each call asks the server afresh over a connection of its
// own that gives up after `deadline`, so a missing or silent server never hangs the program; no
// server is ever spawned.
class PulseWaveIn : public WaveIn {
public:
    explicit PulseWaveIn(std::chrono::milliseconds deadline = std::chrono::seconds(3));

    WaveInResult deviceCount(int& count) override;
    WaveInResult capabilities(int device, WaveInCaps& caps) override;
    // The server's default source; the fragment size is the block, so a block takes about its own
    // length to arrive.
    WaveInResult openStream(const WaveFormat& format, std::size_t blockBytes,
                            std::unique_ptr<WaveInStream>& stream) override;

private:
    std::chrono::milliseconds deadline_;
};

// A source of the server, as the device list needs it.
struct PulseSource {
    std::string name;
    std::string description;
};

// The sources in device order: the default source first, the others in the server's order.
std::vector<PulseSource> InDeviceOrder(std::vector<PulseSource> sources, std::string_view defaultName);

// A description as the 32-character name field holds it: at most 31 bytes, cut before a UTF-8
// character that would not fit whole, then zeros.
std::array<char, 32> DeviceNameField(std::string_view description);
