// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigRecord.h"

#include <QtEndian>
#include <algorithm>
#include <concepts>
#include <cstring>

namespace {

// Appends each field to the byte run in the file's layout.
struct FieldWriter {
    // Refers to the caller's array, which must outlive the writer.
    QByteArray& out;

    template <std::integral T>
    void operator()(T value) const {
        // The field's declared type fixes its width in the file, so changing that type moves
        // everything after it. A 16-bit 0x0102 is written as the bytes 02 01 on any host.
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(T));
    }
    template <std::size_t N>
    void operator()(const FixedText<N>& text) const {
        // All N bytes go out, zeros included, with no length or terminator added.
        out.append(text.data(), N);
    }
};

// Takes each field from a byte run of the full record size.
struct FieldReader {
    // Advances past each field without a bounds check, so the run must cover every visited field;
    // RecordFromBytes pads its input for this.
    const char* next;

    template <std::integral T>
    void operator()(T& value) {
        value = qFromLittleEndian<T>(next);
        next += sizeof(T);
    }
    template <std::size_t N>
    void operator()(FixedText<N>& text) {
        std::memcpy(text.data(), next, N);
        next += N;
    }
};

// The one list of fields in file order, used by both directions: the records are const when written
// and mutable when read.
template <typename Wave, typename Field>
void VisitWaveFormat(Wave& wave, Field& field) {
    field(wave.FormatTag);
    field(wave.Channels);
    field(wave.SamplesPerSec);
    field(wave.AvgBytesPerSec);
    field(wave.BlockAlign);
    field(wave.BitsPerSample);
}

template <typename Comm, typename Field>
void VisitCommParams(Comm& comm, Field& field) {
    field(comm.PortIndex);
    field(comm.BaudIndex);
    field(comm.DataBitsIndex);
    field(comm.StopBitsIndex);
    field(comm.ParityIndex);
}

template <typename Slot, typename Field>
void VisitMessageSlot(Slot& slot, Field& field) {
    field(slot.FileName);
    field(slot.KeyXmit);
    field(slot.IdEnabled);
    field(slot.IdInterval);
}

// The order of these calls is the file layout. Adding, removing or swapping a field shifts the
// later ones in both directions at once, so reading and writing still agree with each other but
// not with files already saved.
template <typename Record, typename Field>
void VisitRecord(Record& record, Field& field) {
    field(record.ConfigSignature);
    VisitWaveFormat(record.Wave, field);
    VisitCommParams(record.Comm, field);
    for (auto& comment : record.ChannelComments) {
        field(comment);
    }
    for (auto& slot : record.MessageSlots) {
        VisitMessageSlot(slot, field);
    }
}

}  // namespace

QByteArray RecordBytes(const ConfigRecord& record) {
    QByteArray bytes;
    // This reserves capacity only; the length of the result comes from the fields visited.
    bytes.reserve(kConfigRecordSize);
    FieldWriter writer{bytes};
    VisitRecord(record, writer);
    return bytes;
}

// Short input is filled up with zeros and long input is cut at kConfigRecordSize, so a run 10
// bytes short reads its last 10 bytes as zero. Nothing is rejected here, and the signature is
// copied without being checked.
ConfigRecord RecordFromBytes(QByteArrayView bytes) {
    QByteArray padded(kConfigRecordSize, '\0');
    std::copy_n(bytes.data(), std::min<std::size_t>(bytes.size(), kConfigRecordSize), padded.data());
    ConfigRecord record;
    FieldReader reader{padded.constData()};
    VisitRecord(record, reader);
    return record;
}

QString ChannelComment(const ConfigRecord& record, int channel) {
    const auto& field = record.ChannelComments.at(channel);
    // The length stops at the first zero byte or at the field's end, so a comment that fills its
    // field needs no terminator.
    return QString::fromLatin1(field.data(), qstrnlen(field.data(), field.size()));
}

void SetChannelComment(ConfigRecord& record, int channel, const QString& text) {
    // The view passed below only borrows these bytes, so the array has to stay alive until the
    // copy is done.
    const QByteArray latin1 = text.toLatin1();
    SetFixedText(record.ChannelComments.at(channel), std::string_view(latin1.constData(), latin1.size()));
}

// The path shares storage with the first message slot's file name, so writing either one replaces
// the other.
std::string SerialDevicePath(const ConfigRecord& record) {
    return TrimmedText(record.MessageSlots[0].FileName);
}

void SetSerialDevicePath(ConfigRecord& record, std::string_view path) {
    SetFixedText(record.MessageSlots[0].FileName, path);
}
