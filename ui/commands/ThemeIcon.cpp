/*
 * Looks up a freedesktop icon name in the current theme, and retries with "-symbolic" appended
 * when nothing is found.
 */
#include "ui/commands/ThemeIcon.h"

namespace ui {

QIcon ThemeIcon(const QString& Name)
{
    if (Name.isEmpty())
        return {};
    QIcon icon = QIcon::fromTheme(Name);
    if (icon.isNull())
        icon = QIcon::fromTheme(Name + QStringLiteral("-symbolic"));
    return icon;
}

} // namespace ui
