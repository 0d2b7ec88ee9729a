/*
 * Keeps two help books in the data folder and decides which one the application's help system
 * uses. UseWindowHelpBook makes the window book current. ShowHelpPage switches to the page book
 * only for its one ShowTopic call, switches back, and reports a failure. Pop-up help depends on
 * SetHelpContext storing a topic in each control's "HelpContext" property. The F1 shortcut reads
 * that property, starting at the focused widget and walking up its parents.
 */
#include "ui/dialogs/SiteDialogHelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QShortcut>
#include <QWidget>

#include "controls/widgets/HelpSystem.h"
#include "platform/config/AppPaths.h"
#include "platform/dialogs/MessageRoad.h"

namespace ui {

namespace {
QString BookFile(const char* name)
{
    // Joins the bare file name onto the data folder with the filesystem path operator.
    return QString::fromStdString((platform::DataDir() / name).string());
}
} // namespace

void UseWindowHelpBook()
{
    controls::THelpSystem::SetHelpFile(BookFile("Viri95.hlp"));
}

bool ShowHelpPage(int topic)
{
    const QString book = BookFile("Wendrow.hlp");
    controls::THelpSystem::SetHelpFile(book);
    const bool shown = controls::THelpSystem::ShowTopic(topic);
    // Restored before any error box, so control pop-ups keep using the window book whether or not
    // the page was shown.
    UseWindowHelpBook();
    if (!shown)
        TellHelpNotShown(book);
    return shown;
}

void TellHelpNotShown(const QString& Book)
{
    // The message depends on whether index.html exists in the book's folder: if present, no
    // program could open it; if absent, the help is not installed.
    const QString index = QDir(controls::THelpSystem::BookFolder(Book)).filePath(QStringLiteral("index.html"));
    platform::MessageDlg(QFile::exists(index) ? "No program could show the help page " + index.toStdString() + "."
                                              : "The help is not installed: " + index.toStdString() + " is missing.",
                         platform::TMsgDlgType::mtError, platform::mbOK, "Wendrow");
}

void InstallContextHelpKey(QWidget* window)
{
    // The shortcut is a child of the window, so it lasts as long as the window does.
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        // The walk stops at the window's parent, so the window itself is still checked. Widgets
        // without the property read as 0 and are skipped, like any topic that is not positive.
        for (QWidget* w = QApplication::focusWidget(); w && w != window->parentWidget(); w = w->parentWidget()) {
            const int topic = w->property("HelpContext").toInt();
            if (topic > 0) {
                // The pop-up is placed at the centre of the matched widget, in screen coordinates.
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
