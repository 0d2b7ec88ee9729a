// The LZ-Huffman decoder and the CRC, on hand-made bit streams: the corner
// cases of the format and every kind of bad code table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crc16.h"
#include "lzh_decoder.h"

namespace {

using korvande::LzhDecoder;

// Writes bits most significant first, as the decoder reads them.
class BitWriter {
public:
    BitWriter& put(uint32_t value, unsigned count)
    {
        for (unsigned i = count; i-- > 0;) {
            current_ = static_cast<uint8_t>(current_ << 1 | ((value >> i) & 1));
            if (++used_ == 8)
                flushByte();
        }
        return *this;
    }
    std::string bytes() const
    {
        std::string out = bytes_;
        if (used_ > 0)
            out += static_cast<char>(current_ << (8 - used_));
        return out;
    }

    // A block whose three codes are single symbols (sent with count 0).
    BitWriter& singleSymbolBlock(unsigned symbols, unsigned literal, unsigned position, unsigned positionCountBits = 4)
    {
        put(symbols, 16);
        put(0, 5).put(0, 5); // code-length code: one symbol
        put(0, 9).put(literal, 9);
        put(0, positionCountBits).put(position, positionCountBits);
        return *this;
    }

private:
    void flushByte()
    {
        bytes_ += static_cast<char>(current_);
        current_ = 0;
        used_ = 0;
    }
    std::string bytes_;
    uint8_t current_ = 0;
    unsigned used_ = 0;
};

struct MemorySource {
    std::string data;
    size_t at = 0;
    static uint8_t Read(void* self)
    {
        auto* source = static_cast<MemorySource*>(self);
        return source->at < source->data.size() ? static_cast<uint8_t>(source->data[source->at++]) : 0;
    }
};

// Decodes a stream in chunks of the window's size; empty on bad data.
struct DecodeResult {
    bool ok = true;
    std::string output;
};

DecodeResult Decode(const std::string& packed, size_t size, char method = '5')
{
    static LzhDecoder decoder;
    static uint8_t window[LzhDecoder::kWindowSize];
    MemorySource source{packed};
    decoder.start(method, static_cast<uint32_t>(packed.size()), {&MemorySource::Read, &source});
    DecodeResult result;
    while (result.output.size() < size) {
        const uint32_t count =
            static_cast<uint32_t>(std::min<size_t>(size - result.output.size(), LzhDecoder::kWindowSize));
        if (!decoder.decodeBlock(count, window)) {
            result.ok = false;
            break;
        }
        result.output.append(reinterpret_cast<char*>(window), count);
    }
    return result;
}

TEST(Crc16, MatchesTheArcCheckValue)
{
    const char* check = "123456789";
    korvande::Crc16 crc;
    crc.update(reinterpret_cast<const uint8_t*>(check), 9);
    EXPECT_EQ(crc.value(), 0xBB3D);
    crc.reset();
    const uint8_t zeros[100] = {};
    crc.update(zeros, sizeof zeros);
    EXPECT_EQ(crc.value(), 0);
    // Updating in pieces gives the same value as in one go.
    crc.reset();
    crc.update(reinterpret_cast<const uint8_t*>(check), 4);
    crc.update(reinterpret_cast<const uint8_t*>(check) + 4, 5);
    EXPECT_EQ(crc.value(), 0xBB3D);
}

TEST(LzhDecoder, SingleSymbolLiteralCodeTakesNoBits)
{
    // One block announcing 3 symbols; the 300 bytes asked for run past it,
    // and the wrapped count keeps the code for the rest of the member.
    const std::string packed = BitWriter().singleSymbolBlock(0, 65, 0).bytes();
    const DecodeResult result = Decode(packed, 300);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, std::string(300, 'A'));
}

TEST(LzhDecoder, LongestMatchAtDistanceOneRepeatsTheLastByte)
{
    // 'Q', then a match of length 256 at position 0, then 'Z'.
    BitWriter bits;
    bits.singleSymbolBlock(1, 'Q', 0).singleSymbolBlock(1, 509, 0).singleSymbolBlock(1, 'Z', 0);
    const DecodeResult result = Decode(bits.bytes(), 258);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, std::string(257, 'Q') + "Z");
}

TEST(LzhDecoder, MatchContinuesAcrossChunks)
{
    BitWriter bits;
    bits.singleSymbolBlock(32760, 'a', 0)
        .singleSymbolBlock(1, 'b', 0)
        .singleSymbolBlock(1, 509, 0) // 256 more 'b' over the 32 KiB boundary
        .singleSymbolBlock(1, 'c', 0);
    const DecodeResult result = Decode(bits.bytes(), 32760 + 257 + 1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, std::string(32760, 'a') + std::string(257, 'b') + "c");
}

TEST(LzhDecoder, MatchReachesBackWithExtraPositionBits)
{
    // "abcd", then a match of length 4 (symbol 257) whose position is code 2
    // with one extra bit 1: 2 + 1 = 3, so the copy starts 4 bytes back.
    BitWriter bits;
    for (char c : std::string("abcd"))
        bits.singleSymbolBlock(1, static_cast<unsigned char>(c), 0);
    bits.put(1, 16).put(0, 5).put(0, 5).put(0, 9).put(256 + 1, 9).put(0, 4).put(2, 4);
    bits.put(1, 1); // extra position bit
    bits.singleSymbolBlock(1, 'e', 0);
    const DecodeResult result = Decode(bits.bytes(), 9);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, "abcdabcde");
}

