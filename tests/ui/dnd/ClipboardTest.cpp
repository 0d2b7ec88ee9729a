// Copy and paste through the application's clipboard, in process.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "ui/dnd/Clipboard.h"
#include "ui/dnd/DnDFormats.h"

using namespace ui;

namespace {

struct HostList {
    TSourceId id = NewSourceId();
    QStringList selected{"ftp://bob:pw@host/pub/a", "ftp://bob:pw@host/pub/b"};
    void Describe(TDropSourceInfo& info) const
    {
        info.SourceId = id;
        for (const QString& url : selected)
            info.GetURLs() << url;
    }
};

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    HostList list;
    TDropSourceHandler describe = [this](TDropSourceInfo& info) { list.Describe(info); };
};

TEST_F(Clipboard, CopyAndCutOfferTheSameTypesAndContent)
{
    EXPECT_TRUE(ClipboardCanCopy(TDropEffect::Copy, describe));
    ASSERT_TRUE(ClipboardCopy(true, TDropEffect::Copy, describe));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_EQ(CurrentClipboardObject(), copied);
    QStringList copyTypes = copied->formats();
    QByteArray copyUrls = copied->data(MimeUrls);
    QByteArray copyPreferred = copied->data(MimePreferredDropEffect);

    ASSERT_TRUE(ClipboardCopy(true, TDropEffect::Move, describe));
    const QMimeData* cut = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(cut->formats(), copyTypes);
    EXPECT_EQ(cut->data(MimeUrls), copyUrls);
    EXPECT_EQ(cut->data(MimePreferredDropEffect), copyPreferred);
    EXPECT_EQ(copyPreferred, QByteArray(4, '\0'));
    EXPECT_EQ(copyUrls, QByteArray("ftp://bob@host/pub/a\r\nftp://bob@host/pub/b\r\n") + '\0');
    EXPECT_EQ(TDataObject::Own(cut)->Info().Effect, TDropEffect::Move);
}

TEST_F(Clipboard, HandlerThatChangesTheEffectOrHasNothingRefuses)
{
    TDropSourceHandler refuses = [](TDropSourceInfo& info) { info.Effect = TDropEffect::None; };
    TDropSourceHandler empty = [](TDropSourceInfo&) {};
    EXPECT_FALSE(ClipboardCanCopy(TDropEffect::Move, refuses));
    EXPECT_FALSE(ClipboardCanCopy(TDropEffect::Copy, empty));
    EXPECT_FALSE(ClipboardCanCopy(TDropEffect::Copy, nullptr));
    EXPECT_EQ(CreateSourceDataObject(true, TDropEffect::Move, refuses), nullptr);

    QGuiApplication::clipboard()->setText("kept");
    EXPECT_FALSE(ClipboardCopy(true, TDropEffect::Move, refuses));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(CurrentClipboardObject(), nullptr);
}

TEST_F(Clipboard, PasteSeesTheCopyThroughTheDropHandler)
{
    ASSERT_TRUE(ClipboardCopy(true, TDropEffect::Move, describe));
    std::vector<bool> dropped;
    TSourceId seen;
    QStringList urls;
    TDragOverHandler onDrop = [&](TDragDropInfo& info) {
        dropped.push_back(info.Dropped);
        seen = info.GetSourceId();
        urls = info.GetURLs();
        EXPECT_TRUE(info.AllowedEffects.Contains(TDropEffect::Move));
        EXPECT_FALSE(info.AllowedEffects.Contains(TDropEffect::Link));
        if (seen == list.id) { // own items: moved only
            info.DefaultEffect = TDropEffect::Move;
            info.SetEffect(TDropEffect::Move);
        }
    };
    EXPECT_TRUE(ClipboardCanPaste(onDrop));
    EXPECT_TRUE(ClipboardPaste(onDrop));
    EXPECT_EQ(dropped, (std::vector<bool>{false, true}));
    EXPECT_EQ(seen, list.id);
    EXPECT_EQ(urls, (QStringList{"ftp://bob@host/pub/a", "ftp://bob@host/pub/b"}));
}

TEST_F(Clipboard, PasteIntoTheLocalPaneReportsTheFolderToTheCopyingList)
{
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(ClipboardCopy(true, TDropEffect::Copy, describe, [&](const QString& f, TDropEffect) { folder = f; }));
    // The local pane finds this program's data object on the clipboard and takes the items.
    TDataObject* own = TDataObject::Own(QGuiApplication::clipboard()->mimeData());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->DroppedInto(dir.path(), OleEffectCopy));
    EXPECT_EQ(folder, dir.path());
}

TEST_F(Clipboard, EmptyClipboardOrFailingHandlerPastesNothing)
{
    int calls = 0;
    TDragOverHandler takesAll = [&](TDragDropInfo&) { ++calls; };
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(ClipboardCanPaste(takesAll));
    EXPECT_FALSE(ClipboardPaste(takesAll));
    EXPECT_FALSE(DropDataObject(nullptr, true, takesAll));
    EXPECT_EQ(calls, 0);

    TDragOverHandler fails = [](TDragDropInfo&) { throw std::runtime_error("gone"); };
    QGuiApplication::clipboard()->setText("x");
    EXPECT_FALSE(ClipboardPaste(fails));

    TDragOverHandler refuses = [](TDragDropInfo& info) { info.SetEffect(TDropEffect::None); };
    EXPECT_FALSE(ClipboardCanPaste(refuses));
}

TEST_F(Clipboard, ExitLeavesTheCopyWithoutTheVirtualFile)
{
    ASSERT_TRUE(ClipboardCopy(true, TDropEffect::Copy, describe));
    FlushClipboardAtExit();
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(TDataObject::Own(left), nullptr);
    EXPECT_EQ(left->formats(), (QStringList{MimeDragDropData, MimeUrls, MimeText, MimeTextUtf8}));
    EXPECT_EQ(DecodeSourceId(left->data(MimeDragDropData)), list.id);
    EXPECT_EQ(left->text(), "ftp://bob@host/pub/a\nftp://bob@host/pub/b\n");

    // Someone else's content is left alone.
    QGuiApplication::clipboard()->setText("theirs");
    FlushClipboardAtExit();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "theirs");
}

} // namespace
