// Extraction of the LHA archive appended to the installer's own file: every
// member, in order, as a plain file in the extraction folder (each name once,
// whatever its letter case), in chunks of 32 KiB with progress, cancellation
// and a CRC-16 check.
#pragma once
#include <cstdint>

#include "buffered_file.h"
#include "crc16.h"
#include "folder_names.h"
#include "lzh_decoder.h"
#include "member_header.h"

namespace korvande {

class ProgressUi;

class Extractor {
public:
    // The archive starts right after the stub, which is exactly this long.
    static constexpr int64_t kArchiveOffset = 32768;
    static constexpr uint32_t kChunkSize = LzhDecoder::kWindowSize;

    // True when every member was extracted and matched its CRC; false on any
    // failure or when the user cancelled (ui.cancelled() tells which).
    bool extractArchive(ProgressUi& ui, const char* archivePath, const char* folder);
    // After extractArchive: the file ended with the installer's own program.
    bool nothingAppended() const { return archiveSize_ <= 0; }

private:
    bool extractMember(ProgressUi& ui, const char* folder);
    bool writeChunk(int fd, uint32_t count);
    static uint8_t readPackedByte(void* self);

    BufferedFile file_;
    LzhDecoder decoder_;
    Crc16 crc_;
    MemberHeader header_;
    NameSet written_;
    int64_t archiveSize_ = 0;
    uint8_t output_[kChunkSize]; // also the decoder's window
};

} // namespace korvande
