#pragma once
// What the replies still owed on a control connection are for, oldest first: each
// command that expects a reply adds a record when it is sent, and the reply that
// comes next answers the oldest record.
#include <cstddef>
#include <deque>
#include <string>

namespace engine {

enum class TReplyExpected : unsigned char {
    One,      // one reply
    Transfer, // a data-transfer command: preliminary (1xx) replies come before the final one
};

struct TExpectedReply {
    std::string Command; // the command word ("" for the welcome)
    TReplyExpected Kind = TReplyExpected::One;
    bool LeftOver = false; // owed to a command that has ended (aborted or timed out)
};

class TExpectedReplies {
public:
    bool Empty() const { return records_.empty(); }
    size_t Size() const { return records_.size(); }
    const TExpectedReply& Oldest() const { return records_.front(); }

    // A command was sent; only the first word of its text is kept (never a password).
    void Push(const std::string& commandText, TReplyExpected kind);
    // The oldest record got a whole reply of this class (1 to 5). A preliminary
    // reply to a transfer command leaves the record for the final one.
    void Answered(int replyClass);
    // Every record present belongs to a command that has ended.
    void MarkLeftOver();
    bool OldestIsLeftOver() const { return !records_.empty() && records_.front().LeftOver; }
    void DropLeftOver();
    void Clear() { records_.clear(); }

private:
    std::deque<TExpectedReply> records_;
};

} // namespace engine
