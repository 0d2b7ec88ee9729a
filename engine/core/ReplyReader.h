#pragma once
// Cuts what the control connection delivers into reply lines and tells where a
// reply ends. No socket here: the engine feeds it, so does the fuzz target.
//
// A server may send a reply without end (a multi-line reply that never closes) or
// a line without end: one reply keeps at most MaxKeptLines lines and MaxKeptBytes
// bytes of text; later lines are counted and dropped, except the final line, which
// is always kept. A line without end longer than MaxLineLength is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class TReplyReader {
public:
    static constexpr size_t MaxLineLength = 64 * 1024;
    static constexpr size_t MaxKeptBytes = 64 * 1024;
    static constexpr size_t MaxKeptLines = 1000;
    static constexpr size_t ReadSize = 4096;

    struct Line {
        std::string Text;
        int Code = 0;       // 100 to 599, or 0
        bool Final = false; // the line that ends the reply
        bool Kept = false;  // within the limits of its reply (the final line always is)
    };

    // Room for ReadSize more bytes at the end of the buffer; Received(n) keeps n of
    // them (0 when the read failed: the room must never stay as data).
    char* ReserveRead();
    void Received(size_t n);
    void Append(const char* data, size_t n);

    // Takes the next whole line; false when none is buffered.
    bool TakeLine(Line& line);
    // Lines and bytes of the reply in progress dropped so far (kept until its final
    // line has been taken, then counted afresh for the next reply).
    size_t DroppedLines() const { return droppedLines_; }
    uint64_t DroppedBytes() const { return droppedBytes_; }
    // Dropped-counts of the reply whose final line was taken last.
    size_t LastDroppedLines() const { return lastDroppedLines_; }
    uint64_t LastDroppedBytes() const { return lastDroppedBytes_; }

    // Bytes received and not yet taken as lines.
    bool HasPending() const { return pos_ < buffer_.size(); }
    // A whole line (one with its end) is waiting to be taken.
    bool HasWholeLine() const;
    // Those bytes as they are, for a reader with framing of its own (HTTP), and
    // taking the first n of them.
    std::string_view Pending() const { return std::string_view(buffer_).substr(pos_); }
    void Consume(size_t n) { pos_ += n < buffer_.size() - pos_ ? n : buffer_.size() - pos_; }
    // The bytes not taken hold no line end and are more than a line may be.
    bool LineTooLong() const { return buffer_.size() - pos_ > MaxLineLength; }
    // Forgets everything (a new connection).
    void Clear();

private:
    void Compact();

    std::string buffer_;
    size_t pos_ = 0;
    size_t reserved_ = 0;
    bool reserving_ = false;
    bool skipLeadingLF_ = false; // the last line ended with a CR at the end of the data
    size_t keptLines_ = 0;
    size_t keptBytes_ = 0;
    size_t droppedLines_ = 0;
    uint64_t droppedBytes_ = 0;
    size_t lastDroppedLines_ = 0;
    uint64_t lastDroppedBytes_ = 0;
};

} // namespace engine
