#include "ui/dnd/DragLoop.h"

#include <QDrag>
#include <QTimer>

#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/X11DirectSave.h"

namespace ui {

Qt::DropAction DoOLEDragDrop(QObject* source, TDropSourceInfo& info, bool withDropWindow,
                             std::function<void(const QString& folder, TDropEffect effect)> onDropped)
{
    // The previous drag's target has had its chance to answer.
    ClearDirectSaveName();
    info.DropState = std::make_shared<TDropSourceState>();
    auto* data = new TDataObject(info, withDropWindow);
    data->OnOLEDropped = std::move(onDropped);
    auto* drag = new QDrag(source);
    drag->setMimeData(data);

    if (withDropWindow && DirectSaveAvailable()) {
        data->DirectSaveUriReader = [] { return ReadDirectSaveUri(); };
        // Runs inside the drag loop, once the drag's window owns the selection.
        QTimer::singleShot(0, drag, [] { OfferDirectSaveName(DirectSaveFileName); });
    }

    Qt::DropAction result = drag->exec(ToQtActions(info.AllowedEffects));
    info.DropState->Dropped = result != Qt::IgnoreAction;
    info.Effect = result == Qt::IgnoreAction ? TDropEffect::None : EffectFromQtAction(result);
    return result;
}

} // namespace ui
