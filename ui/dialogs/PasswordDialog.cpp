/*
 * A modal password prompt with a question icon, a label, a masked edit and OK/Cancel buttons wired
 * to accept and reject. AskSessionPassword builds one on the stack, runs it through
 * platform::ExecDialog and hands back what was typed.
 */
#include "ui/dialogs/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dialogs/MessageDialogs.h"

namespace ui {

TdlgPassword::TdlgPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPassword"));
    setWindowTitle(QStringLiteral("Enter Password"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    lblPrompt = new QLabel(QStringLiteral("Please specify a password for this session:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    editPassword = new QLineEdit(this);
    editPassword->setObjectName(QStringLiteral("editPassword"));
    editPassword->setEchoMode(QLineEdit::Password);
    // Pairs the label with the edit, so the prompt is tied to the field it describes.
    lblPrompt->setBuddy(editPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblPrompt);
    fields->addWidget(editPassword);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addLayout(fields, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

QString AskSessionPassword(QWidget* parent)
{
    TdlgPassword dialog(parent);
    // The text is returned only for mrOk; any other result gives an empty string, so the caller
    // cannot tell Cancel from an empty password entered with OK.
    return platform::ExecDialog(dialog) == platform::mrOk ? dialog.editPassword->text() : QString();
}

} // namespace ui
