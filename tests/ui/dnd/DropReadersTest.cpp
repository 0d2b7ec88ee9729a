// Reading what other programs drop or put on the clipboard, and what this program
// reads back from its own data objects.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QtEndian>

#include "ui/dnd/DataObject.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DragDropInfo.h"
#include "ui/dnd/DropReaders.h"

using namespace ui;

namespace {

const TAllowedEffects kCopyMove{TDropEffect::Copy, TDropEffect::Move};

TEST(DropReaders, UriListSortsLocalFilesFromUrlsAndSkipsWhatCannotBeRead)
{
    const QString longName = QString(300, QLatin1Char('n'));
    QByteArray list = "# a comment\r\n"
                      "file:///home/u/a%20b.txt\r\n"
                      "file://localhost/home/u/c\n"
                      "file:///home/u/"
                      + longName.toUtf8()
                      + "\r\n"
                        "file:///home/u/%C3%BC\r\n"
                        "ftp://host/pub/x\r\n"
                        "file://otherhost/etc/passwd\r\n"
                        "file:///home/u/bad%FFname\r\n"  // not a readable name
                        "ftp://host/x%0D%0ADELE%20y\r\n" // a command smuggled into a URL
                        "file:///home/u/z%00\r\n"
                        "not a uri\r\n"
                        "\r\n";
    TUriListContent content = ReadUriList(list);
    EXPECT_EQ(content.Files,
              (QStringList{"/home/u/a b.txt", "/home/u/c", "/home/u/" + longName, QString::fromUtf8("/home/u/ü")}));
    EXPECT_EQ(content.Files[2].size(), 308); // never shortened
    EXPECT_EQ(content.Urls, QStringList{"ftp://host/pub/x"});
    EXPECT_EQ(content.Skipped, (QStringList{"file://otherhost/etc/passwd", "file:///home/u/bad%FFname",
                                            "ftp://host/x%0D%0ADELE%20y", "file:///home/u/z%00", "not a uri"}));
}

TEST(DropReaders, CutMarkersOfFileManagersGiveThePreferredEffect)
{
    EXPECT_EQ(ReadGnomeCutMarker("cut\nfile:///a"), std::optional<uint32_t>(2));
    EXPECT_EQ(ReadGnomeCutMarker("copy\nfile:///a"), std::optional<uint32_t>(1));
    EXPECT_EQ(ReadGnomeCutMarker("move\nfile:///a"), std::nullopt);
    EXPECT_EQ(ReadGnomeCutMarker(""), std::nullopt);
    EXPECT_EQ(ReadGnomeCopiedFiles("cut\nfile:///a/b\nfile:///c").Files, (QStringList{"/a/b", "/c"}));
    EXPECT_EQ(ReadKdeCutMarker("1"), std::optional<uint32_t>(2));
    EXPECT_EQ(ReadKdeCutMarker("0"), std::nullopt);
    EXPECT_EQ(ReadPreferredEffect(QByteArray("\x05\0\0\0", 4)), std::optional<uint32_t>(5));
    EXPECT_EQ(ReadPreferredEffect(QByteArray("\x05\0\0", 3)), std::nullopt);
}

TEST(DropReaders, LinesAcceptBothLineEndsAndRefuseHiddenBreaks)
{
    QStringList skipped;
    QStringList lines =
        ReadLines(QByteArray("ftp://h/a\r\nftp://h/b\nftp://h/c%0Ad\r\n") + QByteArray("x\0y\r\n", 5) + '\0', &skipped);
    EXPECT_EQ(lines, (QStringList{"ftp://h/a", "ftp://h/b"}));
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped[0], "ftp://h/c%0Ad");
    EXPECT_TRUE(ReadLines(QByteArray(1, '\0')).isEmpty());
}

