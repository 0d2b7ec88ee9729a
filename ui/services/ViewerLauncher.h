#pragma once
// Opening local files in the viewer of the settings (option Viewer).
//
// The viewer is started as a program with the file's absolute path as its one
// argument, in the file's folder, never through a shell, so no character of a file
// name (blanks, quotes, "$", ";") is read as anything but part of the name. The
// default viewer, "xdg-open", hands the file to the desktop's default application
// through the window's address opener (ui/services/UrlOpener.h).
//
// There is no DDE here: with UseDDE on, the program the DDE settings would have
// started (DDEAppNotRunning when it names an existing file, else Viewer) is started
// with the file, and the command the settings describe goes to the diagnostic log.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace ui {

struct TOptions;

// Every "%1" of Template replaced by Path; the search goes on after each inserted
// path, so a "%1" inside the path stays as it is.
std::string ReplacePathPlaceholders(const std::string& Template, const std::string& Path);

// How a file would open.
struct TViewerLaunch {
    bool DesktopDefault = false; // hand the file to the desktop; no program of ours
    QString Program;
    QStringList Arguments;
    QString WorkingFolder;
};
TViewerLaunch PlanViewerLaunch(const TOptions& Options, const QString& Path);

// True when Viewer is the default viewer, or names a program that can be run (a
// path to an executable file, or a name found on the PATH).
bool ViewerExists(const TOptions& Options);

// Opens Path in the viewer; on failure shows "An error occurred while executing an
// external program." in an error box titled "Wendrow" and gives false.
bool OpenInViewer(const TOptions& Options, const QString& Path);

// "Edit with..." first: false, after "Please specify a valid viewer", when no viewer
// exists (the host side asks this before it downloads the files for viewing).
bool RequireViewer(const TOptions& Options);

// "Edit with..." of local files: each opens in the viewer, in order, once
// RequireViewer has passed.
void EditWithViewer(const TOptions& Options, const QStringList& Paths);

// How programs are started: detached, with an argument list. Tests may replace it.
using TProgramStarter =
    std::function<bool(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder)>;
TProgramStarter SetProgramStarter(TProgramStarter starter);

} // namespace ui
