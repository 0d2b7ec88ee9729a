/*
 * Buffers control-connection bytes and cuts them into classified reply lines, limiting how much of
 * one reply is kept; taken bytes are erased lazily by Compact before each new read or append.
 */
#include "engine/core/ReplyReader.h"

#include "engine/core/ReplyParsing.h"

namespace engine {

char* TReplyReader::ReserveRead()
{
    Compact();
    const size_t old = buffer_.size();
    // Compacting first lets the returned pointer address the new room; resize fills it with zeros
    // until Received trims it.
    buffer_.resize(old + ReadSize);
    reserved_ = old;
    reserving_ = true;
    return buffer_.data() + old;
}

void TReplyReader::Received(size_t n)
{
    if (!reserving_)
        return;
    reserving_ = false;
    // n is clamped to ReadSize, so no more than the reserved room is ever kept.
    buffer_.resize(reserved_ + (n < ReadSize ? n : ReadSize));
}

void TReplyReader::Append(const char* data, size_t n)
{
    Compact();
    buffer_.append(data, n);
}

void TReplyReader::Compact()
{
    // Taken lines go once they are half the buffer, so the buffer stays small
    // without moving the rest at every line.
    if (pos_ > 0 && pos_ * 2 >= buffer_.size()) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
}

bool TReplyReader::TakeLine(Line& line)
{
    // An LF that pairs with a CR ending the previous data is dropped, but only once more data has
    // arrived.
    if (skipLeadingLF_ && pos_ < buffer_.size()) {
        if (buffer_[pos_] == '\n')
            ++pos_;
        skipLeadingLF_ = false;
    }
    bool crAtEnd = false;
    if (!TakeReplyLine(buffer_, pos_, line.Text, crAtEnd))
        return false;
    skipLeadingLF_ = crAtEnd;
    line.Code = ReplyCodeOf(line.Text);
    line.Final = IsFinalReplyLine(line.Text, line.Code);
    // A line that is not final is kept only while the reply's kept lines and bytes both stay
    // within their limits.
    line.Kept = line.Final || (keptLines_ < MaxKeptLines && keptBytes_ + line.Text.size() <= MaxKeptBytes);
    if (line.Kept) {
        ++keptLines_;
        keptBytes_ += line.Text.size();
    } else {
        ++droppedLines_;
        droppedBytes_ += line.Text.size();
    }
    if (line.Final) {
        lastDroppedLines_ = droppedLines_;
        lastDroppedBytes_ = droppedBytes_;
        keptLines_ = keptBytes_ = droppedLines_ = 0;
        droppedBytes_ = 0;
    }
    return true;
}

bool TReplyReader::HasWholeLine() const
{
    size_t from = pos_;
    if (skipLeadingLF_ && from < buffer_.size() && buffer_[from] == '\n')
        ++from;
    return buffer_.find_first_of("\r\n", from) != std::string::npos;
}

void TReplyReader::Clear()
{
    *this = TReplyReader();
}

} // namespace engine
