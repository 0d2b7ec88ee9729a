/*
 * Builds the compare-options dialog and reads its two checkboxes back as a TCompareOptions.
 * AskCompareOptions makes a fresh dialog on the stack, runs it through platform::ExecDialog, and
 * reads Options() only when the result is mrOk; Cancel, Escape or the close box give std::nullopt.
 * Nothing carries over between runs, so each call starts from the defaults set in the constructor.
 */
#include "ui/dialogs/CompareOptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs/MessageDialogs.h"
#include "ui/dialogs/SiteDialogHelp.h"

namespace ui {

TfrmCompareOptions::TfrmCompareOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCompareOptions"));
    setWindowTitle(QStringLiteral("Comparison Options"));
    UseWindowHelpBook();
    InstallContextHelpKey(this);
    auto* group = new QGroupBox(this);
    cbIgnoreSize = new QCheckBox(QStringLiteral("Ignore size differences"), group);
    cbIgnoreSize->setObjectName(QStringLiteral("cbIgnoreSize"));
    cbIgnoreDate = new QCheckBox(QStringLiteral("Ignore date differences"), group);
    cbIgnoreDate->setObjectName(QStringLiteral("cbIgnoreDate"));
    // Only the date box is checked here, so by default date differences are ignored and size
    // differences count.
    cbIgnoreDate->setChecked(true);
    SetHelpContext(cbIgnoreSize, 124);
    SetHelpContext(cbIgnoreDate, 125);
    auto* boxes = new QVBoxLayout(group);
    boxes->addWidget(cbIgnoreSize);
    boxes->addWidget(cbIgnoreDate);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("BitBtnHelp"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    // OK and Cancel carry their own context-help topics for the help key, while the Help button
    // opens page 81 through helpRequested.
    SetHelpContext(buttons->button(QDialogButtonBox::Ok), 42);
    SetHelpContext(buttons->button(QDialogButtonBox::Cancel), 43);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpPage(81); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

TCompareOptions TfrmCompareOptions::Options() const
{
    // Brace order is size first, then date, and must match the member order of TCompareOptions.
    return {cbIgnoreSize->isChecked(), cbIgnoreDate->isChecked()};
}

std::optional<TCompareOptions> AskCompareOptions(QWidget* parent)
{
    // The dialog lives on the stack, so Options() has to be read before the function returns and
    // the dialog is destroyed.
    TfrmCompareOptions dialog(parent);
    if (platform::ExecDialog(dialog) != platform::mrOk)
        return std::nullopt;
    return dialog.Options();
}

} // namespace ui
