#pragma once
// Running a drag out of a list. On X11 a file manager asks for the direct-save
// answer after exec() has returned, so the drag object (and its data object) is
// never deleted here: Qt keeps it until the target has finished with it, and the
// source list, its parent, takes it along at the latest.
#include <functional>

#include <Qt>

#include "ui/dnd/DataObject.h"

class QObject;

namespace ui {

// Runs the drag of Info from Source. With a drop window, the data object offers
// the virtual file and OnDropped hears of the folder it went to (on X11 through
// the direct-save protocol, in process through TDataObject::DroppedInto). Info's
// Effect becomes the performed effect, none when the drag was cancelled.
Qt::DropAction DoOLEDragDrop(QObject* source, TDropSourceInfo& info, bool withDropWindow,
                             std::function<void(const QString& folder, TDropEffect effect)> onDropped = {});

} // namespace ui
