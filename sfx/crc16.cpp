/*
 * The constructor builds a 256-entry table for the reflected polynomial. update then folds bytes
 * into value_ with one table lookup per byte, and reset restarts at zero.
 */
#include "crc16.h"

namespace korvande {

Crc16::Crc16()
{
    for (unsigned i = 0; i < 256; ++i) {
        unsigned entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1) ? (entry >> 1) ^ 0xA001u : entry >> 1;
        table_[i] = static_cast<uint16_t>(entry);
    }
}

void Crc16::update(const uint8_t* data, size_t length)
{
    unsigned crc = value_;
    for (size_t i = 0; i < length; ++i)
        crc = table_[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    value_ = static_cast<uint16_t>(crc);
}

} // namespace korvande
