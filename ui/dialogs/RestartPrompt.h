#pragma once
// Asks whether an interrupted transfer resumes where it stopped.
// Results: mrYes, mrNo (also Esc), mrYesToAll (also Enter), mrNoToAll, close box mrCancel.
#include "ui/dialogs/PromptDialog.h"

#include <string>

namespace ui {

class TfrmRestart : public TPromptDialog {
    Q_OBJECT
public:
    explicit TfrmRestart(QWidget* Parent = nullptr);
    std::string FileName;
    std::string ReportName; // what a run with nobody at the screen names the file by

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QLabel* lblPrompt;
    QPushButton *btnYes, *btnNo, *btnYesToAll, *btnNoToAll;
};

} // namespace ui
