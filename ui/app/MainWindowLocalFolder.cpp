// The local side's Change Folder: the folder chooser, starting at the folder shown.
#include "ui/app/MainWindow.h"

#include "platform/dialogs/MessageDialogs.h"
#include "ui/views/CustomView.h"

#include <QComboBox>
#include <QDir>

namespace ui {

void TfrmMain::btnLocalChDirClick()
{
    const QString start =
        FCurrentLocalView ? QString::fromStdString(FCurrentLocalView->GetFolder()) : QDir::currentPath();
    const QString chosen = platform::ChooseExistingFolder(this, QStringLiteral("Select Folder to View"), start);
    if (!chosen.isEmpty() && FCurrentLocalView)
        OpenLocalFolder(chosen.toStdString(), true);
}

} // namespace ui
