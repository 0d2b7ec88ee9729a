/*
 * Serves the log pop-up menu: which items it enables, the CR LF text for the clipboard, and
 * writing or appending that same text as UTF-8 to a file, with an error text naming the file on
 * failure.
 */
#include "ui/transferwindows/LogMenuRules.h"

#include <QFile>
#include <QSaveFile>

namespace ui {

TLogMenuEnabling EnableLogMenu(int LineCount, int SelectedCount)
{
    const bool lines = LineCount > 0;
    return TLogMenuEnabling{lines, lines, SelectedCount > 0, lines, lines};
}

QString LogClipboardText(const QStringList& Lines)
{
    QString text;
    for (const QString& line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString WriteLogLines(const QString& Path, const QStringList& Lines)
{
    // A blank path, including one of spaces only, is refused before any file is touched.
    if (Path.trimmed().isEmpty())
        return QStringLiteral("No log file is set: choose one in the preferences or use Save As.");
    // QSaveFile writes to a temporary file and replaces Path only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Unable to write to %1: %2").arg(Path, file.errorString());
    const QByteArray data = LogClipboardText(Lines).toUtf8();
    // After a short write the commit is skipped, and an uncommitted QSaveFile discards its
    // temporary file.
    if (file.write(data) != data.size() || !file.commit())
        return QStringLiteral("Unable to write to %1: %2").arg(Path, file.errorString());
    return {};
}

QString AppendLogLines(const QString& Path, const QStringList& Lines)
{
    if (Path.trimmed().isEmpty())
        return QStringLiteral("No log file is set: choose one in the preferences or use Save As.");
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("Unable to write to %1: %2").arg(Path, file.errorString());
    const QByteArray data = LogClipboardText(Lines).toUtf8();
    const bool written = file.write(data) == data.size() && file.flush();
    // The file is closed before error() is checked, so a failure while flushing or closing is
    // still reported.
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return QStringLiteral("Unable to write to %1: %2").arg(Path, file.errorString());
    return {};
}

} // namespace ui
