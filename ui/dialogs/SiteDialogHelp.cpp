#include "ui/dialogs/SiteDialogHelp.h"

#include <QWidget>

#include "controls/HelpSystem.h"
#include "platform/AppPaths.h"

namespace ui {

namespace {
QString BookFile(const char* name) { return QString::fromStdString((platform::ProgramDir() / name).string()); }
} // namespace

void UseWindowHelpBook() { controls::THelpSystem::SetHelpFile(BookFile("Viri95.hlp")); }

bool ShowHelpPage(int topic)
{
    controls::THelpSystem::SetHelpFile(BookFile("Wendrow.hlp"));
    const bool shown = controls::THelpSystem::ShowTopic(topic);
    UseWindowHelpBook();
    return shown;
}

void SetHelpContext(QWidget* control, int topic) { control->setProperty("HelpContext", topic); }

} // namespace ui
