/*
 * Builds the list of MIME types that a drag or clipboard copy offers, and renders the line-block,
 * plain-text, URI-list and effect payloads for them. PrepareOffer also edits the description it is
 * given, stripping URL passwords and filling Text, so the renderers later work on the prepared
 * data.
 */
#include "ui/dnd/OfferedFormats.h"

#include <QUrl>
#include <QtEndian>

#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DragUrls.h"

namespace ui {

QStringList PrepareOffer(TDropSourceInfo& info, bool withDropWindow)
{
    QStringList offered;
    if (!info.SourceId.IsNone())
        offered << MimeDragDropData;
    if (withDropWindow)
        offered << MimeDirectSave << MimeVirtualFile << MimePreferredDropEffect;
    else if (info.DefaultEffect != TDropEffect::None)
        offered << MimePreferredDropEffect;
    if (info.URLs) {
        // Passwords are stripped in place, so every later rendering of these URLs comes without
        // them.
        for (QString& url : *info.URLs)
            url = StripUrlPassword(url);
        offered << MimeUrls;
    }
    if (info.Files && !info.Files->isEmpty()) {
        offered << MimeUriList;
        // Files are preferred over URLs as the source of Text, because this check runs first.
        if (!info.Text)
            info.Text = *info.Files;
    }
    if (!info.Text && info.URLs)
        info.Text = *info.URLs;
    if (info.Text)
        offered << MimeText << MimeTextUtf8;
    return offered;
}

QByteArray RenderLineBlock(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    // This single zero byte ends the block; ReadLines removes it again on the reading side.
    out += '\0';
    return out;
}

QByteArray RenderPlainText(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + '\n';
    return out;
}

QByteArray RenderUriList(const QStringList& paths)
{
    QByteArray out;
    for (const QString& path : paths)
        out += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return out;
}

QByteArray RenderPreferredEffect(TDropEffect effect)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(DropEffectToOle(effect), out.data());
    return out;
}

} // namespace ui
