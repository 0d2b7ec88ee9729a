#include "member_header.h"

#include <cstring>

#include "buffered_file.h"

namespace korvande {
namespace {

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Read32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The bytes after the lead byte of a well-formed UTF-8 sequence at p (no
// overlong form, no surrogate, at most U+10FFFF), or 0 when there is none.
unsigned Utf8SequenceLength(const unsigned char* p, unsigned available)
{
    unsigned extra;
    uint32_t point, least;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        extra = 1, point = p[0] & 0x1F, least = 0x80;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        extra = 2, point = p[0] & 0x0F, least = 0x800;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        extra = 3, point = p[0] & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (extra >= available)
        return 0;
    for (unsigned k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (p[k] & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return extra;
}

constexpr uint8_t kDirectoryHeader = 0x02;
constexpr uint8_t kPathSeparator = 0xFF;

} // namespace

HeaderResult ReadMemberHeader(BufferedFile& file, MemberHeader& header)
{
    const unsigned size = file.readByte();
    if (size == 0)
        return HeaderResult::EndOfArchive;
    const uint8_t checksum = file.readByte();
    // The header counts its bytes from offset 2: field at offset o is bytes[o - 2].
    uint8_t bytes[256];
    uint8_t sum = 0;
    for (unsigned i = 0; i < size; ++i) {
        bytes[i] = file.readByte();
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    if (file.atEnd() || sum != checksum)
        return HeaderResult::Bad;

    const unsigned nameLength = size >= 20 ? bytes[19] : 0;
    if (size < 25 || 25 + nameLength > size)
        return HeaderResult::Bad;
    header.level = bytes[18];
    if (header.level != 1)
        return HeaderResult::Bad;

    memcpy(header.method, bytes, 5);
    header.method[5] = 0;
    header.packedSize = Read32(bytes + 5);
    header.originalSize = Read32(bytes + 9);
    header.dosTime = Read16(bytes + 13);
    header.dosDate = Read16(bytes + 15);
    memcpy(header.name, bytes + 20, nameLength);
    header.name[nameLength] = 0;
    // Some archivers put a comment after the name, behind a NUL.
    header.nameLength = static_cast<uint8_t>(strlen(header.name));
    header.crc = Read16(bytes + size - 5);
    header.firstExtendedSize = Read16(bytes + size - 2);
    return HeaderResult::Read;
}

char SupportedMethodDigit(const char* method)
{
    if (method[0] != '-' || method[1] != 'l' || method[2] != 'h' || method[4] != '-')
        return 0;
    const char digit = method[3];
    return (digit == '0' || digit == '4' || digit == '5' || digit == '6') ? digit : 0;
}

bool SkipExtendedHeaders(BufferedFile& file, MemberHeader& header)
{
    unsigned size = header.firstExtendedSize;
    while (size != 0) {
        // Each header holds a type byte, its data and the next header's size.
        if (size < 3 || size > header.packedSize)
            return false;
        header.packedSize -= size;
        const uint8_t type = file.readByte();
        bool inSubfolder = false;
        unsigned componentLength = 0;
        bool componentIsDot = true;
        for (unsigned i = 0; i < size - 3; ++i) {
            const uint8_t b = file.readByte();
            if (type != kDirectoryHeader)
                continue;
            // A folder part other than "." means the member sits in a subfolder.
            if (b == kPathSeparator || b == '/' || b == '\\') {
                if (componentLength > 0 && !componentIsDot)
                    inSubfolder = true;
                componentLength = 0;
                componentIsDot = true;
            } else {
                ++componentLength;
                if (b != '.' || componentLength > 1)
                    componentIsDot = false;
            }
        }
        if (componentLength > 0 && !componentIsDot)
            inSubfolder = true;
        const uint8_t low = file.readByte();
        const uint8_t high = file.readByte();
        if (file.atEnd() || inSubfolder)
            return false;
        size = static_cast<unsigned>(low | high << 8);
    }
    return true;
}

bool IsPlainFileName(const char* name, unsigned length)
{
    if (length == 0)
        return false;
    if (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')))
        return false;
    for (unsigned i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Control bytes (a NUL would cut the name short) and path separators.
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':')
            return false;
        if (c < 0x80)
            continue;
        // The name is shown on terminals: C1 controls (such as 0x9B, which
        // starts an escape sequence) are refused, as a lone byte and in
        // UTF-8 alike. Other UTF-8 sequences pass whole.
        const unsigned extra = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(name) + i, length - i);
        if (extra == 0) {
            if (c <= 0x9F)
                return false;
            continue;
        }
        if (c == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return false;
        i += extra;
    }
    return true;
}

} // namespace korvande
