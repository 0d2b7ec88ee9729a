#pragma once
// The identity of the list a drag or clipboard copy came from: the process id and a
// number handed out once per list in that process, always compared as a pair.
#include <cstdint>

#include <QByteArray>

namespace ui {

struct TSourceId {
    int64_t Pid = 0;
    uint32_t Number = 0;

    bool IsNone() const { return Number == 0; }
    bool operator==(const TSourceId&) const = default;
};

// A new id of this process; never none, never handed out twice.
TSourceId NewSourceId();
bool IsOfThisProcess(const TSourceId& id);

// 12 bytes, little-endian: the process id (64 bits), then the number (32 bits).
QByteArray EncodeSourceId(const TSourceId& id);
// None for anything but exactly 12 bytes with a positive process id and a number.
TSourceId DecodeSourceId(const QByteArray& payload);

} // namespace ui
