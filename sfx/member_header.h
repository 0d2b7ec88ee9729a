// Member headers of an LHA archive, header level 1: the base header with its
// 8-bit checksum, then a chain of extended headers before the packed data.
#pragma once
#include <cstdint>

namespace korvande {

class BufferedFile;

struct MemberHeader {
    char method[6] = {};     // e.g. "-lh5-"
    uint32_t packedSize = 0; // extended headers plus packed data
    uint32_t originalSize = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint8_t level = 0;
    uint8_t nameLength = 0; // up to a NUL in the name field
    char name[256] = {};    // nameLength bytes, then a terminator
    uint16_t crc = 0;       // CRC-16 of the uncompressed data
    uint16_t firstExtendedSize = 0;
};

enum class HeaderResult { EndOfArchive, Read, Bad };

// Reads the next base header. A zero size byte or the end of the data ends
// the archive; a header cut short, with a wrong checksum, a name running into
// its CRC field or a level other than 1 is bad.
HeaderResult ReadMemberHeader(BufferedFile& file, MemberHeader& header);

// The digit of a method the stub decodes ('0', '4', '5' or '6'), or 0.
char SupportedMethodDigit(const char* method);

// Reads the chain of extended headers that follows a base header and takes
// their sizes off packedSize. Fails when the data ends, a size is impossible,
// or a directory header puts the member in a subfolder.
bool SkipExtendedHeaders(BufferedFile& file, MemberHeader& header);

// A member may only be written as a plain file name inside the folder, and
// one that is safe to show: no control bytes, C0 or C1.
bool IsPlainFileName(const char* name, unsigned length);

} // namespace korvande
