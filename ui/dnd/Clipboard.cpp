/*
 * Places a drag source's data on the system clipboard and pastes from it through the handlers that
 * drag and drop use. A static QPointer remembers the last object placed there, so
 * CurrentClipboardObject can tell whether the clipboard still holds it. FlushClipboardAtExit swaps
 * that object for a plain QMimeData holding its rendered formats.
 */
#include "ui/dnd/Clipboard.h"

#include <exception>

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcDragDrop)

namespace ui {

namespace {

QPointer<TDataObject>& ClipboardObject()
{
    // QPointer becomes null by itself once the clipboard deletes the object.
    static QPointer<TDataObject> object;
    return object;
}

// The handler is offered the given effect, with Copy and Move allowed. kept is false when it
// changed the effect, which every caller takes as a refusal.
TDropSourceInfo FilledDescription(TDropEffect effect, const TDropSourceHandler& handler, bool& kept)
{
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy, TDropEffect::Move});
    info.Effect = effect;
    handler(info);
    kept = info.Effect == effect;
    return info;
}

} // namespace

TDataObject* CreateSourceDataObject(bool withDropWindow, TDropEffect effect, const TDropSourceHandler& handler)
{
    if (!handler)
        return nullptr;
    bool kept = false;
    TDropSourceInfo info = FilledDescription(effect, handler, kept);
    if (!kept)
        return nullptr;
    return new TDataObject(info, withDropWindow);
}

bool ClipboardCanCopy(TDropEffect effect, const TDropSourceHandler& handler)
{
    if (!handler)
        return false;
    bool kept = false;
    TDropSourceInfo info = FilledDescription(effect, handler, kept);
    return kept && info.HasData();
}

bool ClipboardCopy(bool withDropWindow, TDropEffect effect, const TDropSourceHandler& handler,
                   std::function<void(const QString& folder, TDropEffect effect)> onDropped)
{
    // The pointer is cleared first, so after a refused copy CurrentClipboardObject reports none,
    // even while the old object is still on the clipboard.
    ClipboardObject().clear();
    TDataObject* object = CreateSourceDataObject(withDropWindow, effect, handler);
    if (!object)
        return false;
    object->OnOLEDropped = std::move(onDropped);
    ClipboardObject() = object;
    // The clipboard owns it from here and deletes it when other content replaces it.
    QGuiApplication::clipboard()->setMimeData(object);
    return true;
}

TDataObject* CurrentClipboardObject()
{
    TDataObject* object = ClipboardObject().data();
    // Both tests are needed: the object must still exist and must still be what the clipboard
    // holds.
    if (object && QGuiApplication::clipboard()->mimeData() == object)
        return object;
    return nullptr;
}

bool DropDataObject(const QMimeData* data, bool perform, const TDragOverHandler& handler, QPoint point)
{
    // An empty clipboard offers nothing to paste, whatever the handler would allow.
    if (!data || data->formats().isEmpty() || !handler)
        return false;
    TDragDropInfo info(data, {TDropEffect::Copy, TDropEffect::Move}, point);
    // With perform false the handler is only asked, so one handler answers both the can-paste
    // question and the paste.
    info.Dropped = perform;
    try {
        handler(info);
    } catch (const std::exception& e) {
        qCWarning(lcDragDrop) << "Paste handler failed:" << e.what();
        return false;
    }
    // A paste is possible, or done, when the handler chose any effect other than None.
    return info.Effect != TDropEffect::None;
}

bool ClipboardCanPaste(const TDragOverHandler& handler, QPoint point)
{
    return DropDataObject(QGuiApplication::clipboard()->mimeData(), false, handler, point);
}

bool ClipboardPaste(const TDragOverHandler& handler, QPoint point)
{
    return DropDataObject(QGuiApplication::clipboard()->mimeData(), true, handler, point);
}

void FlushClipboardAtExit()
{
    TDataObject* current = CurrentClipboardObject();
    if (!current)
        return;
    TDropSourceInfo info = current->Info();
    // The data callback and drop state are removed, so every format is rendered now from the
    // stored info into a QMimeData that holds only bytes.
    info.OnGetData = nullptr;
    info.DropState.reset();
    TDataObject plainSource(info, false);
    auto* flushed = new QMimeData;
    for (const QString& type : plainSource.formats())
        flushed->setData(type, plainSource.Render(type));
    QGuiApplication::clipboard()->setMimeData(flushed);
}

} // namespace ui
