#pragma once
// Reading an HTTP response on the control connection: the header block, which
// must come whole within one time-out and stay below a size limit, the body bytes
// that came with it, the header fields the download needs, and where the body ends.
#include "engine/core/ControlConnection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct THttpHead {
    std::string Block;     // the header block, up to and with its empty line
    std::string EarlyBody; // the body bytes that arrived with it
};

// Reads up to the end of the header block through the connection's reader. A
// block longer than the limit is logged and raised as a message-size error.
THttpHead ReadHttpHead(TControlConnection& control);

// The lines of a header block; a line ends at a CR, an LF or a CR LF, and empty
// lines are left out.
std::vector<std::string> HttpHeaderLines(const std::string& block);

// The fields of a response, taken line by line, the status line first.
class THttpResponse {
public:
    // True when the line gave a content length.
    bool TakeLine(const std::string& line);

    int Status() const { return status_; }
    const std::string& StatusLine() const { return statusLine_; }
    // The reason phrase of the status line.
    std::string Reason() const { return statusLine_.size() > 13 ? statusLine_.substr(13) : std::string(); }
    bool Chunked() const { return chunked_; }
    // The announced length, 0 when none or a bad one was given.
    int64_t ContentLength() const { return contentLength_; }
    // The length ends the body (given, valid, and not overruled by chunked framing).
    bool BodyHasLength() const { return hasContentLength_ && !chunked_; }
    // The bytes of the body to receive in all, -1 when the framing or the close ends it.
    int64_t BodyLimit() const { return BodyHasLength() ? contentLength_ : -1; }
    // Cuts the body bytes that came with the header to the length.
    void CutToLength(std::string& earlyBody) const;
    // Whether the body that arrived is all of it: the chunked framing tells, else
    // the length, else (with neither) only an orderly close ends it.
    bool BodyComplete(int64_t received, bool chunksComplete, bool endedByReset) const;

private:
    bool first_ = true;
    int status_ = 0;
    std::string statusLine_;
    int64_t contentLength_ = 0;
    bool hasContentLength_ = false;
    bool chunked_ = false;
};

} // namespace engine
