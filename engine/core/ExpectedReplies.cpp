/*
 * Keeps the owed-reply records in a deque: Push appends, Answered and DropLeftOver pop from the
 * front.
 */
#include "engine/core/ExpectedReplies.h"

namespace engine {

void TExpectedReplies::Push(const std::string& commandText, TReplyExpected kind)
{
    TExpectedReply record;
    // Only the text before the first space: "PASS secret" is kept as "PASS".
    record.Command = commandText.substr(0, commandText.find(' '));
    record.Kind = kind;
    records_.push_back(std::move(record));
}

void TExpectedReplies::Answered(int replyClass)
{
    // A reply with nothing owed changes nothing.
    if (records_.empty())
        return;
    if (replyClass == 1 && records_.front().Kind == TReplyExpected::Transfer)
        return;
    records_.pop_front();
}

void TExpectedReplies::MarkLeftOver()
{
    for (TExpectedReply& record : records_)
        record.LeftOver = true;
}

void TExpectedReplies::DropLeftOver()
{
    while (OldestIsLeftOver())
        records_.pop_front();
}

} // namespace engine
