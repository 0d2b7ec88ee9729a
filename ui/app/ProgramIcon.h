#pragma once
// The program's own icon for its windows, read from the PNG files drawn at build
// time: beside the program in a build tree (<data>/icons/NxN/apps), or in the
// hicolor theme of the prefix it is installed under (<data>/../icons/hicolor/NxN/apps).
// Read from there directly: a theme look-up of a name the desktop's themes do not
// have searches every folder of every theme, and misses for a program that is run
// from its build tree or installed under a prefix the desktop does not search.
#include <QIcon>
#include <QString>

namespace ui {

// The icon from the files under DataFolder (the program's data folder); null when
// none is there.
QIcon ProgramIconIn(const QString& DataFolder);

// The window icon: ProgramIconIn(DataFolder), else the theme's "ostrand", else a
// theme's server icon.
QIcon ProgramIcon(const QString& DataFolder);

} // namespace ui
