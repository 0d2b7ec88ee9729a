/*
 * Validates the folder another program reports through direct save: the URI must be a file URL on
 * this host, free of line breaks, and its parent folder must exist locally.
 */
#include "ui/dnd/DirectSave.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include "ui/dnd/DragUrls.h"

namespace ui {

bool IsExistingFolder(const QString& path)
{
    return QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

std::optional<QString> DirectSaveFolder(const QByteArray& uri)
{
    QByteArray text = uri;
    // Only trailing zero bytes are dropped here, so a NUL inside the URI still rejects it through
    // CarriesLineBreak.
    while (text.endsWith('\0'))
        text.chop(1);
    QString decoded = QString::fromUtf8(text);
    if (text.isEmpty() || CarriesLineBreak(decoded))
        return std::nullopt;
    QUrl url(decoded, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return std::nullopt;
    QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0
        && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString path = url.path();
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // Cuts after the last "/": "/home/a/x.txt" gives "/home/a/", which cleanPath turns into
    // "/home/a".
    QString folder = QDir::cleanPath(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (!IsExistingFolder(folder))
        return std::nullopt;
    return folder;
}

} // namespace ui
