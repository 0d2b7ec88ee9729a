// CRC-16/ARC (reflected polynomial 0xA001, start 0, no final inversion): the
// check an LHA member header carries over the member's uncompressed bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace korvande {

class Crc16 {
public:
    Crc16();
    void reset() { value_ = 0; }
    void update(const uint8_t* data, size_t length);
    uint16_t value() const { return value_; }

private:
    uint16_t table_[256];
    uint16_t value_ = 0;
};

} // namespace korvande
