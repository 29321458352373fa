// SPDX-License-Identifier: GPL-3.0-or-later
// A voice message's file read for playing, on any file contents: it is refused with a reason, or read
// whole into whole frames, never beyond the longest file played.
#include "Check.h"
#include "ScratchFile.h"
#include "platform/WaveAudio.h"

#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = fuzzfile::ScratchPath(QStringLiteral("message.wav"));
    fuzzfile::WriteFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto decoded = DecodeSoundFile(path);
    if (const auto* refused = std::get_if<WaveAudioResult>(&decoded)) {
        Check(refused->code != 0 && refused->text.startsWith(path));
        return 0;
    }
    const DecodedSound& sound = std::get<DecodedSound>(decoded);
    Check(sound.channels >= 1 && sound.rate >= 1);
    const auto channels = static_cast<std::size_t>(sound.channels);
    Check(sound.samples.size() % channels == 0);
    Check(sound.samples.size() <= static_cast<std::size_t>(sound.rate) * 60 * kLongestPlayMinutes * channels);
    return 0;
}
