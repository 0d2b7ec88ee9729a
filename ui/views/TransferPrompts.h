#pragma once
// The transfer decision's questions asked with the overwrite and resume prompts,
// each made, shown through the message seam and freed for its one question.
#include "ui/transfer/TransferDecision.h"

class QWidget;

namespace ui {

class TPaneTransferPrompts : public ITransferPrompts {
public:
    explicit TPaneTransferPrompts(QWidget* Parent) : FParent(Parent) {}
    int AskRestart(const TFileFacts& File) override;
    int AskOverwrite(const TFileFacts& File, bool CanRecover) override;

private:
    QWidget* FParent;
};

} // namespace ui
