/*
 * Answers the transfer decision's restart and overwrite questions. Each answer comes from a modal
 * prompt, parented to the pane and filled from the file's facts, whose result from
 * platform::ExecDialog is returned.
 */
#include "ui/views/TransferPrompts.h"

#include "platform/dialogs/MessageDialogs.h"
#include "ui/dialogs/OverwritePrompt.h"
#include "ui/dialogs/RestartPrompt.h"

namespace ui {

int TPaneTransferPrompts::AskRestart(const TFileFacts& File)
{
    TfrmRestart prompt(FParent);
    prompt.FileName = File.Name;
    // A file with no separate report name is reported under its own name.
    prompt.ReportName = File.ReportName.empty() ? File.Name : File.ReportName;
    return platform::ExecDialog(prompt);
}

int TPaneTransferPrompts::AskOverwrite(const TFileFacts& File, bool CanRecover)
{
    // Recover is offered only where the decision can resume the file.
    TfrmOverwrite prompt(FParent);
    prompt.CanRecover = CanRecover;
    prompt.FileName = File.Name;
    prompt.ReportName = File.ReportName.empty() ? File.Name : File.ReportName;
    prompt.ExistingSize = File.ExistingSize;
    prompt.NewSize = File.SourceSize;
    prompt.ExistingDate = File.ExistingDate;
    prompt.NewDate = File.SourceDate;
    return platform::ExecDialog(prompt);
}

} // namespace ui
