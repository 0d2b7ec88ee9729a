#include "lzh_decoder.h"

#include <cstring>

namespace korvande {

static_assert(LzhDecoder::kWindowSize == 32768, "match positions wrap at 32 KiB");

void LzhDecoder::start(char methodDigit, uint32_t packedSize, ByteSource source)
{
    source_ = source;
    packedLeft_ = packedSize;
    bitsLeft_ = static_cast<uint64_t>(packedSize) * 8;
    exhausted_ = false;
    // The first four packed bytes go straight into the bit window.
    bitWindow_ = 0;
    for (int i = 0; i < 4; ++i)
        bitWindow_ = (bitWindow_ << 8) | nextPackedByte();
    pendingByte_ = 0;
    pendingBits_ = 0;
    symbolsLeft_ = 0;
    if (methodDigit == '6') {
        positionCodes_ = 16;
        positionCountBits_ = 5;
    } else {
        positionCodes_ = 14;
        positionCountBits_ = 4;
    }
    copyCount_ = 0;
    copyPos_ = 0;
}

uint8_t LzhDecoder::nextPackedByte()
{
    if (packedLeft_ == 0)
        return 0;
    --packedLeft_;
    return source_.read(source_.context);
}

// Moves the window on by count bits (count <= 16), pulling bytes in as needed.
void LzhDecoder::fillBits(unsigned count)
{
    if (count > bitsLeft_)
        exhausted_ = true;
    bitsLeft_ = count > bitsLeft_ ? 0 : bitsLeft_ - count;
    bitWindow_ <<= count;
    while (count > pendingBits_) {
        count -= pendingBits_;
        bitWindow_ |= static_cast<uint32_t>(pendingByte_) << count;
        pendingByte_ = nextPackedByte();
        pendingBits_ = 8;
    }
    pendingBits_ -= count;
    bitWindow_ |= static_cast<uint32_t>(pendingByte_) >> pendingBits_;
}

unsigned LzhDecoder::getBits(unsigned count)
{
    unsigned bits = bitWindow_ >> (32 - count);
    fillBits(count);
    return bits;
}

// Code-length code (19 symbols) or position code: 3-bit lengths, longer ones
// as 7 plus a run of 1 bits closed by a 0 bit.
bool LzhDecoder::readPrefixLengths(unsigned alphabet, unsigned countBits, int specialPosition)
{
    unsigned count = getBits(countBits);
    if (count == 0) {
        // A code of one symbol, sent without bits.
        unsigned symbol = getBits(countBits);
        if (symbol >= alphabet)
            return false;
        memset(auxLengths_, 0, sizeof auxLengths_);
        for (uint16_t& entry : auxTable_)
            entry = static_cast<uint16_t>(symbol);
        return true;
    }
    if (count > alphabet)
        return false;
    unsigned i = 0;
    while (i < count) {
        unsigned length = bitWindow_ >> 29;
        if (length == 7) {
            for (uint32_t mask = 1u << 28; bitWindow_ & mask; mask >>= 1)
                if (++length > 16)
                    return false;
        }
        fillBits(length < 7 ? 3 : length - 3);
        auxLengths_[i++] = static_cast<uint8_t>(length);
        if (static_cast<int>(i) == specialPosition) {
            unsigned zeros = getBits(2);
            if (i + zeros > alphabet)
                return false;
            while (zeros--)
                auxLengths_[i++] = 0;
        }
    }
    while (i < alphabet)
        auxLengths_[i++] = 0;
    return buildDecodeTable(alphabet, auxLengths_, kAuxTableBits, auxTable_);
}

// Literal/length code: its lengths are sent in the code-length code, with
// three symbols for runs of zero lengths.
bool LzhDecoder::readSymbolLengths()
{
    unsigned count = getBits(9);
    if (count == 0) {
        unsigned symbol = getBits(9);
        if (symbol >= kLiteralCodes)
            return false;
        memset(literalLengths_, 0, sizeof literalLengths_);
        for (uint16_t& entry : literalTable_)
            entry = static_cast<uint16_t>(symbol);
        return true;
    }
    if (count > kLiteralCodes)
        return false;
    unsigned i = 0;
    while (i < count) {
        unsigned code = auxTable_[bitWindow_ >> (32 - kAuxTableBits)];
        if (code >= kLengthCodes && !walkTree(code, kLengthCodes, kAuxTableBits))
            return false;
        fillBits(auxLengths_[code]);
        if (code > 2) {
            literalLengths_[i++] = static_cast<uint8_t>(code - 2);
            continue;
        }
        unsigned zeros = code == 0 ? 1 : code == 1 ? getBits(4) + 3 : getBits(9) + 20;
        if (i + zeros > kLiteralCodes)
            return false;
        while (zeros--)
            literalLengths_[i++] = 0;
    }
    while (i < kLiteralCodes)
        literalLengths_[i++] = 0;
    return buildDecodeTable(kLiteralCodes, literalLengths_, kLiteralTableBits, literalTable_);
}

// Canonical LHA code: codes are given out by increasing length and, within a
// length, by increasing symbol. Codes up to tableBits long fill the direct
// table; longer ones hang off it as trees in treeLeft_/treeRight_.
bool LzhDecoder::buildDecodeTable(unsigned alphabet, const uint8_t* lengths, unsigned tableBits, uint16_t* table)
{
    uint32_t count[17] = {};
    for (unsigned ch = 0; ch < alphabet; ++ch) {
        if (lengths[ch] > 16)
            return false;
        ++count[lengths[ch]];
    }
    uint32_t start[18];
    start[1] = 0;
    for (unsigned len = 1; len <= 16; ++len)
        start[len + 1] = start[len] + (count[len] << (16 - len));

    const unsigned tableSize = 1u << tableBits;
    memset(table, 0, tableSize * sizeof(uint16_t));
    // No lengths at all: every lookup gives symbol 0 with no bits. Anything
    // else must fill the code space exactly, or codes would overlap or miss.
    if (start[17] == 0)
        return true;
    if (start[17] != (1u << 16))
        return false;

    const unsigned shift = 16 - tableBits;
    uint32_t weight[17];
    for (unsigned len = 1; len <= 16; ++len) {
        if (len <= tableBits) {
            start[len] >>= shift;
            weight[len] = 1u << (tableBits - len);
        } else {
            weight[len] = 1u << (16 - len);
        }
    }

    unsigned nextNode = alphabet;
    const uint32_t mask = 1u << (15 - tableBits);
    for (unsigned ch = 0; ch < alphabet; ++ch) {
        const unsigned len = lengths[ch];
        if (len == 0)
            continue;
        uint32_t code = start[len];
        const uint32_t next = code + weight[len];
        if (len <= tableBits) {
            for (uint32_t i = code; i < next; ++i)
                table[i] = static_cast<uint16_t>(ch);
        } else {
            uint16_t* link = &table[code >> shift];
            for (unsigned depth = len - tableBits; depth > 0; --depth) {
                if (*link == 0) {
                    if (nextNode >= kTreeNodes)
                        return false;
                    treeLeft_[nextNode] = treeRight_[nextNode] = 0;
                    *link = static_cast<uint16_t>(nextNode++);
                } else if (*link < alphabet) {
                    return false; // would pass through another symbol's leaf
                }
                link = (code & mask) ? &treeRight_[*link] : &treeLeft_[*link];
                code <<= 1;
            }
            *link = static_cast<uint16_t>(ch);
        }
        start[len] = next;
    }
    return true;
}

// Follows a code longer than the direct table, bit by bit below the table's
// bits, until it reaches a symbol.
bool LzhDecoder::walkTree(unsigned& symbol, unsigned alphabet, unsigned tableBits)
{
    uint32_t mask = 1u << (31 - tableBits);
    for (unsigned depth = tableBits; symbol >= alphabet; ++depth, mask >>= 1) {
        if (depth >= 16 || symbol >= kTreeNodes)
            return false;
        symbol = (bitWindow_ & mask) ? treeRight_[symbol] : treeLeft_[symbol];
    }
    return true;
}

int LzhDecoder::decodeSymbol()
{
    if (symbolsLeft_ == 0) {
        symbolsLeft_ = getBits(16);
        if (!readPrefixLengths(kLengthCodes, 5, 3) || !readSymbolLengths()
            || !readPrefixLengths(positionCodes_, positionCountBits_, -1))
            return -1;
    }
    // A block announced with 0 symbols wraps round and keeps its codes.
    --symbolsLeft_;
    unsigned symbol = literalTable_[bitWindow_ >> (32 - kLiteralTableBits)];
    if (symbol >= kLiteralCodes && !walkTree(symbol, kLiteralCodes, kLiteralTableBits))
        return -1;
    fillBits(literalLengths_[symbol]);
    return static_cast<int>(symbol);
}

int LzhDecoder::decodePosition()
{
    unsigned code = auxTable_[bitWindow_ >> (32 - kAuxTableBits)];
    if (code >= positionCodes_ && !walkTree(code, positionCodes_, kAuxTableBits))
        return -1;
    fillBits(auxLengths_[code]);
    if (code < 2)
        return static_cast<int>(code);
    return static_cast<int>((1u << (code - 1)) + getBits(code - 1));
}

bool LzhDecoder::decodeBlock(uint32_t count, uint8_t* buffer)
{
    constexpr uint32_t kWindowMask = kWindowSize - 1;
    uint32_t i = 0;
    for (;;) {
        // A match may run on past the end of the previous chunk.
        while (copyCount_ > 0) {
            if (i == count)
                return true;
            buffer[i++] = buffer[copyPos_];
            copyPos_ = (copyPos_ + 1) & kWindowMask;
            --copyCount_;
        }
        if (i == count)
            return true;
        int symbol = decodeSymbol();
        if (symbol < 0 || exhausted_)
            return false;
        if (symbol <= 255) {
            buffer[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        int position = decodePosition();
        if (position < 0 || exhausted_)
            return false;
        copyCount_ = symbol - 253;
        copyPos_ = (i - static_cast<uint32_t>(position) - 1) & kWindowMask;
    }
}

} // namespace korvande
