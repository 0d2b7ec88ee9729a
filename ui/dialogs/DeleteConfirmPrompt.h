#pragma once
// Confirms deleting the selected remote items. Results: mrYes (also Enter), mrNo
// (also Esc), close box mrCancel.
#include "ui/dialogs/PromptDialog.h"

#include <string>

namespace ui {

class TfrmConfirm : public TPromptDialog {
    Q_OBJECT
public:
    explicit TfrmConfirm(QWidget* Parent = nullptr);
    int Count = 0;
    std::string FileName;
    bool IsFolder = false;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QLabel* lblPrompt;
    QPushButton *btnYes, *btnNo;
};

} // namespace ui
