#pragma once
// Asks whether an interrupted transfer resumes where it stopped.
// Results: Yes 6, No 7 (also Esc), Yes to All 10 (also Enter), No to All 9, close box 2.
#include "ui/dialogs/PromptDialog.h"

#include <string>

namespace ui {

class TfrmRestart : public TPromptDialog {
    Q_OBJECT
public:
    explicit TfrmRestart(QWidget* Parent = nullptr);
    std::string FileName;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QLabel* lblPrompt;
    QPushButton *btnYes, *btnNo, *btnYesToAll, *btnNoToAll;
};

} // namespace ui
