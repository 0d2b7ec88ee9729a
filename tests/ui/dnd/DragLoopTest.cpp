// The drag loop: what it leaves behind for a target that answers after exec().
#include <gtest/gtest.h>

#include <QDrag>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DragLoop.h"
#include "ui/dnd/X11DirectSave.h"

using namespace ui;

namespace {

// The data object of the drag Source ran: the drag stays Source's child after the loop.
TDataObject* DragDataOf(QObject& source)
{
    auto* drag = source.findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly);
    return drag ? TDataObject::Own(drag->mimeData()) : nullptr;
}

TDropSourceInfo HostDrag()
{
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy, TDropEffect::Move});
    info.SourceId = NewSourceId();
    info.GetURLs() << "ftp://bob:pw@host/pub/a";
    return info;
}

TEST(DragLoop, DataObjectIsStillThereWhenTheLoopReturns)
{
    QObject list;
    QTemporaryDir dir;
    QString folder;
    TDropSourceInfo info = HostDrag();
    // No display server here: the loop returns at once without a drop.
    Qt::DropAction result = DoOLEDragDrop(&list, info, true, [&](const QString& f, TDropEffect) { folder = f; });
    EXPECT_EQ(result, Qt::IgnoreAction);
    EXPECT_EQ(info.Effect, TDropEffect::None);
    ASSERT_NE(info.DropState, nullptr);
    EXPECT_FALSE(info.DropState->Dropped);

    TDataObject* data = DragDataOf(list);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(MimeDirectSave));
    EXPECT_EQ(data->data(MimeUrls), QByteArray("ftp://bob@host/pub/a\r\n") + '\0');
    EXPECT_TRUE(data->DroppedInto(dir.path(), OleEffectCopy));
    EXPECT_EQ(folder, dir.path());
    if (!DirectSaveAvailable()) {
        EXPECT_EQ(data->data(MimeDirectSave), DirectSaveFailed);
    }
}

TEST(DragLoop, TheSourceTakesItsDragAlong)
{
    auto* list = new QObject;
    TDropSourceInfo info = HostDrag();
    DoOLEDragDrop(list, info, false);
    QPointer<TDataObject> data = DragDataOf(*list);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasFormat(MimeDirectSave)); // no drop window: no virtual file
    delete list;
    EXPECT_FALSE(data);
}

} // namespace
