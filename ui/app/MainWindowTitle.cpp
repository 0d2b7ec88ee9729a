// The main window's caption and the title the transfer queues give the program.
#include "ui/app/MainWindow.h"

#include "ui/app/ApplicationTitle.h"

namespace ui {

void TfrmMain::SetApplicationTitle(const std::string& Title)
{
    FApplicationTitle = Title;
    ShowTitle();
}

// The queues set the program's title before each item they start: the window's
// title is set again only when its text changes.
void TfrmMain::ShowTitle()
{
    std::string title = ShownWindowTitle(FCaption, FApplicationTitle);
    if (FShownTitle == title)
        return;
    setWindowTitle(QString::fromStdString(title));
    FShownTitle = std::move(title);
}

} // namespace ui
