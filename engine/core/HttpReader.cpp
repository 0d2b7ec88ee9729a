/*
 * Reads the header of an HTTP response from a control connection and interprets it. ReadHttpHead
 * gathers bytes until a blank line and splits them into the header block and the bytes that came
 * after it. HttpHeaderLines splits that block into lines, which THttpResponse::TakeLine takes in
 * order, and the body is then cut and judged against what they set.
 */
#include "engine/core/HttpReader.h"

#include "engine/core/TextNumbers.h"
#include "engine/files/DebugLog.h"
#include "engine/files/FTPUtils.h"
#include "platform/net/BlockingContext.h"
#include "platform/net/WinsockErrors.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {
constexpr size_t MaxHeaderLength = 64 * 1024;

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Where the header block ends (just past its empty line), or npos.
size_t headerEnd(std::string_view data, size_t from)
{
    // An end is a line feed followed by either another line feed or CR LF. For "A\r\n\r\nB", the
    // line feed at index 2 matches and 5 is returned.
    for (size_t i = from; i + 1 < data.size(); ++i) {
        if (data[i] != '\n')
            continue;
        if (data[i + 1] == '\n')
            return i + 2;
        if (data[i + 1] == '\r' && i + 2 < data.size() && data[i + 2] == '\n')
            return i + 3;
    }
    return std::string::npos;
}
} // namespace

THttpHead ReadHttpHead(TControlConnection& control)
{
    if (!control.IsOpen())
        control.RaiseError();
    DebugLog("Host %s: TransferSocketLines", control.Host());
    TReplyReader& reader = control.Reader();
    size_t scanned = 0;
    // The whole header must come within the time-out, as an FTP reply must.
    platform::BlockingContext& ctx = control.Context();
    ctx.StartTimeOut();
    try {
        for (;;) {
            const std::string_view received = reader.Pending();
            size_t end = headerEnd(received, scanned);
            if (end != std::string::npos) {
                ctx.StopTimeOut();
                THttpHead head{std::string(received.substr(0, end)), std::string(received.substr(end))};
                reader.Consume(received.size());
                return head;
            }
            scanned = received.size() > 2 ? received.size() - 2 : 0; // an end may straddle two reads
            // The size is checked only after a scan has found no end, so a longer buffer that
            // already holds the blank line is still accepted.
            if (received.size() > MaxHeaderLength) {
                control.Log("The server sent a header that is too long", TLogType::Error);
                throw EControlSocketException(platform::WinSockErrorText(platform::WSAEMSGSIZE), platform::WSAEMSGSIZE);
            }
            control.ReceiveMore();
        }
    } catch (...) {
        ctx.StopTimeOut();
        throw;
    }
}

std::vector<std::string> HttpHeaderLines(const std::string& block)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < block.size()) {
        size_t end = block.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = block.size();
        std::string line = block.substr(pos, end - pos);
        pos = end + 1;
        // CR LF counts as one break, and a lone CR or LF also ends a line; the empty lines this
        // yields are dropped.
        if (end < block.size() && block[end] == '\r' && pos < block.size() && block[pos] == '\n')
            ++pos;
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

bool THttpResponse::TakeLine(const std::string& line)
{
    if (first_) {
        statusLine_ = line;
        // The code is the three characters after "HTTP/1.1 ", positions 9 to 11. A line shorter
        // than 12 characters or non-numeric text gives 0, and the line is still checked for a
        // colon.
        status_ = line.size() >= 12 ? static_cast<int>(TextToIntDef(line.substr(9, 3), 0)) : 0;
        first_ = false;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string name = AsciiLowerCase(line.substr(0, colon));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        // A negative or unreadable value is stored as 0 and leaves hasContentLength_ false, so
        // "-5" counts as no length.
        contentLength_ = std::max<int64_t>(0, TextToIntDef(value, 0));
        hasContentLength_ = TextToIntDef(value, -1) >= 0;
        return true;
    }
    if (name == "transfer-encoding" && AsciiLowerCase(value).find("chunked") != std::string::npos)
        chunked_ = true;
    return false;
}

void THttpResponse::CutToLength(std::string& earlyBody) const
{
    const int64_t limit = BodyLimit();
    if (limit >= 0 && static_cast<int64_t>(earlyBody.size()) > limit)
        earlyBody.resize(static_cast<size_t>(limit));
}

bool THttpResponse::BodyComplete(int64_t received, bool chunksComplete, bool endedByReset) const
{
    // Chunked encoding decides first. Otherwise a declared length must be reached; with neither,
    // the body is whole only when it ended by a close, not a reset.
    if (chunked_)
        return chunksComplete;
    if (BodyHasLength())
        return received >= contentLength_;
    return !endedByReset;
}

} // namespace engine
