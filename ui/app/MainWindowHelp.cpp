// The main window's Help Contents and What's This? items and the activity animation's clicks.
#include "ui/app/MainWindow.h"

#include "controls/widgets/HelpSystem.h"
#include "platform/config/AppPaths.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/commands/CommandActions.h"
#include "ui/dialogs/SiteDialogHelp.h"
#include "ui/services/AboutRules.h"
#include "ui/services/UrlOpener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWhatsThis>

namespace ui {

std::function<QString()> TfrmMain::ProgramFolder = [] { return QString::fromStdString(platform::DataDir().string()); };

void TfrmMain::CreateHelpItems()
{
    FCommands->Bind(TCommandId::HelpContents, [this] { mnuHelpContentsClick(); });
    // The next click on a control shows its help text instead of acting.
    FCommands->Bind(TCommandId::HelpPointer, [] { QWhatsThis::enterWhatsThisMode(); });
}

void TfrmMain::mnuHelpContentsClick()
{
    // The main help book, for this page only: the window book stays the
    // application's for the context help.
    const QString book = QDir(ProgramFolder()).filePath(QStringLiteral("Wendrow.hlp"));
    const QString saved = controls::THelpSystem::HelpFile();
    controls::THelpSystem::SetHelpFile(book);
    const bool shown = controls::THelpSystem::ShowContents();
    controls::THelpSystem::SetHelpFile(saved);
    if (!shown)
        TellHelpNotShown(book);
}

void TfrmMain::ActivityClick()
{
    // The address comes from the about box's link file; without one the click does nothing.
    const TAboutFiles files{ProgramFolder()};
    if (const std::optional<QUrl> home = HomePageLink(ReadLinkFile(files.LinkFile())))
        OpenUrl(*home);
}

} // namespace ui
