/*
 * Yes/No prompt for deleting remote items, built on TPromptDialog. The caller sets Count, FileName
 * and IsFolder after construction; showEvent passes them to ConfirmDeleteTexts for the caption and
 * prompt, so they must be set before the dialog is shown.
 */
#include "ui/dialogs/DeleteConfirmPrompt.h"

#include "ui/model/PromptTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfrmConfirm::TfrmConfirm(QWidget* Parent) : TPromptDialog(Parent)
{
    setObjectName(QStringLiteral("frmConfirm"));
    // Escape answers No rather than Cancel, so only the close box gives mrCancel.
    FEscapeResult = platform::mrNo;
    QHBoxLayout* top = MakePromptRow(lblPrompt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnYes = AddButton(buttons, "btnYes", platform::mrYes);
    btnNo = AddButton(buttons, "btnNo", platform::mrNo);
    LayOut(top, buttons);
    resize(413, 113);
}

void TfrmConfirm::showEvent(QShowEvent* Event)
{
    const TConfirmTexts texts = ConfirmDeleteTexts(Count, FileName, IsFolder);
    setWindowTitle(QString::fromStdString(texts.Caption));
    lblPrompt->setText(QString::fromStdString(texts.Prompt));
    btnYes->setText(QStringLiteral("&Yes"));
    btnNo->setText(QStringLiteral("&No"));
    // The prompt wraps: give it the height its lines need at its width.
    lblPrompt->setMinimumHeight(lblPrompt->heightForWidth(lblPrompt->minimumWidth()));
    // SetMinimumSize keeps the dialog from shrinking below what the wrapped prompt needs, and
    // adjustSize then fits it to that size.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    adjustSize();
    TPromptDialog::showEvent(Event);
    // Set on every show, after the base class, so Yes has the focus and the default role and Enter
    // answers Yes.
    btnYes->setDefault(true);
    btnYes->setFocus();
}

} // namespace ui
