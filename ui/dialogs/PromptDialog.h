#pragma once
// Common ground of the small transfer prompts: a dialog whose buttons end it with
// fixed modal results, whose Esc key gives one of them, and whose close box gives
// Cancel.
#include "platform/dialogs/MessageRoad.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace ui {

class TPromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPromptDialog(QWidget* Parent = nullptr);

protected:
    // A button with the given text that ends the dialog with Result.
    QPushButton* AddButton(QHBoxLayout* Row, const char* Name, int Result);
    // The fixed warning picture at the left of the prompt.
    QLabel* MakeWarningIcon(const char* Name);
    // The wrapping prompt text ("lblPrompt") beside the warning picture ("imgIcon").
    QHBoxLayout* MakePromptRow(QLabel*& Prompt);
    // The prompt row above the button row, in the prompts' margins.
    void LayOut(QHBoxLayout* PromptRow, QHBoxLayout* Buttons);
    void keyPressEvent(QKeyEvent* Event) override;
    void reject() override; // the close box

    int FEscapeResult = 2;
};

} // namespace ui
