// The data object: the types it offers per description, what it renders, and the
// road by which a target reports the folder it took the virtual file into.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "ui/dnd/DataObject.h"
#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DnDFormats.h"

using namespace ui;

namespace {

TDropSourceInfo HostDrag()
{
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy, TDropEffect::Move});
    info.SourceId = NewSourceId();
    info.GetURLs() << "ftp://bob:secret@host:2121/pub/a.txt"
                   << "ftp://bob:secret@host:2121/pub/b c.txt";
    return info;
}

TEST(DataObject, OfferedTypesFollowTheDescription)
{
    TDropSourceInfo urlsOnly(TMouseButton::mbLeft, {TDropEffect::Copy});
    urlsOnly.GetURLs() << "ftp://host/a";
    TDropSourceInfo emptyUrls(TMouseButton::mbLeft, {TDropEffect::Copy});
    emptyUrls.GetURLs();
    TDropSourceInfo files(TMouseButton::mbLeft, {TDropEffect::Copy});
    files.GetFiles() << "/tmp/a b";
    files.DefaultEffect = TDropEffect::Move;
    TDropSourceInfo textAndFiles = files;
    textAndFiles.GetText() << "own text";
    TDropSourceInfo nothing(TMouseButton::mbLeft, {TDropEffect::Copy});
    nothing.GetFiles(); // an empty file list offers nothing

    const QStringList text{MimeText, MimeTextUtf8};
    struct Case {
        const char* name;
        TDropSourceInfo info;
        bool withDropWindow;
        QStringList expected;
    } cases[] = {
        {"host drag", HostDrag(), true,
         QStringList{MimeDragDropData, MimeDirectSave, MimeVirtualFile, MimePreferredDropEffect, MimeUrls} + text},
        {"host drag without a drop window", HostDrag(), false, QStringList{MimeDragDropData, MimeUrls} + text},
        {"URLs only", urlsOnly, false, QStringList{MimeUrls} + text},
        {"empty URL list", emptyUrls, false, QStringList{MimeUrls} + text},
        {"files with a default effect", files, false, QStringList{MimePreferredDropEffect, MimeUriList} + text},
        {"text of its own", textAndFiles, false, QStringList{MimePreferredDropEffect, MimeUriList} + text},
        {"empty file list", nothing, false, QStringList{}},
    };
    for (const Case& c : cases) {
        TDataObject object(c.info, c.withDropWindow);
        EXPECT_EQ(object.formats(), c.expected) << c.name;
        for (const QString& type : c.expected)
            EXPECT_TRUE(object.hasFormat(type)) << c.name << " " << type.toStdString();
        EXPECT_FALSE(object.hasFormat(MimeUriList) && c.info.Files.value_or(QStringList()).isEmpty()) << c.name;
    }
}

TEST(DataObject, RendersUrlsWithoutPasswordsAndTextFromThem)
{
    TDataObject object(HostDrag(), true);
    EXPECT_EQ(object.data(MimeUrls),
              QByteArray("ftp://bob@host:2121/pub/a.txt\r\nftp://bob@host:2121/pub/b c.txt\r\n") + '\0');
    EXPECT_EQ(object.text(), "ftp://bob@host:2121/pub/a.txt\nftp://bob@host:2121/pub/b c.txt\n");
    EXPECT_FALSE(object.data(MimeUrls).contains("secret"));
    EXPECT_EQ(object.data(MimePreferredDropEffect), QByteArray(4, '\0')); // the host pane leaves no default
    EXPECT_EQ(DecodeSourceId(object.data(MimeDragDropData)), object.Info().SourceId);
    // Not offered: nothing, and no URI list of ftp URLs another program could fetch itself.
    EXPECT_TRUE(object.data(MimeUriList).isEmpty());
    EXPECT_TRUE(object.urls().isEmpty());

    TDropSourceInfo empty(TMouseButton::mbLeft, {TDropEffect::Copy});
    empty.GetURLs();
    EXPECT_EQ(TDataObject(empty, false).data(MimeUrls), QByteArray(1, '\0'));
}

TEST(DataObject, RendersFilesAsUrisWithTheirText)
{
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy});
    info.GetFiles() << "/tmp/a b/%x.txt"
                    << "/tmp/ünï";
    TDataObject object(info, false);
    EXPECT_EQ(object.data(MimeUriList), "file:///tmp/a%20b/%25x.txt\r\nfile:///tmp/%C3%BCn%C3%AF\r\n");
    ASSERT_EQ(object.urls().size(), 2);
    EXPECT_EQ(object.urls()[1].toLocalFile(), "/tmp/ünï");
    EXPECT_EQ(object.text(), "/tmp/a b/%x.txt\n/tmp/ünï\n");
}

TEST(DataObject, RendersLazilyThroughTheSourcesHook)
{
    TDropSourceInfo info = HostDrag();
    int calls = 0;
    bool droppedSeen = false;
    info.DropState = std::make_shared<TDropSourceState>();
    info.OnGetData = [&](TDropSourceInfo& d) {
        ++calls;
        droppedSeen = d.Dropped;
        d.GetURLs() = QStringList{"ftp://bob:late@host/late"};
    };
    TDataObject object(info, false);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(object.data(MimeUrls), QByteArray("ftp://bob@host/late\r\n") + '\0');
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(droppedSeen);
    info.DropState->Dropped = true; // the description's state is shared with the drag
    object.data(MimeUrls);
    EXPECT_TRUE(droppedSeen);
}

