// Decoder of the LHA LZ-Huffman methods -lh4-, -lh5- and -lh6-: LZ77 over a
// 32 KiB window with static Huffman codes sent before every block of symbols.
// The caller's 32 KiB output buffer is the window, so a member is decoded in
// chunks of exactly that size (only the last may be shorter) and the decoder
// keeps its state from one chunk to the next.
//
// Input is untrusted: every count, code length, table entry and tree link is
// checked against its bounds, and bad data ends the member instead of reading
// or writing outside the tables.
#pragma once
#include <cstdint>

namespace korvande {

// Where packed bytes come from: one byte per call.
struct ByteSource {
    uint8_t (*read)(void* context);
    void* context;
};

class LzhDecoder {
public:
    static constexpr uint32_t kWindowSize = 32768;

    // Starts a member. methodDigit is the digit of "-lh4-", "-lh5-" or
    // "-lh6-"; at most packedSize bytes are taken from the source. Codes may
    // be looked up in zero bits past them, but a code that would use those
    // bits is bad data: a member cannot give more than its packed bits hold.
    void start(char methodDigit, uint32_t packedSize, ByteSource source);

    // Fills buffer[0 .. count-1] with the next uncompressed bytes. The buffer
    // must hold kWindowSize bytes and be the same one for a whole member.
    // Returns false on bad data.
    bool decodeBlock(uint32_t count, uint8_t* buffer);

    // Packed bytes of the member not yet taken from the source.
    uint32_t packedLeft() const { return packedLeft_; }

private:
    static constexpr unsigned kLiteralCodes = 510;
    static constexpr unsigned kLengthCodes = 19;
    static constexpr unsigned kMaxPositionCodes = 16;
    static constexpr unsigned kTreeNodes = 2 * kLiteralCodes - 1;
    static_assert(kMaxPositionCodes <= kLengthCodes, "position lengths share auxLengths_");
    static constexpr unsigned kLiteralTableBits = 12;
    static constexpr unsigned kAuxTableBits = 8;

    uint8_t nextPackedByte();
    void fillBits(unsigned count);
    unsigned getBits(unsigned count);

    bool readPrefixLengths(unsigned alphabet, unsigned countBits, int specialPosition);
    bool readSymbolLengths();
    bool buildDecodeTable(unsigned alphabet, const uint8_t* lengths, unsigned tableBits, uint16_t* table);
    bool walkTree(unsigned& symbol, unsigned alphabet, unsigned tableBits);
    int decodeSymbol();
    int decodePosition();

    ByteSource source_{};
    uint32_t packedLeft_ = 0;
    uint64_t bitsLeft_ = 0;  // packed bits not yet used by a code
    bool exhausted_ = false; // a code used bits past the packed data
    uint32_t bitWindow_ = 0;
    uint8_t pendingByte_ = 0;
    unsigned pendingBits_ = 0;

    uint32_t symbolsLeft_ = 0;
    unsigned positionCodes_ = 14;
    unsigned positionCountBits_ = 4;
    int32_t copyCount_ = 0;
    uint32_t copyPos_ = 0;

    uint8_t literalLengths_[kLiteralCodes];
    uint16_t literalTable_[1u << kLiteralTableBits];
    uint8_t auxLengths_[kLengthCodes];
    uint16_t auxTable_[1u << kAuxTableBits];
    uint16_t treeLeft_[kTreeNodes];
    uint16_t treeRight_[kTreeNodes];
};

} // namespace korvande
