/*
 * Builds a modal dialog with a plain-text prompt, a line edit preset to value, and OK and Cancel
 * buttons. It runs the dialog through ExecDialog and copies the edit's text back only on OK.
 */
#include "platform/dialogs/InputQuery.h"

#include "platform/dialogs/MessageDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace platform {

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("lblPrompt"));
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("edtValue"));
    edit->setMinimumWidth(320);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Selecting the preset lets the first keystroke replace it.
    edit->selectAll();
    // QDialog::accept ends exec with 1, the value of mrOk. A rejected dialog comes back as
    // mrCancel, and any other answer from a test answerer is treated as Cancel.
    if (ExecDialog(dialog) != mrOk)
        return false;
    value = edit->text();
    return true;
}

} // namespace platform
