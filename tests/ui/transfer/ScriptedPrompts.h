#pragma once
// Transfer prompts answered from a script, recording what was asked.
#include "ui/transfer/TransferDecision.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

namespace answers {
constexpr int Yes = 6, No = 7, NoToAll = 9, YesToAll = 10, Recover = 4, Closed = 2;
}

// Answers each prompt with the next scripted answer and records what was asked:
// "restart:<name>" or "overwrite:<name>" plus "+recover" when Recover was offered.
class ScriptedPrompts : public ui::ITransferPrompts {
public:
    explicit ScriptedPrompts(std::deque<int> answers = {}) : answers_(std::move(answers)) {}
    int AskRestart(const ui::TFileFacts& File) override
    {
        asked.push_back("restart:" + File.Name);
        return Next();
    }
    int AskOverwrite(const ui::TFileFacts& File, bool CanRecover) override
    {
        asked.push_back("overwrite:" + File.Name + (CanRecover ? "+recover" : ""));
        return Next();
    }
    std::vector<std::string> asked;

private:
    int Next()
    {
        if (answers_.empty())
            return answers::Closed;
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::deque<int> answers_;
};

} // namespace testsupport
