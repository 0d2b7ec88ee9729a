/*
 * Implements the data object of a drag or clipboard copy. The offered type list is fixed once at
 * construction. Render produces each type's bytes on request, after letting the description's
 * OnGetData hook update it. A virtual-file drop reaches DroppedInto either in process or through
 * AnswerDirectSave, which reads the folder a direct-save target wrote; DroppedInto records the
 * folder and passes the performed effect on to OnOLEDropped.
 */
#include "ui/dnd/DataObject.h"

#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DragUrls.h"
#include "ui/dnd/OfferedFormats.h"

namespace ui {

TDataObject::TDataObject(const TDropSourceInfo& info, bool withDropWindow)
    : info_(info),
      withDropWindow_(withDropWindow)
{
    // The offer is taken from the description as it stands now. Later changes made by OnGetData
    // alter the bytes of a type but never add or remove a type, so formats and hasFormat stay the
    // same for the whole drag.
    offered_ = PrepareOffer(info_, withDropWindow_);
}

QStringList TDataObject::formats() const
{
    return offered_;
}

bool TDataObject::hasFormat(const QString& mimeType) const
{
    return offered_.contains(mimeType);
}

TDataObject* TDataObject::Own(const QMimeData* data)
{
    // qobject_cast yields null for data made by another process or by any other QMimeData
    // subclass.
    return qobject_cast<TDataObject*>(const_cast<QMimeData*>(data));
}

bool TDataObject::DroppedInto(const QString& folder, uint32_t performedEffect)
{
    if (!withDropWindow_ || !IsExistingFolder(folder))
        return false;
    dropFolder_ = folder;
    // A reported 1 gives copy, and 0 or 2 give move; a value such as 3 keeps the description's
    // Effect.
    TDropEffect effect = PerformedEffect(performedEffect, info_.Effect);
    if (OnOLEDropped)
        OnOLEDropped(folder, effect);
    return true;
}

QByteArray TDataObject::Render(const QString& mimeType) const
{
    if (!offered_.contains(mimeType))
        return {};
    if (info_.OnGetData) {
        // Without a DropState the hook sees Dropped as true; with one, it sees whether the drag's
        // drop has happened.
        info_.Dropped = info_.DropState ? info_.DropState->Dropped : true;
        info_.OnGetData(info_);
    }
    if (mimeType == MimeDragDropData)
        return EncodeSourceId(info_.SourceId);
    if (mimeType == MimePreferredDropEffect)
        return RenderPreferredEffect(info_.DefaultEffect);
    if (mimeType == MimeUrls) {
        // The hook may have added URLs since the offer was made.
        QStringList urls = info_.URLs.value_or(QStringList());
        for (QString& url : urls)
            url = StripUrlPassword(url);
        return RenderLineBlock(urls);
    }
    if (mimeType == MimeUriList)
        return RenderUriList(info_.Files.value_or(QStringList()));
    if (mimeType == MimeText || mimeType == MimeTextUtf8)
        return RenderPlainText(info_.Text.value_or(QStringList()));
    if (mimeType == MimeVirtualFile)
        return DirectSaveFileName.toUtf8();
    if (mimeType == MimeDirectSave)
        return AnswerDirectSave();
    return {};
}

QByteArray TDataObject::AnswerDirectSave() const
{
    // A target asks once; a repeated request must not start a second download.
    if (directSaveAnswered_)
        return directSaveAnswer_;
    directSaveAnswered_ = true;
    directSaveAnswer_ = DirectSaveFailed;
    if (!DirectSaveUriReader)
        return directSaveAnswer_;
    // DirectSaveFolder gives nullopt for anything but an existing local folder, and the answer
    // then stays failed.
    std::optional<QString> folder = DirectSaveFolder(DirectSaveUriReader());
    // The target performed a copy of the virtual file (it wrote nothing itself).
    auto* self = const_cast<TDataObject*>(this);
    // Render is reached from the const retrieveData, while DroppedInto must record the folder.
    if (folder && self->DroppedInto(*folder, OleEffectCopy))
        directSaveAnswer_ = DirectSaveSucceeded;
    return directSaveAnswer_;
}

QVariant TDataObject::retrieveData(const QString& mimeType, QMetaType type) const
{
    Q_UNUSED(type);
    if (!offered_.contains(mimeType))
        return {};
    return Render(mimeType);
}

} // namespace ui
