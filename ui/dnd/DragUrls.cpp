/*
 * Builds the URLs handed out for remote items and checks the URLs and text that come in.
 * Percent-encoding keeps user and path from being read as URL syntax, and password stripping
 * removes credentials before a URL leaves the program.
 */
#include "ui/dnd/DragUrls.h"

#include <QByteArray>
#include <QUrl>

namespace ui {

namespace {

QString Encode(const QString& text, const QByteArray& keep)
{
    // Escapes every character outside the unreserved set and Keep.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

bool HasBreak(const QByteArray& bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

} // namespace

QString RemoteItemUrl(const QString& user, const QString& host, int port, const QString& path)
{
    QString url = QStringLiteral("ftp://");
    if (user != QLatin1String("anonymous"))
        url += Encode(user, {}) + QLatin1Char('@');
    // A host holding ":" is bracketed so its colons cannot be read as a port separator.
    url += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (port != 21)
        url += QLatin1Char(':') + QString::number(port);
    if (!path.startsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += Encode(path, "/");
    return url;
}

QString StripUrlPassword(const QString& url)
{
    qsizetype scheme = url.indexOf(QLatin1String("//"));
    if (scheme < 0)
        return url;
    qsizetype start = scheme + 2;
    qsizetype end = url.size();
    for (QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        qsizetype at = url.indexOf(c, start);
        if (at >= 0 && at < end)
            end = at;
    }
    qsizetype at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return url;
    qsizetype colon = url.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon) + url.mid(at);
}

bool CarriesLineBreak(const QString& text)
{
    QByteArray raw = text.toUtf8();
    // Checking the decoded bytes as well catches %0A, %0D and %00 escapes.
    return HasBreak(raw) || HasBreak(QByteArray::fromPercentEncoding(raw));
}

} // namespace ui
