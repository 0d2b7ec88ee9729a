/*
 * Falls back to the Adwaita theme when no icon theme, or only hicolor, is set. Existing XDG
 * "icons" folders are added to Qt's search paths first.
 */
#include "ui/model/IconTheme.h"

#include <QDir>
#include <QIcon>
#include <QStringList>

namespace ui {

void EnsureIconTheme()
{
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // The XDG default when the variable is unset or empty.
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString icons = dir + QStringLiteral("/icons");
        // Adds only folders that exist and are not listed already, so repeated calls add no
        // duplicates.
        if (!paths.contains(icons) && QDir(icons).exists())
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace ui
