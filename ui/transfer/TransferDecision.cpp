#include "ui/transfer/TransferDecision.h"

#include "engine/transfer/TransferItem.h"

namespace ui {

TTransferDecider::TTransferDecider(TDecisionOptions Options, ITransferPrompts& Prompts)
    : Options_(std::move(Options)),
      Prompts_(Prompts)
{}

void TTransferDecider::Reset()
{
    RestartToAll_ = RestartYes_ = OverwriteToAll_ = OverwriteYes_ = false;
}

bool TTransferDecider::IsTextType(const std::string& Name) const
{
    // Automatic mode's choice: the text types are sent as ASCII.
    return engine::ChooseTransferType(Name, 0, Options_.FileTypes) == 1;
}

TTransferDecision TTransferDecider::Decide(const TFileFacts& File, bool CanResume)
{
    const TTransferDecision skip{true, 0};
    const TTransferDecision fromStart{false, 0};
    const TTransferDecision resume{false, File.ExistingSize};

    // Dates pass through file systems and listings as days with a fraction: within
    // half a second they are the same time.
    constexpr TDateTime HalfSecond = 0.5 / 86400;
    if (Options_.NoXferOlder && File.ExistingSize == File.SourceSize
        && File.SourceDate <= File.ExistingDate + HalfSecond)
        return skip;

    // Resuming is possible at all for this file (an empty target has nothing to resume).
    const bool resumable = File.ExistingSize > 0 && File.ExistingSize < File.SourceSize && Options_.TryToResume > 0
                           && CanResume && !(Options_.TryToResume == 1 && IsTextType(File.Name));

    if (resumable) {
        if (RestartToAll_)
            return RestartYes_ ? resume : fromStart;
        if (!Options_.ConfirmRestarts)
            return resume;
        switch (Prompts_.AskRestart(File)) {
        case platform::mrYes:
            return resume;
        case platform::mrNo:
            return fromStart;
        case platform::mrYesToAll:
            RestartToAll_ = RestartYes_ = true;
            return resume;
        case platform::mrNoToAll:
            RestartToAll_ = true;
            RestartYes_ = false;
            return fromStart;
        default:
            return skip;
        }
    }

    // Sending the file again replaces the target: ask first when the settings say so.
    if (Options_.ConfirmOverwrites && File.ExistingSize > 0) {
        if (OverwriteToAll_)
            return OverwriteYes_ ? fromStart : skip;
        // Recover resumes at the existing size: only for a shorter target, on a connection that can resume.
        const bool canRecover = File.ExistingSize < File.SourceSize && CanResume;
        switch (Prompts_.AskOverwrite(File, canRecover)) {
        case RecoverAnswer:
            return canRecover ? resume : skip;
        case platform::mrYes:
            return fromStart;
        case platform::mrYesToAll:
            OverwriteToAll_ = OverwriteYes_ = true;
            return fromStart;
        case platform::mrNoToAll:
            OverwriteToAll_ = true;
            OverwriteYes_ = false;
            return skip;
        default:
            return skip;
        }
    }
    return fromStart;
}

} // namespace ui
