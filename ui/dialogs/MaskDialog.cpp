/*
 * Edits one pane's file mask through the TMaskPane interface. The constructor fills an editable
 * combo box with PresetMasks() and shows the pane's current mask in its field; choosing a preset
 * swaps the entry's text for the pattern MaskFromPresetEntry takes from it; accept writes the
 * field back with SetMask before closing. Cancel never calls SetMask, so the pane keeps its mask.
 */
#include "ui/dialogs/MaskDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/model/MaskRules.h"

namespace ui {

TfrmMask::TfrmMask(TMaskPane& view, QWidget* parent) : QDialog(parent), FView(view)
{
    setObjectName(QStringLiteral("frmMask"));
    setWindowTitle(QStringLiteral("Mask"));
    lblPrompt = new QLabel(view.IsLocal() ? QStringLiteral("Enter a mask for the local folder:")
                                          : QStringLiteral("Enter a mask for the host folder:"),
                           this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    cmboMask = new QComboBox(this);
    cmboMask->setObjectName(QStringLiteral("cmboMask"));
    cmboMask->setEditable(true);
    // NoInsert keeps masks typed by the user out of the preset list.
    cmboMask->setInsertPolicy(QComboBox::NoInsert);
    cmboMask->addItems(PresetMasks());
    // Index -1 selects no preset, so the field shows the pane's mask and not the first preset
    // entry.
    cmboMask->setCurrentIndex(-1);
    cmboMask->setEditText(view.GetMask());
    lblPrompt->setBuddy(cmboMask);
    connect(cmboMask, &QComboBox::activated, this, &TfrmMask::cmboMaskClick);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(cmboMask);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void TfrmMask::cmboMaskClick(int index)
{
    // The combo box puts the chosen entry into its field after this signal, so the
    // pattern replaces it once the event loop comes back.
    const QString pattern = MaskFromPresetEntry(cmboMask->itemText(index));
    // The lambda holds a copy of the pattern, and the timer is tied to this dialog, so the update
    // is dropped if the dialog is gone first.
    QTimer::singleShot(0, this, [this, pattern] { cmboMask->setEditText(pattern); });
}

void TfrmMask::accept()
{
    // Spaces around the mask are trimmed before the pane gets it, so an entry of only spaces
    // reaches SetMask as an empty string.
    FView.SetMask(cmboMask->currentText().trimmed());
    QDialog::accept();
}

} // namespace ui
