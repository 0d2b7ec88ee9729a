/*
 * Implements the target-side description. Each list is read from the data only when first asked
 * for and is then cached in its optional, so a handler called on every drag-over pays for a read
 * once. Unreadable entries are logged and collected in skipped_. The default effect is decided
 * once, in the constructor, from whatever preferred-effect marker the data carries.
 */
#include "ui/dnd/DragDropInfo.h"

#include <QLoggingCategory>
#include <QMimeData>

#include "ui/dnd/DataObject.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DropReaders.h"

Q_LOGGING_CATEGORY(lcDragDrop, "ostrand.dnd")

namespace ui {

namespace {

// This program's own type is checked first, then GNOME's and KDE's cut markers. A marker that is
// present but unreadable falls through to the next one.
std::optional<uint32_t> PreferredEffectOf(TDragDropInfo& info)
{
    const QMimeData* data = info.DataObject();
    if (!data)
        return std::nullopt;
    if (data->hasFormat(MimePreferredDropEffect))
        if (auto bits = ReadPreferredEffect(data->data(MimePreferredDropEffect)))
            return bits;
    if (data->hasFormat(MimeGnomeCopiedFiles))
        if (auto bits = ReadGnomeCutMarker(data->data(MimeGnomeCopiedFiles)))
            return bits;
    if (data->hasFormat(MimeKdeCutSelection))
        if (auto bits = ReadKdeCutMarker(data->data(MimeKdeCutSelection)))
            return bits;
    return std::nullopt;
}

} // namespace

TDragDropInfo::TDragDropInfo(const QMimeData* data, TAllowedEffects allowed, QPoint point)
    : Point(point),
      data_(const_cast<QMimeData*>(data))
{
    // Adding none lets a handler refuse the drop: SetEffect accepts none as an allowed value.
    AllowedEffects = allowed.With(TDropEffect::None);
    DefaultEffect = DefaultEffectFromPreferred(PreferredEffectOf(*this), AllowedEffects);
    SetEffect(DefaultEffect);
}

TDataObject* TDragDropInfo::OwnDataObject() const
{
    return TDataObject::Own(data_.data());
}

const QStringList& TDragDropInfo::Formats()
{
    // Cached on first call; if data_ was already cleared, the cache holds an empty list.
    if (!formats_)
        formats_ = data_ ? data_->formats() : QStringList();
    return *formats_;
}

bool TDragDropInfo::HasFormat(const QString& mimeType)
{
    return Formats().contains(mimeType);
}

QByteArray TDragDropInfo::Read(const QString& mimeType)
{
    // Empty for a data object that has gone or for a type it does not offer.
    if (!data_ || !HasFormat(mimeType))
        return {};
    return data_->data(mimeType);
}

void TDragDropInfo::Skip(const QStringList& entries, const char* what)
{
    for (const QString& entry : entries) {
        // The log shows at most 200 characters of an entry, but skipped_ keeps the entry whole.
        qCWarning(lcDragDrop) << "Dropped" << what << "skipped, it cannot be read:" << entry.left(200);
        skipped_ << entry;
    }
}

const TUriListContent& TDragDropInfo::UriList()
{
    if (!uriList_) {
        uriList_ = ReadUriList(Read(MimeUriList));
        Skip(uriList_->Skipped, "URI");
    }
    return *uriList_;
}

TSourceId TDragDropInfo::GetSourceId()
{
    if (sourceIdRead_)
        return SourceId;
    sourceIdRead_ = true;
    if (TDataObject* own = OwnDataObject()) {
        SourceId = own->Info().SourceId;
    } else if (HasFormat(MimeDragDropData)) {
        // Another process of this program can offer its id; one that claims to be of
        // this process without being its data object is forged.
        TSourceId id = DecodeSourceId(Read(MimeDragDropData));
        // An id that names this process but does not come from its own data object becomes an
        // empty id.
        SourceId = IsOfThisProcess(id) ? TSourceId{} : id;
    }
    return SourceId;
}

QStringList& TDragDropInfo::GetFiles()
{
    if (Files)
        return *Files;
    Files.emplace();
    // text/uri-list wins over the GNOME list, and its single read is shared with GetURLs.
    if (HasFormat(MimeUriList)) {
        *Files = UriList().Files;
    } else if (HasFormat(MimeGnomeCopiedFiles)) {
        TUriListContent content = ReadGnomeCopiedFiles(Read(MimeGnomeCopiedFiles));
        *Files = content.Files;
        Skip(content.Skipped, "file");
    }
    return *Files;
}

QStringList& TDragDropInfo::GetText()
{
    if (Text)
        return *Text;
    Text.emplace();
    // The UTF-8 type is preferred; if neither text type is offered, Read returns empty and the
    // list stays empty.
    const QString type = HasFormat(MimeTextUtf8) ? MimeTextUtf8 : MimeText;
    QStringList skipped;
    *Text = ReadLines(Read(type), &skipped);
    Skip(skipped, "text line");
    return *Text;
}

QStringList& TDragDropInfo::GetURLs()
{
    if (URLs)
        return *URLs;
    URLs.emplace();
    QStringList skipped;
    // In the uri-list branch, skipped stays empty because UriList has already logged its own
    // skipped entries.
    if (HasFormat(MimeUrls)) {
        *URLs = ReadLines(Read(MimeUrls), &skipped);
    } else if (HasFormat(MimeUriList)) {
        *URLs = UriList().Urls;
    }
    Skip(skipped, "URL");
    return *URLs;
}

void TDragDropInfo::SetEffect(TDropEffect value)
{
    if (value == Effect)
        return;
    // With copy and none allowed and copy as the default, a request for link gives copy.
    Effect = AllowedEffects.Contains(value) ? value : DefaultEffect;
}

} // namespace ui