TEST(DropReaders, ForeignDropIsReadOnceAndLazily)
{
    QMimeData data;
    data.setData(MimeUriList, "file:///tmp/a\r\nftp://bob@host/pub/x\r\nfile:///tmp/b%0A\r\n");
    data.setData(MimeGnomeCopiedFiles, "cut\nfile:///tmp/a\n");
    data.setText("line one\nline two");
    TDragDropInfo info(&data, kCopyMove, QPoint(5, 6));
    EXPECT_EQ(info.DefaultEffect, TDropEffect::Move); // from GNOME's cut marker
    EXPECT_EQ(info.Effect, TDropEffect::Move);
    EXPECT_TRUE(info.AllowedEffects.Contains(TDropEffect::None));
    EXPECT_EQ(info.GetFiles(), QStringList{"/tmp/a"});
    EXPECT_EQ(info.GetURLs(), QStringList{"ftp://bob@host/pub/x"});
    EXPECT_EQ(info.GetText(), (QStringList{"line one", "line two"}));
    EXPECT_EQ(info.Skipped(), QStringList{"file:///tmp/b%0A"}); // logged once, for the files
    EXPECT_TRUE(info.GetSourceId().IsNone());

    data.setData(MimeUriList, "file:///tmp/changed\r\n");
    EXPECT_EQ(info.GetFiles(), QStringList{"/tmp/a"}); // each list is read once
}

TEST(DropReaders, PreferenceComesFromOwnTypeThenGnomeThenKdeThenWhatIsAllowed)
{
    QMimeData own;
    QByteArray five(4, '\0');
    qToLittleEndian<quint32>(5, five.data());
    own.setData(MimePreferredDropEffect, five);
    own.setData(MimeKdeCutSelection, "1");
    EXPECT_EQ(TDragDropInfo(&own, kCopyMove).DefaultEffect, TDropEffect::Copy);

    QMimeData kde;
    kde.setData(MimeKdeCutSelection, "1");
    EXPECT_EQ(TDragDropInfo(&kde, kCopyMove).DefaultEffect, TDropEffect::Move);

    QMimeData plain;
    EXPECT_EQ(TDragDropInfo(&plain, TAllowedEffects{TDropEffect::Move}).DefaultEffect, TDropEffect::Move);
    EXPECT_EQ(TDragDropInfo(nullptr, kCopyMove).DefaultEffect, TDropEffect::Copy);
}

TEST(DropReaders, SetEffectKeepsToWhatIsAllowed)
{
    QMimeData data;
    TDragDropInfo info(&data, TAllowedEffects{TDropEffect::Move});
    ASSERT_EQ(info.Effect, TDropEffect::Move);
    info.SetEffect(TDropEffect::Copy); // not allowed: the default
    EXPECT_EQ(info.Effect, TDropEffect::Move);
    info.SetEffect(TDropEffect::None);
    EXPECT_EQ(info.Effect, TDropEffect::None);
    info.SetEffect(TDropEffect::Link);
    EXPECT_EQ(info.Effect, TDropEffect::Move);
}

TEST(DropReaders, SourceIdIsTrustedOnlyFromThisProcesssOwnDataObject)
{
    TDropSourceInfo source(TMouseButton::mbLeft, kCopyMove);
    source.SourceId = NewSourceId();
    source.GetURLs() << "ftp://bob:pw@host/pub/a";
    TDataObject own(source, true);
    TDragDropInfo fromOwn(&own, kCopyMove);
    EXPECT_EQ(fromOwn.GetSourceId(), source.SourceId);
    EXPECT_EQ(fromOwn.OwnDataObject(), &own);
    EXPECT_EQ(fromOwn.GetURLs(), QStringList{"ftp://bob@host/pub/a"});
    EXPECT_EQ(fromOwn.DefaultEffect, TDropEffect::None); // the host list leaves no preference

    // A copy of the same bytes from another program claims this process's list.
    QMimeData forged;
    forged.setData(MimeDragDropData, own.data(MimeDragDropData));
    EXPECT_TRUE(TDragDropInfo(&forged, kCopyMove).GetSourceId().IsNone());

    // Another process of this program keeps its id: equal numbers there are not ours.
    TSourceId other{source.SourceId.Pid + 1, source.SourceId.Number};
    QMimeData fromOther;
    fromOther.setData(MimeDragDropData, EncodeSourceId(other));
    TSourceId read = TDragDropInfo(&fromOther, kCopyMove).GetSourceId();
    EXPECT_EQ(read, other);
    EXPECT_NE(read, source.SourceId);

    // An old 4-byte id, or anything short, is no id.
    QMimeData shortId;
    shortId.setData(MimeDragDropData, QByteArray("\1\0\0\0", 4));
    EXPECT_TRUE(TDragDropInfo(&shortId, kCopyMove).GetSourceId().IsNone());
}

} // namespace
