#pragma once
// Whether a file whose target already exists is skipped, resumed or sent again,
// asking the user where the settings say so. One TTransferDecider serves one batch
// (one upload or download command): the "to All" answers last as long as it does.
#include "platform/dialogs/MessageRoad.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

using TDateTime = double; // days since 30 December 1899, local time

// The settings the decision reads (the [Advanced] and [FileTypes] values).
struct TDecisionOptions {
    bool NoXferOlder = false;           // skip files whose target is as new and as large
    int TryToResume = 1;                // 0 never resume, 1 only files not sent as text, 2 all files
    bool ConfirmRestarts = true;        // ask before resuming
    bool ConfirmOverwrites = true;      // ask before overwriting
    std::vector<std::string> FileTypes; // extensions sent as text, each with its "."
};

// What the decision knows of one file.
struct TFileFacts {
    std::string Name; // the shown name: the name the target has (converted)
    std::int64_t SourceSize = 0;
    TDateTime SourceDate = 0;
    std::int64_t ExistingSize = 0;
    TDateTime ExistingDate = 0;
    // What a run's report names the file by: the server's path of a download, the
    // local path of an upload. Empty: Name.
    std::string ReportName;
};

// The questions, answered with modal results: mrYes, mrNo, mrNoToAll,
// mrYesToAll; the overwrite question also mrRetry for Recover (resume at the
// existing size). Any other answer (the prompt closed) skips the file.
class ITransferPrompts {
public:
    virtual ~ITransferPrompts() = default;
    virtual int AskRestart(const TFileFacts& File) = 0;
    // CanRecover: whether the Recover button is offered.
    virtual int AskOverwrite(const TFileFacts& File, bool CanRecover) = 0;
};

constexpr int RecoverAnswer = platform::mrRetry;

struct TTransferDecision {
    bool Skip = false;
    std::int64_t StartPos = 0; // where the transfer starts (0: from the beginning)
    bool operator==(const TTransferDecision&) const = default;
};

class TTransferDecider {
public:
    TTransferDecider(TDecisionOptions Options, ITransferPrompts& Prompts);

    // For a file whose target exists. CanResume: the connection can resume transfers.
    TTransferDecision Decide(const TFileFacts& File, bool CanResume);

    // Forgets the "to All" answers (the start of a new batch).
    void Reset();

private:
    bool IsTextType(const std::string& Name) const;

    TDecisionOptions Options_;
    ITransferPrompts& Prompts_;
    bool RestartToAll_ = false;
    bool RestartYes_ = false;
    bool OverwriteToAll_ = false;
    bool OverwriteYes_ = false;
};

} // namespace ui
