// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration record read from any bytes: the record written back gives the bytes it was read
// from (the first kConfigRecordSize of them, zero-padded), and reading those again gives the same.
#include "Check.h"
#include "config/ConfigRecord.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ConfigRecord record = RecordFromBytes(bytes);

    QByteArray expected = bytes.first(std::min<qsizetype>(bytes.size(), kConfigRecordSize)).toByteArray();
    expected.append(QByteArray(static_cast<qsizetype>(kConfigRecordSize) - expected.size(), '\0'));

    const QByteArray written = RecordBytes(record);
    Check(written.size() == static_cast<qsizetype>(kConfigRecordSize));
    Check(written == expected);
    Check(RecordBytes(RecordFromBytes(written)) == written);

    // The texts drawn from the record stay within their fields.
    Check(SerialDevicePath(record).size() <= 256);
    for (std::size_t channel = 0; channel < kChannelCommentCount; ++channel) {
        Check(ChannelComment(record, static_cast<int>(channel)).size() <= static_cast<qsizetype>(kChannelCommentLength));
    }
    return 0;
}
