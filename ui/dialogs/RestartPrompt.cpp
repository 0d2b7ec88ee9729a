/*
 * Builds the prompt that asks whether an interrupted transfer resumes. The constructor lays out
 * the prompt row and four buttons, each tied to its modal result, and sets their tab order. The
 * show event sets the title, texts and captions just before the dialog appears, sizes the wrapping
 * label, and then makes Yes to All the default, focused button.
 */
#include "ui/dialogs/RestartPrompt.h"

#include "ui/model/PromptTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfrmRestart::TfrmRestart(QWidget* Parent) : TPromptDialog(Parent)
{
    setObjectName(QStringLiteral("frmRestart"));
    // Esc ends the dialog with mrNo rather than a result of its own.
    FEscapeResult = platform::mrNo;
    QHBoxLayout* top = MakePromptRow(lblPrompt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnYes = AddButton(buttons, "btnYes", platform::mrYes);
    btnNo = AddButton(buttons, "btnNo", platform::mrNo);
    btnYesToAll = AddButton(buttons, "btnYesToAll", platform::mrYesToAll);
    btnNoToAll = AddButton(buttons, "btnNoToAll", platform::mrNoToAll);
    // The tab order starts at Yes to All and then No to All, Yes, No, which differs from the
    // left-to-right order the buttons were added in.
    setTabOrder(btnYesToAll, btnNoToAll);
    setTabOrder(btnNoToAll, btnYes);
    setTabOrder(btnYes, btnNo);
    LayOut(top, buttons);
    resize(417, 114);
}

void TfrmRestart::showEvent(QShowEvent* Event)
{
    setWindowTitle(QString::fromStdString(RestartCaption(FileName)));
    lblPrompt->setText(QString::fromLatin1(RestartPromptText));
    btnYes->setText(QStringLiteral("&Yes"));
    btnNo->setText(QStringLiteral("&No"));
    btnYesToAll->setText(QStringLiteral("Yes to &All"));
    btnNoToAll->setText(QStringLiteral("No to A&ll"));
    // The prompt wraps: give it the height its lines need at its width.
    lblPrompt->setMinimumHeight(lblPrompt->heightForWidth(lblPrompt->minimumWidth()));
    // With SetMinimumSize the dialog cannot shrink below what its layout needs, so the taller
    // label is not clipped.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    adjustSize();
    TPromptDialog::showEvent(Event);
    // Set after the base handler has run, so Yes to All ends up as the default and focused button
    // when the dialog appears, and Enter gives mrYesToAll.
    btnYesToAll->setDefault(true);
    btnYesToAll->setFocus();
}

} // namespace ui
