// The main window's caption and the title the transfer queues give the program.
#include "ui/app/MainWindow.h"

#include "ui/app/ApplicationTitle.h"

namespace ui {

void TfrmMain::SetApplicationTitle(const std::string& Title)
{
    FApplicationTitle = Title;
    ShowTitle();
}

void TfrmMain::ShowTitle() { setWindowTitle(QString::fromStdString(ShownWindowTitle(FCaption, FApplicationTitle))); }

} // namespace ui
