/*
 * Builds the program's window icon from its own PNG files. The two roots under the data folder are
 * tried in turn, and the first that has any size wins. Sizes missing there are not taken from the
 * other root, and a theme is asked only when neither root has a file.
 */
#include "ui/app/ProgramIcon.h"

#include "ui/commands/ThemeIcon.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

namespace {
// The sizes the build draws (ui/CMakeLists.txt).
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
} // namespace

QIcon ProgramIconIn(const QString& DataFolder)
{
    const QDir data(DataFolder);
    for (const QString& root :
         {data.filePath(QStringLiteral("icons")), data.filePath(QStringLiteral("../icons/hicolor"))}) {
        QIcon icon;
        for (int size : IconSizes) {
            // %2 goes in twice. For size 48 the file is root/48x48/apps/ostrand.png.
            const QString file = QStringLiteral("%1/%2x%2/apps/ostrand.png").arg(root).arg(size);
            if (QFileInfo::exists(file))
                icon.addFile(file, QSize(size, size));
        }
        if (!icon.isNull())
            return icon;
    }
    return QIcon();
}

QIcon ProgramIcon(const QString& DataFolder)
{
    const QIcon own = ProgramIconIn(DataFolder);
    if (!own.isNull())
        return own;
    return QIcon::fromTheme(QStringLiteral("ostrand"), ThemeIcon(QStringLiteral("network-server")));
}

} // namespace ui
