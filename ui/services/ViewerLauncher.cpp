/*
 * Plans and carries out the opening of local files in the configured viewer. PlanViewerLaunch
 * picks either the desktop's handler through OpenUrl or a program started through startProgram.
 * OpenInViewer follows that plan and reports failure in a box. EditWithViewer checks RequireViewer
 * once, then opens each path. Programs start through a replaceable starter held in a
 * function-local static, installed with SetProgramStarter; without one, QProcess::startDetached is
 * used.
 */
#include "ui/services/ViewerLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "engine/files/DebugLog.h"
#include "platform/dialogs/MessageRoad.h"
#include "ui/model/Options.h"
#include "ui/services/UrlOpener.h"

namespace ui {

namespace {

TProgramStarter& currentStarter()
{
    // Empty until SetProgramStarter installs a function; after that, every program start goes
    // through it.
    static TProgramStarter starter;
    return starter;
}

bool startProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    if (const TProgramStarter& starter = currentStarter())
        return starter(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}

bool isRunnable(const QString& program)
{
    if (program.isEmpty())
        return false;
    // A bare name is looked up on the PATH. Anything holding "/" is taken as a path, relative ones
    // against the process's current folder, and must be an executable regular file.
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

bool isDefaultViewer(const std::string& viewer)
{
    return viewer == DefaultViewer;
}

} // namespace

std::string ReplacePathPlaceholders(const std::string& Template, const std::string& Path)
{
    std::string result = Template;
    // Each search resumes just past the inserted path, so a "%1" inside Path is not replaced
    // again. "open %1 %1" with "/x" gives "open /x /x"; an empty Template gives an empty result.
    for (std::size_t at = result.find("%1"); at != std::string::npos; at = result.find("%1", at + Path.size()))
        result.replace(at, 2, Path);
    return result;
}

TViewerLaunch PlanViewerLaunch(const TOptions& Options, const QString& Path)
{
    const QFileInfo file(Path);
    TViewerLaunch launch;
    // Absolute, so a name that begins with "-" is never taken for an option.
    launch.Arguments = QStringList{file.absoluteFilePath()};
    launch.WorkingFolder = file.absolutePath();
    QString program = QString::fromStdString(Options.Viewer);
    // Under UseDDE the fallback replaces Viewer only when it names an existing file.
    // DesktopDefault is never set in this branch, so even the default viewer's name is started as
    // a program.
    if (Options.UseDDE) {
        const QString fallback = QString::fromStdString(Options.DDEAppNotRunning);
        if (!fallback.isEmpty() && QFileInfo(fallback).isFile())
            program = fallback;
    } else if (isDefaultViewer(Options.Viewer)) {
        launch.DesktopDefault = true;
    }
    launch.Program = program;
    return launch;
}

bool ViewerExists(const TOptions& Options)
{
    return isDefaultViewer(Options.Viewer) || isRunnable(QString::fromStdString(Options.Viewer));
}

bool OpenInViewer(const TOptions& Options, const QString& Path)
{
    const TViewerLaunch launch = PlanViewerLaunch(Options, Path);
    // The DDE command is only written to the diagnostic log, with each "%1" replaced by the file's
    // absolute path.
    if (Options.UseDDE)
        DebugLog("Viewer command for %s/%s: %s", Options.DDEApplication, Options.DDETopic,
                 ReplacePathPlaceholders(Options.DDEMessage, launch.Arguments.first().toStdString()));
    // With DesktopDefault the absolute path goes to OpenUrl as a file URL and Program is not used.
    // Otherwise the planned program starts with the path in the file's folder.
    const bool started = launch.DesktopDefault ? OpenUrl(QUrl::fromLocalFile(launch.Arguments.first()))
                                               : startProgram(launch.Program, launch.Arguments, launch.WorkingFolder);
    if (!started)
        platform::MessageDlg("An error occurred while executing an external program.", platform::TMsgDlgType::mtError,
                             platform::mbOK, "Wendrow");
    return started;
}

bool RequireViewer(const TOptions& Options)
{
    // ViewerExists checks Viewer alone, ignoring UseDDE and DDEAppNotRunning.
    if (ViewerExists(Options))
        return true;
    platform::MessageDlg("Please specify a valid viewer", platform::TMsgDlgType::mtError, platform::mbOK);
    return false;
}

void EditWithViewer(const TOptions& Options, const QStringList& Paths)
{
    if (!RequireViewer(Options))
        return;
    // Each result is ignored: a failing file shows its own error box and the loop goes on to the
    // next path.
    for (const QString& path : Paths)
        OpenInViewer(Options, path);
}

TProgramStarter SetProgramStarter(TProgramStarter starter)
{
    // The old starter is returned so a caller can reinstall it later.
    TProgramStarter previous = std::move(currentStarter());
    currentStarter() = std::move(starter);
    return previous;
}

} // namespace ui
