/*
 * Turns untrusted drop and clipboard payloads into lists. SplitLines cuts the bytes into lines,
 * and ReadUri sorts each URI line into local files, other URLs or skipped entries. The public
 * readers apply this to a whole text/uri-list payload, or to GNOME's list after its first line.
 * The cut-marker and preferred-effect readers return effect bits (2 for move, 1 for copy) or
 * nullopt. ReadLines decodes plain lines, dropping trailing zero bytes and any line that
 * CarriesLineBreak refuses.
 */
#include "ui/dnd/DropReaders.h"

#include <QSysInfo>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>

#include "ui/dnd/DragUrls.h"

namespace ui {

namespace {

QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    // Splits on LF only, then drops one trailing CR from each piece, so "a\r\nb\r\n" gives "a" and
    // "b"; a CR anywhere else in a line stays in it.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // The LF that ends the last line leaves an empty piece behind, and that piece is not a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // True only when the whole input decodes as UTF-8 with no invalid sequence; plain fromUtf8
    // would quietly put replacement characters in its place.
    return !decoder.hasError();
}

bool IsThisHost(const QString& host)
{
    // An empty host, "localhost" or this machine's host name, in any case, counts as local.
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// One URI line into Files, Urls or Skipped.
void ReadUri(const QByteArray& line, TUriListContent& out)
{
    QByteArray uri = line.trimmed();
    // Blank lines and "#" comment lines produce nothing, not even a Skipped entry.
    if (uri.isEmpty() || uri.startsWith('#'))
        return;
    QString written = QString::fromUtf8(uri);
    QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
    // Refused whole: bytes that are not UTF-8, a URI that strict parsing rejects, one with no
    // scheme, or one whose text carries a line break.
    if (!IsValidUtf8(uri) || !url.isValid() || url.scheme().isEmpty() || CarriesLineBreak(written)) {
        out.Skipped << written;
        return;
    }
    if (url.scheme() != QLatin1String("file")) {
        out.Urls << written;
        return;
    }
    // The path's bytes must be a readable name; a replacement character would name
    // another file.
    QByteArray rawPath = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    QUrl local = url;
    local.setHost(QString()); // "localhost" would otherwise become a network path
    QString path = local.toLocalFile();
    if (!IsThisHost(url.host()) || !IsValidUtf8(rawPath) || !path.startsWith(QLatin1Char('/'))) {
        out.Skipped << written;
        return;
    }
    out.Files << path;
}

} // namespace

TUriListContent ReadUriList(const QByteArray& bytes)
{
    TUriListContent out;
    for (const QByteArray& line : SplitLines(bytes))
        ReadUri(line, out);
    return out;
}

TUriListContent ReadGnomeCopiedFiles(const QByteArray& bytes)
{
    TUriListContent out;
    QList<QByteArray> lines = SplitLines(bytes);
    // Starts at 1 because the first line is the copy/cut marker, which ReadGnomeCutMarker reads.
    for (qsizetype i = 1; i < lines.size(); ++i)
        ReadUri(lines[i], out);
    return out;
}

std::optional<uint32_t> ReadGnomeCutMarker(const QByteArray& bytes)
{
    QList<QByteArray> lines = SplitLines(bytes);
    if (lines.isEmpty())
        return std::nullopt;
    QByteArray first = lines.first().trimmed();
    if (first == "cut")
        return 2u;
    if (first == "copy")
        return 1u;
    return std::nullopt;
}

std::optional<uint32_t> ReadKdeCutMarker(const QByteArray& bytes)
{
    if (bytes.trimmed() == "1")
        return 2u;
    return std::nullopt;
}

std::optional<uint32_t> ReadPreferredEffect(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    // Only the first four bytes are read; any bytes after them are ignored.
    return qFromLittleEndian<quint32>(bytes.constData());
}

QStringList ReadLines(const QByteArray& bytes, QStringList* skipped)
{
    QByteArray text = bytes;
    // Strips every trailing zero byte, such as the one that closes RenderLineBlock's output,
    // before splitting.
    while (text.endsWith('\0'))
        text.chop(1);
    QStringList lines;
    for (const QByteArray& line : SplitLines(text)) {
        QString decoded = QString::fromUtf8(line);
        if (CarriesLineBreak(decoded)) {
            if (skipped)
                *skipped << decoded;
            continue;
        }
        lines << decoded;
    }
    return lines;
}

} // namespace ui
