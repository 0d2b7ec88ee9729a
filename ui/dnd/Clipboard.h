#pragma once
// Copying a list's items to the clipboard and pasting the clipboard's content. A
// paste goes through the same drag-over handler as a drop, with copy and move
// allowed. Needs a QGuiApplication.
#include <functional>

#include "ui/dnd/DataObject.h"
#include "ui/dnd/DragDropInfo.h"

namespace ui {

// A new data object over a description the handler filled (button left, copy and
// move allowed, Effect = the requested effect), or null when there is no handler
// or the handler changed Effect (it refuses that effect). The caller owns it.
TDataObject* CreateSourceDataObject(bool withDropWindow, TDropEffect effect, const TDropSourceHandler& handler);

// The handler keeps the effect and describes at least one file, line or URL.
bool ClipboardCanCopy(TDropEffect effect, const TDropSourceHandler& handler);

// Puts a new data object on the clipboard and remembers it as this program's
// clipboard object; OnDropped is handed to it (see TDataObject::OnOLEDropped).
// False, with the clipboard unchanged, when the handler refused.
bool ClipboardCopy(bool withDropWindow, TDropEffect effect, const TDropSourceHandler& handler,
                   std::function<void(const QString& folder, TDropEffect effect)> onDropped = {});

// The data object ClipboardCopy put there while it is still the clipboard's
// content, else null.
TDataObject* CurrentClipboardObject();

// Calls Handler with a description of Data (copy and move allowed) and Dropped =
// Perform; true when it left an effect other than none (false when it raised, and
// without calling it when Data offers no type at all).
bool DropDataObject(const QMimeData* data, bool perform, const TDragOverHandler& handler, QPoint point = {});
bool ClipboardCanPaste(const TDragOverHandler& handler, QPoint point = {});
bool ClipboardPaste(const TDragOverHandler& handler, QPoint point = {});

// At exit, before the application object goes: when this program's data object is
// still the clipboard's content, it is replaced by plain data holding every type of
// a copy without a drop window (no virtual file), so the rest can outlive the
// program through a clipboard manager.
void FlushClipboardAtExit();

} // namespace ui
