#include "ui/views/TransferPrompts.h"

#include "platform/dialogs/MessageDialogs.h"
#include "ui/dialogs/OverwritePrompt.h"
#include "ui/dialogs/RestartPrompt.h"

namespace ui {

int TPaneTransferPrompts::AskRestart(const std::string& FileName)
{
    TfrmRestart prompt(FParent);
    prompt.FileName = FileName;
    return platform::ExecDialog(prompt);
}

int TPaneTransferPrompts::AskOverwrite(const TFileFacts& File, bool)
{
    // The prompt offers Recover exactly when the existing file is the shorter one.
    TfrmOverwrite prompt(FParent);
    prompt.FileName = File.Name;
    prompt.ExistingSize = File.ExistingSize;
    prompt.NewSize = File.SourceSize;
    prompt.ExistingDate = File.ExistingDate;
    prompt.NewDate = File.SourceDate;
    return platform::ExecDialog(prompt);
}

} // namespace ui
