/*
 * Base class for the small prompts. A subclass builds its rows with MakePromptRow or
 * MakeWarningIcon and adds buttons with AddButton, then calls LayOut once to install the root
 * layout. Each button ends the dialog with its own result. A bare Esc ends it with FEscapeResult,
 * and the close box ends it with 2.
 */
#include "ui/dialogs/PromptDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

TPromptDialog::TPromptDialog(QWidget* Parent) : QDialog(Parent)
{
    // Puts the context help button on the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

QPushButton* TPromptDialog::AddButton(QHBoxLayout* Row, const char* Name, int Result)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(Name));
    // With autoDefault set, Enter presses whichever button has focus.
    button->setAutoDefault(true);
    // Result is captured by value, so each button ends the dialog with its own code.
    connect(button, &QPushButton::clicked, this, [this, Result] { done(Result); });
    Row->addWidget(button);
    return button;
}

QLabel* TPromptDialog::MakeWarningIcon(const char* Name)
{
    auto* icon = new QLabel(this);
    icon->setObjectName(QString::fromLatin1(Name));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

QHBoxLayout* TPromptDialog::MakePromptRow(QLabel*& Prompt)
{
    Prompt = new QLabel(this);
    Prompt->setObjectName(QStringLiteral("lblPrompt"));
    Prompt->setTextFormat(Qt::PlainText); // it carries file names
    Prompt->setWordWrap(true);
    Prompt->setMinimumWidth(360);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addWidget(MakeWarningIcon("imgIcon"), 0, Qt::AlignTop);
    row->addWidget(Prompt, 1);
    return row;
}

void TPromptDialog::LayOut(QHBoxLayout* PromptRow, QHBoxLayout* Buttons)
{
    // Creates the dialog's root layout, so a dialog calls this only once.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 16, 14, 12);
    root->addLayout(PromptRow);
    root->addSpacing(8);
    root->addLayout(Buttons);
}

void TPromptDialog::keyPressEvent(QKeyEvent* Event)
{
    // Only a bare Esc is caught; Esc with a modifier goes on to QDialog's own handling.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        done(FEscapeResult);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TPromptDialog::reject()
{
    // Gives 2 instead of QDialog::Rejected, the same value as the default Esc result.
    done(2);
}

} // namespace ui
