#include "engine/TransferStreams.h"

#include <algorithm>
#include <cstring>

namespace engine {

int64_t TMemoryTransferStream::Read(char* buffer, int64_t count)
{
    size_t n = std::min(static_cast<size_t>(count), Data.size() - ReadPos);
    std::memcpy(buffer, Data.data() + ReadPos, n);
    ReadPos += n;
    return static_cast<int64_t>(n);
}

void TChunkedDecodingStream::Write(const char* buffer, int64_t count)
{
    int64_t i = 0;
    while (i < count && State != Done && State != Bad) {
        if (State == Data) {
            int64_t n = std::min(Left, count - i);
            Target.Write(buffer + i, n);
            i += n;
            Left -= n;
            if (Left == 0)
                State = DataEnd;
            continue;
        }
        char c = buffer[i++];
        if (c != '\n') {
            if (c != '\r')
                Line += c;
            if (Line.size() > 4096)
                State = Bad;
            continue;
        }
        // A whole line.
        if (State == SizeLine) {
            size_t end = Line.find(';');
            std::string hex = Line.substr(0, end);
            hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
            if (hex.empty() || hex.size() > 15 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                State = Bad;
            } else {
                Left = static_cast<int64_t>(std::stoull(hex, nullptr, 16));
                State = Left == 0 ? Trailer : Data;
            }
        } else if (State == DataEnd) {
            State = Line.empty() ? SizeLine : Bad;
        } else if (State == Trailer) {
            if (Line.empty())
                State = Done;
        }
        Line.clear();
    }
}

} // namespace engine
