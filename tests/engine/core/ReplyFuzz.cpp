// libFuzzer target: control-connection bytes cut into reply lines the way the engine
// reads them, and each line through the reply parsers. The first byte sets the size
// of the pieces the bytes arrive in, so line ends straddle reads as over a network.
// Built only with clang and OSTRAND_FUZZ=ON (see tests/engine/core.cmake).
#include "engine/core/ReplyParsing.h"
#include "engine/core/ReplyReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace engine;

namespace {

// Touches every byte so a line pointing outside its text is caught.
void touch(const std::string& s)
{
    volatile unsigned sum = 0;
    for (char c : s)
        sum = sum + static_cast<unsigned char>(c);
}

void parseLine(const std::string& line)
{
    uint32_t address = 0;
    uint16_t port = 0;
    ParsePasvReply(line, "127.0.0.1", address, port);
    ParsePasvReply(line, "", address, port);
    ParseEpsvReply(line, port);
    volatile int64_t size = AnnouncedTransferSize(line, "/tmp/f.bin");
    (void)size;
    touch(FolderFromPWDReply(line));
    touch(NormaliseMVSFolder(line));
    touch(ListCommand(line));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    TReplyReader reader;
    TReplyReader::Line line;
    size_t keptLines = 0, keptBytes = 0;
    for (size_t at = 1; at < size;) {
        const size_t n = std::min(piece, size - at);
        if (data[at] & 1) {
            reader.Append(reinterpret_cast<const char*>(data + at), n);
        } else {
            char* room = reader.ReserveRead();
            std::memcpy(room, data + at, n);
            reader.Received(n);
        }
        at += n;
        while (reader.TakeLine(line)) {
            touch(line.Text);
            if (line.Code != ReplyCodeOf(line.Text) || line.Final != IsFinalReplyLine(line.Text, line.Code))
                __builtin_trap();
            if (line.Kept && !line.Final) {
                ++keptLines;
                keptBytes += line.Text.size();
                // What one reply keeps stays within its limits.
                if (keptLines > TReplyReader::MaxKeptLines || keptBytes > TReplyReader::MaxKeptBytes)
                    __builtin_trap();
            }
            if (line.Final)
                keptLines = keptBytes = 0;
            parseLine(line.Text);
        }
        if (reader.LineTooLong())
            reader.Clear(); // the engine drops the connection here
    }
    return 0;
}
