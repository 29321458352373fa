#include "ConfigRecord.h"

std::string SerialDevicePath(const ConfigRecord& record) { return TrimmedText(record.MessageSlots[0].FileName); }

void SetSerialDevicePath(ConfigRecord& record, std::string_view path) {
    SetFixedText(record.MessageSlots[0].FileName, path);
}