TEST(LzhDecoder, CanonicalCodesFromSentLengths)
{
    // Code-length code: symbols 0..3 of 2 bits each (3 lengths, a zero run of
    // 0, then the fourth). Literal code: 65 zero lengths as symbol 2 with a
    // run of 20 + 45, then 'A' and 'B' of length 1 (symbol 3 twice).
    BitWriter bits;
    bits.put(4, 16);
    bits.put(4, 5).put(2, 3).put(2, 3).put(2, 3).put(0, 2).put(2, 3);
    bits.put(67, 9).put(2, 2).put(45, 9).put(3, 2).put(3, 2);
    bits.put(0, 4).put(0, 4);
    bits.put(0, 1).put(1, 1).put(1, 1).put(0, 1); // A B B A
    const DecodeResult result = Decode(bits.bytes(), 4);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, "ABBA");
}

TEST(LzhDecoder, RejectsBadCodes)
{
    struct Case {
        const char* what;
        std::string packed;
        char method;
    };
    std::vector<Case> cases;
    cases.push_back({"code-length count above 19", BitWriter().put(1, 16).put(20, 5).bytes(), '5'});
    cases.push_back(
        {"single code-length symbol outside its alphabet", BitWriter().put(1, 16).put(0, 5).put(19, 5).bytes(), '5'});
    cases.push_back({"single literal symbol outside its alphabet",
                     BitWriter().put(1, 16).put(0, 5).put(0, 5).put(0, 9).put(510, 9).bytes(), '5'});
    cases.push_back(
        {"single position symbol outside the -lh5- alphabet", BitWriter().singleSymbolBlock(1, 'x', 14).bytes(), '5'});
    cases.push_back({"single position symbol outside the -lh6- alphabet",
                     BitWriter().singleSymbolBlock(1, 'x', 16, 5).bytes(), '6'});
    cases.push_back({"position count above the -lh5- alphabet",
                     BitWriter().put(1, 16).put(0, 5).put(0, 5).put(0, 9).put('x', 9).put(15, 4).bytes(), '5'});
    cases.push_back({"over-subscribed code (three lengths of 1)",
                     BitWriter().put(1, 16).put(3, 5).put(1, 3).put(1, 3).put(1, 3).put(0, 2).bytes(), '5'});
    cases.push_back({"incomplete code (one length of 1)", BitWriter().put(1, 16).put(1, 5).put(1, 3).bytes(), '5'});
    cases.push_back({"code length above 16 (a long run of 1 bits)",
                     BitWriter().put(1, 16).put(1, 5).put(0x7FFF, 15).put(0, 1).bytes(), '5'});
    {
        // Literal lengths: a run of 20 + 511 zeros cannot fit in 510.
        BitWriter bits;
        bits.put(1, 16).put(4, 5).put(2, 3).put(2, 3).put(2, 3).put(0, 2).put(2, 3);
        bits.put(3, 9).put(2, 2).put(511, 9);
        cases.push_back({"literal zero run past the alphabet", bits.bytes(), '5'});
    }
    {
        BitWriter bits;
        bits.put(1, 16).put(4, 5).put(2, 3).put(2, 3).put(2, 3).put(0, 2).put(2, 3);
        bits.put(511, 9);
        cases.push_back({"literal count above 510", bits.bytes(), '5'});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Decode(c.packed, 100, c.method).ok);
    }
}

TEST(LzhDecoder, FailsOnceThePackedDataIsUsedUp)
{
    // A whole stream decodes; the same stream one byte short, or only its
    // first block count, must fail instead of decoding the zero bits after
    // the data into as much output as is asked for.
    BitWriter bits;
    bits.singleSymbolBlock(1, 'Q', 0).singleSymbolBlock(1, 509, 0).singleSymbolBlock(1, 'Z', 0);
    const std::string whole = bits.bytes();
    ASSERT_TRUE(Decode(whole, 258).ok);
    EXPECT_FALSE(Decode(whole.substr(0, whole.size() - 1), 258).ok);
    EXPECT_FALSE(Decode(BitWriter().put(5, 16).bytes(), 5000).ok);
    EXPECT_FALSE(Decode("", 1).ok);
    // Asking for more than the whole stream holds fails as well.
    EXPECT_FALSE(Decode(whole, 100000).ok);
}

TEST(LzhDecoder, TakesNoMoreThanThePackedSize)
{
    const std::string packed = BitWriter().singleSymbolBlock(10, 'k', 0).bytes();
    MemorySource source{packed + "following member"};
    LzhDecoder decoder;
    uint8_t window[LzhDecoder::kWindowSize];
    decoder.start('5', static_cast<uint32_t>(packed.size()), {&MemorySource::Read, &source});
    ASSERT_TRUE(decoder.decodeBlock(10, window));
    EXPECT_EQ(source.at, packed.size());
    EXPECT_EQ(decoder.packedLeft(), 0u);
}

} // namespace
