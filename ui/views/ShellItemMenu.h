#pragma once
// What the desktop does with local files: open one with its default application,
// and show the properties of files (the running file manager's window over its
// D-Bus interface, else a small dialog of our own). Tests replace the opener and
// the file manager so nothing leaves the process.
#include <QStringList>

#include <functional>
#include <string>

class QWidget;

namespace ui {

// Opens Path with the desktop's default application; false when Path does not
// exist or the opener refused it.
bool ShellOpenDefault(const std::string& Path, QWidget* Owner = nullptr);

// True when Name holds "*" or "?".
bool HasWildcards(const std::string& Name);

// The opener behind ShellOpenDefault (the desktop's when empty); returns the previous one.
using TShellOpener = std::function<bool(const std::string& Path)>;
TShellOpener SetShellOpener(TShellOpener Opener);

// Asks the file manager to show the properties of Paths; false when none answers.
using TPropertiesService = std::function<bool(const QStringList& Paths)>;
// The file manager behind ShowItemProperties (org.freedesktop.FileManager1 on the
// session bus when empty); returns the previous one.
TPropertiesService SetPropertiesService(TPropertiesService Service);

// The properties of Paths: the file manager's, else our own dialog (object name
// "LocalProperties"). False when Paths is empty.
bool ShowItemProperties(const QStringList& Paths, QWidget* Owner = nullptr);

} // namespace ui