TEST(DataObject, DropIntoAnExistingFolderReachesTheListWithTheReportedEffect)
{
    QTemporaryDir dir;
    TDataObject object(HostDrag(), true);
    QString folder;
    TDropEffect effect = TDropEffect::None;
    int calls = 0;
    object.OnOLEDropped = [&](const QString& f, TDropEffect e) { folder = f, effect = e, ++calls; };

    EXPECT_FALSE(object.DroppedInto(dir.path() + "/missing", 1));
    EXPECT_FALSE(object.DroppedInto("relative", 1));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(object.DropFolder().isEmpty());

    EXPECT_TRUE(object.DroppedInto(dir.path(), 0));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(effect, TDropEffect::Move);
    EXPECT_EQ(object.DropFolder(), dir.path());
    EXPECT_TRUE(object.DroppedInto(dir.path(), 5));
    EXPECT_EQ(effect, TDropEffect::Copy); // unknown bits keep the description's effect

    TDataObject noWindow(HostDrag(), false);
    noWindow.OnOLEDropped = object.OnOLEDropped;
    EXPECT_FALSE(noWindow.DroppedInto(dir.path(), 1));
    EXPECT_EQ(calls, 2);
}

TEST(DataObject, DirectSaveTakesOnlyAnExistingLocalFolderAndAnswersOnce)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub dir");
    const QString sub = dir.path() + "/sub dir";
    struct Case {
        const char* name;
        QByteArray uri;
        bool taken;
    } cases[] = {
        {"file in a folder", QUrl::fromLocalFile(sub + "/DeleteMe.!!!").toEncoded(), true},
        {"localhost", "file://localhost" + QUrl::fromLocalFile(sub + "/x").toEncoded().mid(7), true},
        {"trailing zero bytes", QUrl::fromLocalFile(sub + "/x").toEncoded() + QByteArray(2, '\0'), true},
        {"other host", "file://elsewhere.example" + QUrl::fromLocalFile(sub + "/x").toEncoded().mid(7), false},
        {"missing folder", QUrl::fromLocalFile(dir.path() + "/gone/x").toEncoded(), false},
        {"ftp scheme", "ftp://host/pub/x", false},
        {"relative", "file:sub/x", false},
        {"encoded line break", QUrl::fromLocalFile(sub + "/x").toEncoded() + "%0Aevil", false},
        {"encoded zero byte", QUrl::fromLocalFile(sub).toEncoded() + "%00/x", false},
        {"empty", "", false},
        {"no URI at all", "S", false},
    };
    for (const Case& c : cases) {
        std::optional<QString> folder = DirectSaveFolder(c.uri);
        EXPECT_EQ(folder.has_value(), c.taken) << c.name;
        if (folder && c.taken) {
            EXPECT_EQ(*folder, sub) << c.name;
        }

        TDataObject object(HostDrag(), true);
        int calls = 0;
        object.OnOLEDropped = [&](const QString&, TDropEffect) { ++calls; };
        object.DirectSaveUriReader = [&] { return c.uri; };
        EXPECT_EQ(object.data(MimeDirectSave), c.taken ? DirectSaveSucceeded : DirectSaveFailed) << c.name;
        EXPECT_EQ(object.data(MimeDirectSave), c.taken ? DirectSaveSucceeded : DirectSaveFailed) << c.name;
        EXPECT_EQ(calls, c.taken ? 1 : 0) << c.name;
    }
    // A folder named by ".." steps is taken as it resolves.
    EXPECT_EQ(DirectSaveFolder(QUrl::fromLocalFile(sub + "/../x").toEncoded()), std::optional<QString>(dir.path()));
    // Nothing was created in the folder.
    EXPECT_EQ(QDir(sub).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(DataObject, RemoteItemsKeepTheirDetailsAndAPasswordFreeUrl)
{
    engine::TRemoteEntry entry;
    entry.Attr = engine::RemoteAttrFolder | engine::RemoteAttrLink;
    entry.Size = 5'000'000'000;
    entry.Date = 46000.5;
    TDraggedRemoteItem item = DescribeRemoteItem({"bob", "host", 2121}, "/pub", "big dir", entry);
    EXPECT_EQ(item.URL, "ftp://bob@host:2121/pub/big%20dir");
    EXPECT_EQ(item.Size, 5'000'000'000);
    EXPECT_TRUE(item.IsFolder);
    EXPECT_TRUE(item.IsLink);
    EXPECT_DOUBLE_EQ(item.Date, 46000.5);

    TDropSourceInfo info(TMouseButton::mbRight, {TDropEffect::Copy, TDropEffect::Move});
    info.AddRemoteItem(item);
    EXPECT_TRUE(info.HasData());
    TDataObject object(info, true);
    ASSERT_EQ(object.Info().RemoteItems.size(), 1u);
    EXPECT_EQ(object.Info().RemoteItems[0].Name, "big dir");
    EXPECT_EQ(TDataObject::Own(&object), &object);
    QMimeData foreign;
    EXPECT_EQ(TDataObject::Own(&foreign), nullptr);
}

} // namespace
