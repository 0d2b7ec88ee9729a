#include "ui/dialogs/SiteDialogHelp.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

#include "controls/widgets/HelpSystem.h"
#include "platform/config/AppPaths.h"

namespace ui {

namespace {
QString BookFile(const char* name)
{
    return QString::fromStdString((platform::DataDir() / name).string());
}
} // namespace

void UseWindowHelpBook()
{
    controls::THelpSystem::SetHelpFile(BookFile("Viri95.hlp"));
}

bool ShowHelpPage(int topic)
{
    controls::THelpSystem::SetHelpFile(BookFile("Wendrow.hlp"));
    const bool shown = controls::THelpSystem::ShowTopic(topic);
    UseWindowHelpBook();
    return shown;
}

void InstallContextHelpKey(QWidget* window)
{
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        for (QWidget* w = QApplication::focusWidget(); w && w != window->parentWidget(); w = w->parentWidget()) {
            const int topic = w->property("HelpContext").toInt();
            if (topic > 0) {
                controls::THelpSystem::ContextPopup(topic, w->mapToGlobal(w->rect().center()));
                return;
            }
        }
    });
}

void SetHelpContext(QWidget* control, int topic)
{
    control->setProperty("HelpContext", topic);
}

} // namespace ui
