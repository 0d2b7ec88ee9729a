// The host-file chooser of automation mode: a file-name field, a file-type field
// and Open and Cancel under the host list. Enter in the name field takes a
// pattern as the list's mask or picks the item of that name and accepts; Enter
// in the type field takes its text as the mask; choosing a type fills in its
// pattern, applied by the next Enter.
#include "ui/app/MainWindow.h"

#include "ui/app/HostSide.h"

#include "ui/model/MaskRules.h"
#include "ui/services/MainServiceRules.h"
#include "ui/views/HostView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace ui {

void TfrmMain::CreateChooserPanel()
{
    pnlOLEManager = new QWidget(FHost->Panel());
    pnlOLEManager->setObjectName(QStringLiteral("pnlOLEManager"));
    pnlOLEManager->setAccessibleName(QStringLiteral("Choose files"));
    auto* grid = new QGridLayout(pnlOLEManager);
    grid->setContentsMargins(0, 4, 0, 4);
    edFileName = new QLineEdit(pnlOLEManager);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    edFileName->setAccessibleName(QStringLiteral("File name"));
    cboFileTypes = new QComboBox(pnlOLEManager);
    cboFileTypes->setObjectName(QStringLiteral("cboFileTypes"));
    cboFileTypes->setAccessibleName(QStringLiteral("File types"));
    cboFileTypes->setEditable(true);
    cboFileTypes->setInsertPolicy(QComboBox::NoInsert);
    cboFileTypes->addItems(PresetMasks());
    cboFileTypes->setCurrentIndex(-1);
    btnOpen = new QPushButton(QStringLiteral("Open"), pnlOLEManager);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), pnlOLEManager);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* nameLabel = new QLabel(QStringLiteral("File &Name :"), pnlOLEManager);
    nameLabel->setBuddy(edFileName);
    auto* typesLabel = new QLabel(QStringLiteral("File &Types:"), pnlOLEManager);
    typesLabel->setBuddy(cboFileTypes);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(edFileName, 0, 1);
    grid->addWidget(btnOpen, 0, 2);
    grid->addWidget(typesLabel, 1, 0);
    grid->addWidget(cboFileTypes, 1, 1);
    grid->addWidget(cancel, 1, 2);
    grid->setColumnStretch(1, 1);
    FHost->Panel()->layout()->addWidget(pnlOLEManager);

    // Enter in a field stays there (the window has no default button to press).
    connect(edFileName, &QLineEdit::returnPressed, this, [this] { edFileNameEnter(); });
    connect(cboFileTypes->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (CurrentHostView())
            CurrentHostView()->SetMask(cboFileTypes->currentText().toStdString());
    });
    // The combo box puts the entry into its field after this signal: the pattern goes in after that.
    connect(cboFileTypes, &QComboBox::activated, this,
            [this] { QTimer::singleShot(0, this, [this] { WmUpdateMask(); }); });
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        if (AutomationMode && OnAutomationAccept)
            OnAutomationAccept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (AutomationMode && OnAutomationCancel)
            OnAutomationCancel();
    });
}

void TfrmMain::edFileNameEnter()
{
    if (!CurrentHostView())
        return;
    THostView& pane = *CurrentHostView();
    QStringList captions;
    for (int row = 0; row < pane.RowCount(); ++row)
        captions << QString::fromStdString(pane.GetItemName(row));
    const TChooserEnter enter = ChooserFileNameEnter(edFileName->text(), captions);
    if (enter.Mask) {
        pane.SetMask(enter.Mask->toStdString());
        return;
    }
    if (enter.Item < 0)
        return;
    QAbstractItemView* list = pane.ListView();
    list->clearSelection();
    list->selectionModel()->setCurrentIndex(list->model()->index(enter.Item, 0), QItemSelectionModel::NoUpdate);
    pane.SelectItem(enter.Item);
    btnOpen->click();
}

void TfrmMain::WmUpdateMask()
{
    if (cboFileTypes->currentIndex() >= 0)
        cboFileTypes->setEditText(MaskFromPresetEntry(cboFileTypes->itemText(cboFileTypes->currentIndex())));
}

} // namespace ui
