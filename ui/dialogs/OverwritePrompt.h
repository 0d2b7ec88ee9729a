#pragma once
// Asks whether an existing file is replaced by the one being transferred.
// Results: mrYes, mrNo (also Enter and Esc), mrYesToAll, mrNoToAll, mrRetry for Recover
// (offered only when the existing file is the shorter one and the caller can resume
// it), close box 2.
#include "ui/dialogs/PromptDialog.h"

#include <cstdint>
#include <string>

namespace ui {

class TfrmOverwrite : public TPromptDialog {
    Q_OBJECT
public:
    explicit TfrmOverwrite(QWidget* Parent = nullptr);

    std::string FileName;
    std::string ReportName; // what a run with nobody at the screen names the file by
    int64_t ExistingSize = 0;
    int64_t NewSize = 0;
    double ExistingDate = 0;
    double NewDate = 0;
    // The caller can resume the transfer at the existing size (a connection that
    // resumes; not a copy between local folders).
    bool CanRecover = true;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormShow();
    QLabel *lblPrompt, *lblDesc1, *lblDesc2, *imgIcon1, *imgIcon2, *lblSize1, *lblDate1, *lblSize2, *lblDate2;
    QPushButton *btnYes, *btnNo, *btnYesToAll, *btnNoToAll, *btnForceRecover;
};

} // namespace ui
