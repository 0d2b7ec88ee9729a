// The local pane on a temporary folder: listing, masks, dates, free space, the
// trash, the clipboard, renames and the item menu.
#include "Screenshots.h"

#include "engine/files/FTPUtils.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "ui/model/PaneStatusText.h"
#include "ui/transfer/FileTimes.h"
#include "ui/views/LocalFileOps.h"
#include "ui/views/LocalView.h"
#include "ui/views/PaneStatusBar.h"
#include "ui/views/ShellItemMenu.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QStorageInfo>
#include <QHeaderView>
#include <QTableView>
#include <QAbstractItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <utime.h>

using namespace ui;
using platform::ScriptedMessages;

namespace {

void WriteFile(const QString& Path, const QByteArray& Data)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

QByteArray ReadFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class LocalViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        Root = Temp.path() + "/files";
        WriteFile(Root + "/a.txt", "abc");
        WriteFile(Root + "/b.log", "12345");
        WriteFile(Root + "/README", "no extension");
        QDir().mkpath(Root + "/sub");
        Page.resize(640, 300);
        Pane = new TLocalView(&Page);
        auto* layout = new QVBoxLayout(&Page);
        layout->addWidget(Pane->ListView());
        layout->addWidget(Pane->StatusBar());
        Pane->ListView()->show();
    }

    // Shows Folder and waits until it has been read.
    void Show(const QString& Folder)
    {
        QSignalSpy loaded(Pane, &TLocalView::FolderLoaded);
        ASSERT_TRUE(Pane->ChangeFolder(Folder.toStdString()));
        if (!Pane->Loaded()) {
            ASSERT_TRUE(loaded.wait(30000));
        }
        WaitForRows(Pane->RowCount());
    }

    // The watcher reports changes a little later: waits until the list has Rows rows.
    void WaitForRows(int Rows)
    {
        (void)QTest::qWaitFor([&] { return Pane->RowCount() == Rows; }, 30000);
        ASSERT_EQ(Pane->RowCount(), Rows);
    }

    // True once the status bar's totals are those of the rows shown.
    bool TotalsShown()
    {
        const auto shown = [&] {
            int64_t bytes = 0;
            for (int r = 0; r < Pane->RowCount(); ++r)
                bytes += Pane->GetItemSize(r);
            return EntriesPanelText(Pane->RowCount(), bytes, Pane->Options().ShowStatusSizeInBytes);
        };
        return QTest::qWaitFor([&] { return Pane->StatusBar()->PanelText(1).toStdString() == shown(); }, 10000);
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int r = 0; r < Pane->RowCount(); ++r)
            names.push_back(Pane->GetItemName(r));
        std::sort(names.begin(), names.end());
        return names;
    }

    void Select(std::initializer_list<const char*> Names_)
    {
        Pane->ListView()->clearSelection();
        for (const char* n : Names_) {
            const TPaneItem r = Pane->FindItem(n);
            ASSERT_GE(r, 0) << n;
            Pane->SelectItem(r);
            Pane->ListView()->selectionModel()->setCurrentIndex(Pane->ListView()->model()->index(r, 0),
                                                                QItemSelectionModel::NoUpdate);
        }
    }

    QTemporaryDir Temp;
    QString Root;
    QWidget Page;
    TLocalView* Pane = nullptr;
};

TEST_F(LocalViewTest, ListsTheFolderWithSizesAndKinds)
{
    Show(Root);
    EXPECT_EQ(Pane->GetFolder(), Root.toStdString() + "/");
    EXPECT_EQ(Names(), (std::vector<std::string>{"README", "a.txt", "b.log", "sub"}));
    const TPaneItem a = Pane->FindItem("a.txt");
    TPaneItem sub = Pane->FindItem("sub");
    EXPECT_EQ(Pane->GetItemPath(a), (Root + "/a.txt").toStdString());
    EXPECT_EQ(Pane->GetItemSize(a), 3);
    EXPECT_FALSE(Pane->IsFolder(a));
    EXPECT_TRUE(Pane->IsFolder(sub));
    EXPECT_EQ(Pane->GetItemSize(sub), 0);
    EXPECT_EQ(Pane->TotalBytes(), 3 + 5 + 12);
    Select({"a.txt"});
    EXPECT_EQ(Pane->SelectedBytes(), 3);
    // The model sorts a moment after the rows arrive; the picture shows the sorted list.
    QSignalSpy(Pane->ListView()->model(), &QAbstractItemModel::layoutChanged).wait(300);
    SaveScreenshot(Page, QStringLiteral("local_pane"));
    EXPECT_EQ(Pane->GetItemName(Pane->SelectedItems().front()), "a.txt"); // the selection follows the sort
    // Rows that do not exist read as nothing.
    EXPECT_EQ(Pane->GetItemPath(99), "");
    EXPECT_FALSE(Pane->IsFolder(-1));
    EXPECT_EQ(Pane->GetItemSize(99), 0);
    // A file opens with the desktop's program (and the user hears when none could);
    // a folder is entered.
    {
        std::vector<std::string> opened;
        bool opens = true;
        const TShellOpener previous = SetShellOpener([&](const std::string& Path) {
            opened.push_back(Path);
            return opens;
        });
        EXPECT_TRUE(Pane->OpenItem(Pane->FindItem("a.txt")));
        EXPECT_EQ(opened, std::vector<std::string>{(Root + "/a.txt").toStdString()});
        opens = false;
        platform::ScriptedMessages answers;
        EXPECT_FALSE(Pane->OpenItem(Pane->FindItem("a.txt")));
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_NE(answers.Asked()[0].text.find("a.txt"), std::string::npos);
        SetShellOpener(previous);
    }
    sub = Pane->FindItem("sub");
    EXPECT_EQ(Pane->GetFolder(), Root.toStdString() + "/");
    ASSERT_TRUE(Pane->OpenItem(sub));
    EXPECT_EQ(Pane->GetFolder(), Root.toStdString() + "/sub/");
    ASSERT_TRUE(Pane->UpLevel());
    EXPECT_EQ(Pane->GetFolder(), Root.toStdString() + "/");
}

// In a pane of the usual size, a longish name and a date fit their first column
// widths, and the selection's text fits its panel whole (no tool tip needed).
TEST_F(LocalViewTest, LongNamesDatesAndTheSelectionShowWhole)
{
    const QString longName = QStringLiteral("big300M-backup.iso");
    WriteFile(Root + "/" + longName, "0123456789");
    Page.show();
    Show(Root);
    auto* list = static_cast<QTableView*>(Pane->ListView());
    // At least what the list itself sizes the column to for its widest cell.
    for (int column : {0, 3}) {
        const int first = list->horizontalHeader()->sectionSize(column);
        list->resizeColumnToContents(column);
        EXPECT_GE(first, list->horizontalHeader()->sectionSize(column)) << column;
        list->horizontalHeader()->resizeSection(column, first);
    }
    Select({"a.txt", longName.toUtf8().constData()});
    TStatusPanel* panel = Pane->StatusBar()->Panel(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Text().contains("Selected"); }, 10000));
    const auto whole = [&] {
        return panel->width() - panel->contentsMargins().left() - panel->contentsMargins().right()
               >= panel->fontMetrics().horizontalAdvance(panel->Text());
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 10000)) << panel->Text().toStdString() << " in " << panel->width() << " px";
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->toolTip().isEmpty(); }, 10000))
        << panel->toolTip().toStdString() << " in " << panel->width() << " px";
    SaveScreenshot(Page, QStringLiteral("local_pane_long_name_selected"));
}

TEST_F(LocalViewTest, ChangeFolderTakesTheFolderPartOfThePath)
{
    struct Case {
        QString Path;
        std::string Folder; // empty: refused
    } cases[] = {
        {Root, Root.toStdString() + "/"},
        {Root + "/", Root.toStdString() + "/"},
        {Root + "/sub", Root.toStdString() + "/sub/"},
        {"/", "/"},
        {Root + "/missing", ""},
        {Root + "/a.txt", ""}, // a file is no folder
        {"", ""},
    };
    for (const Case& c : cases) {
        TLocalView pane(&Page);
        const bool changed = pane.ChangeFolder(c.Path.toStdString());
        EXPECT_EQ(changed, !c.Folder.empty()) << c.Path.toStdString();
        if (changed) {
            EXPECT_EQ(pane.GetFolder(), c.Folder) << c.Path.toStdString();
        }
    }
    TLocalView root(&Page);
    ASSERT_TRUE(root.ChangeFolder("/"));
    EXPECT_FALSE(root.UpLevel());
}

// The status bar counts the rows each mask shows (the model filters a moment after
// the mask is set).
TEST_F(LocalViewTest, MaskFiltersFilesButNeverFolders)
{
    Show(Root);
    EXPECT_TRUE(TotalsShown());
    Pane->SetMask("*.txt");
    WaitForRows(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "sub"}));
    EXPECT_EQ(Pane->GetMask(), "*.txt");
    EXPECT_TRUE(TotalsShown()) << Pane->StatusBar()->PanelText(1).toStdString();
    // Several masks, and letter case is not significant.
    Pane->SetMask("*.TXT;*.log");
    WaitForRows(3);
    EXPECT_TRUE(TotalsShown()) << Pane->StatusBar()->PanelText(1).toStdString();
    SaveScreenshot(Page, QStringLiteral("local_pane_mask"));
    // "*.*" means every file, also files without a dot.
    Pane->SetMask("*.*");
    WaitForRows(4);
    EXPECT_TRUE(TotalsShown()) << Pane->StatusBar()->PanelText(1).toStdString();
    Pane->SetMask("");
    WaitForRows(4);
    EXPECT_EQ(Pane->GetMask(), "*.*");
    EXPECT_EQ(Pane->StatusBar()->PanelText(0).toStdString(), "*.*");
}

// A file a transfer writes shows at once when it went into the listed folder,
// however that folder was spelt, and not when it went elsewhere; after the pane
// has moved on, the folder it lists now is the one that counts.
TEST_F(LocalViewTest, FilesWrittenIntoTheListedFolderShowAtOnce)
{
    Show(Root);
    const std::string root = Root.toStdString();
    WriteFile(Root + "/new.bin", "new");
    Pane->FileAdded(nullptr, root + "/./", "new.bin", 0, 3, 45000);
    EXPECT_GE(Pane->FindItem("new.bin"), 0);
    WriteFile(Root + "/sub/x.bin", "x");
    Pane->FileAdded(nullptr, root + "/sub/", "x.bin", 0, 1, 45000);
    EXPECT_EQ(Pane->FindItem("x.bin"), -1);

    Show(Root + "/sub");
    WriteFile(Root + "/sub/y.bin", "y");
    Pane->FileAdded(nullptr, root + "/sub/", "y.bin", 0, 1, 45000);
    EXPECT_GE(Pane->FindItem("y.bin"), 0);
    WriteFile(Root + "/z.bin", "z");
    Pane->FileAdded(nullptr, root + "/", "z.bin", 0, 1, 45000);
    EXPECT_EQ(Pane->FindItem("z.bin"), -1);
}

// Files a transfer writes one after another join the list together: none shows
// before its batch, all show after it, sorted, and the selection stays on the items
// it was on. The last files of a run (their queue has nothing more waiting) show
// as they come, and so does a file asked for by name.
TEST_F(LocalViewTest, ArrivingFilesJoinTheListInBatches)
{
    Show(Root);
    Select({"b.log"});
    const std::string root = Root.toStdString();
    std::vector<std::string> expected = Names();
    QStringList arrived;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(39 - i, 2, 10, QLatin1Char('0'));
        WriteFile(Root + "/" + name, "x");
        arrived.push_back(name);
        expected.push_back(name.toStdString());
    }
    QSignalSpy inserted(Pane->ListView()->model(), &QAbstractItemModel::rowsInserted);
    for (const QString& name : arrived)
        Pane->FileAdded(nullptr, root + "/", name.toStdString(), 0, 1, 45000);
    EXPECT_EQ(Pane->RowCount(), 4);
    EXPECT_EQ(inserted.count(), 0);
    WaitForRows(44);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    // In name order once the model has sorted them (the folder first).
    const auto rowOrder = [&] {
        std::vector<std::string> rows;
        for (int r = 0; r < Pane->RowCount(); ++r)
            rows.push_back(Pane->GetItemName(r));
        return rows;
    };
    (void)QTest::qWaitFor([&] { return rowOrder().back() == "README"; }, 30000);
    const std::vector<std::string> rows = rowOrder();
    EXPECT_EQ(rows.front(), "sub");
    EXPECT_TRUE(std::is_sorted(rows.begin() + 1, rows.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    }));
    const std::vector<TPaneItem> selected = Pane->SelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(Pane->GetItemName(selected.front()), "b.log");

    // Asked for by name: listed first.
    WriteFile(Root + "/asked.bin", "x");
    Pane->FileAdded(nullptr, root + "/", "asked.bin", 0, 1, 45000);
    EXPECT_GE(Pane->FindItem("asked.bin"), 0);

    // The last file of a run: at once.
    engine::TTransferItems queue;
    engine::TTransferItem last;
    last.Owner = &queue;
    WriteFile(Root + "/last.bin", "x");
    Pane->FileAdded(&last, root + "/", "last.bin", 0, 1, 45000);
    last.Owner = nullptr;
    EXPECT_EQ(Pane->RowCount(), 46);
}

TEST_F(LocalViewTest, MaskMatchesTheNamesTheHostPaneMatches)
{
    for (const char* name : {"notes.v2.txt", "backup.tar.gz", "photo[1].jpg", "photo1.jpg", "x.TXT.bak"})
        WriteFile(Root + "/" + name, "x");
    Show(Root);
    std::vector<std::string> files;
    for (const std::string& name : Names())
        if (name != "sub")
            files.push_back(name);
    // Each mask shows, besides the folder, exactly the files the host pane's matcher takes.
    for (const char* mask : {"*.txt", "*.gz", "*.TXT*", "photo[1].*", "photo?.jpg", "*.*", "b*.*.gz", "*.txt; *.log"}) {
        std::vector<std::string> masks;
        for (const QString& m : QString::fromLatin1(mask).split(';'))
            masks.push_back(m.trimmed().toStdString());
        std::vector<std::string> expected{"sub"};
        for (const std::string& name : files)
            if (MatchesMaskList(name, masks))
                expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        Pane->SetMask(mask);
        // The model filters again a little later; the count alone may already be right.
        (void)QTest::qWaitFor([&] { return Names() == expected; }, 5000);
        EXPECT_EQ(Names(), expected) << mask;
    }
}

TEST_F(LocalViewTest, DatesKeepMinutesAndDropSeconds)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 37, 59, 900));
    struct utimbuf times {};
    times.actime = times.modtime = when.toSecsSinceEpoch();
    ASSERT_EQ(utime(QFile::encodeName(Root + "/a.txt").constData(), &times), 0);
    Show(Root);
    const double date = Pane->GetItemDate(Pane->FindItem("a.txt"));
    EXPECT_EQ(UnixFromDateTime(date), QDateTime(QDate(2024, 3, 5), QTime(14, 37)).toSecsSinceEpoch());
}

TEST_F(LocalViewTest, StatusShowsFreeSpaceOfTheFolder)
{
    Show(Root);
    const std::string text = Pane->StatusBar()->PanelText(3).toStdString();
    EXPECT_NE(text.find(" Bytes Free"), std::string::npos) << text;
    std::string digits;
    for (char c : text.substr(0, text.find(' ')))
        if (c != ',')
            digits += c;
    // The free space moves a little while other programs write; the figure is the volume's.
    const int64_t free = QStorageInfo(Root).bytesAvailable();
    EXPECT_NEAR(static_cast<double>(std::stoll(digits)), static_cast<double>(free), 64.0 * 1024 * 1024);
    // A folder whose volume cannot be asked shows nothing rather than a made-up figure.
    EXPECT_EQ(TLocalView::FreeSpaceText(""), "");
    EXPECT_EQ(TLocalView::FreeSpaceText("/no/such/folder/"), "");
}

// A download fills the disk of the shown folder and fails there: the pane is told of
// the part it left, and the free space shown is the disk's now, not the figure read
// when the folder was first listed.
TEST_F(LocalViewTest, FreeSpaceFollowsAFileATransferLeft)
{
    const QString small = Temp.path() + "/small";
    QDir().mkpath(small);
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no file system could be mounted: " << std::strerror(errno);
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(small)};
    Show(small);
    const std::string before = Pane->StatusBar()->PanelText(3).toStdString();
    EXPECT_EQ(before, TLocalView::FreeSpaceText(small.toStdString() + "/"));
    // Small files of the run arrive first (the pane stops watching the folder meanwhile).
    WriteFile(small + "/first.txt", "arrived");
    Pane->FileAdded(nullptr, small.toStdString() + "/", "first.txt", 0, 7, 0);
    {
        // The file shows as soon as it is made; it grows until the disk is full.
        QFile part(small + "/big.bin");
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        WaitForRows(2);
        const QByteArray block(4096, 'b');
        while (part.write(block) == block.size() && part.flush()) {
        }
    }
    Pane->FileChanged(nullptr, small.toStdString() + "/", "big.bin");
    const std::string full = TLocalView::FreeSpaceText(small.toStdString() + "/");
    ASSERT_EQ(full, "0 Bytes Free");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane->StatusBar()->PanelText(3).toStdString() == full; }, 10000))
        << Pane->StatusBar()->PanelText(3).toStdString() << ", first " << before;
}

TEST_F(LocalViewTest, DeleteMovesToTheTrashAfterConfirmation)
{
    const QString dataHome = Temp.path() + "/data";
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    QDir().mkpath(dataHome);
    Show(Root);
    std::vector<std::string> reported;
    Pane->OnFileChanging = [&](TCustomView*, const std::string& Path) { reported.push_back(Path); };
    Select({"a.txt", "b.log", "sub"});
    {
        ScriptedMessages answers({platform::mrNo});
        EXPECT_FALSE(Pane->DeleteSelected(true));
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_NE(answers.Asked()[0].text.find("3 items"), std::string::npos);
    }
    EXPECT_TRUE(QFile::exists(Root + "/a.txt"));
    reported.clear();
    {
        ScriptedMessages answers({platform::mrYes});
        EXPECT_TRUE(Pane->DeleteSelected(true));
    }
    // Files are reported before they go (in list order); folders are not.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::string>{(Root + "/a.txt").toStdString(), (Root + "/b.log").toStdString()}));
    EXPECT_FALSE(QFile::exists(Root + "/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(Root + "/sub"));
    EXPECT_EQ(ReadFile(dataHome + "/Trash/files/a.txt"), "abc");
    EXPECT_TRUE(QFileInfo(dataHome + "/Trash/files/sub").isDir());
    EXPECT_TRUE(QFile::exists(dataHome + "/Trash/info/b.log.trashinfo"));
    WaitForRows(1);
    qputenv("XDG_DATA_HOME", before);
}

// A user whose data folder does not exist yet (a fresh account, a bare container).
TEST_F(LocalViewTest, TrashFoldersAreMadeWhenTheDataFolderIsMissing)
{
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME"), homeBefore = qgetenv("HOME");
    const QString home = Temp.path() + "/home", work = Temp.path() + "/work";
    QDir().mkpath(home);
    QDir().mkpath(work);
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", home.toLocal8Bit());
    const QString cwdBefore = QDir::currentPath();
    QDir::setCurrent(work);
    Show(Root);
    Select({"a.txt"});
    {
        ScriptedMessages answers({platform::mrYes});
        EXPECT_TRUE(Pane->DeleteSelected(true));
        EXPECT_EQ(answers.Asked().size(), 1u); // the question only
    }
    EXPECT_FALSE(QFile::exists(Root + "/a.txt"));
    EXPECT_EQ(ReadFile(home + "/.local/share/Trash/files/a.txt"), "abc");
    EXPECT_TRUE(QFile::exists(home + "/.local/share/Trash/info/a.txt.trashinfo"));
    // Nothing went into the current folder.
    EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // A trash that cannot be made: the file stays, and the user is told why.
    const QString blocker = Temp.path() + "/a-file";
    WriteFile(blocker, "in the way");
    qputenv("XDG_DATA_HOME", (blocker + "/share").toLocal8Bit());
    Select({"b.log"});
    {
        ScriptedMessages answers({platform::mrYes});
        EXPECT_FALSE(Pane->DeleteSelected(true));
        ASSERT_EQ(answers.Asked().size(), 2u);
        const std::string said = answers.Asked()[1].text;
        EXPECT_NE(said.find((Root + "/b.log").toStdString()), std::string::npos) << said;
        EXPECT_NE(said.find("could not be made"), std::string::npos) << said;
    }
    EXPECT_EQ(ReadFile(Root + "/b.log"), "12345");
    QDir::setCurrent(cwdBefore);
    qputenv("HOME", homeBefore);
    if (dataBefore.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataBefore);
}

TEST(LocalClipboardData, CarriesTheCutMarkersBothDesktopsRead)
{
    std::unique_ptr<QMimeData> cut(LocalFilesMimeData({"/tmp/x y.txt", "/tmp/z"}, true));
    EXPECT_EQ(cut->data("x-special/gnome-copied-files"), "cut\nfile:///tmp/x%20y.txt\nfile:///tmp/z");
    EXPECT_EQ(cut->data("application/x-kde-cutselection"), "1");
    EXPECT_EQ(cut->urls().size(), 2);

    struct Case {
        const char* Gnome; // nullptr: not offered
        const char* Kde;
        bool UriList;
        QStringList Paths;
        bool Cut;
    } cases[] = {
        {"copy\nfile:///tmp/a", nullptr, false, {"/tmp/a"}, false},
        {"cut\nfile:///tmp/a", nullptr, false, {"/tmp/a"}, true},
        {nullptr, "1", true, {"/tmp/a"}, true},
        {nullptr, nullptr, true, {"/tmp/a"}, false},
        {nullptr, nullptr, false, {}, false},
    };
    for (const Case& c : cases) {
        QMimeData data;
        if (c.UriList)
            data.setUrls({QUrl("file:///tmp/a"), QUrl("https://example.org/not-local")});
        if (c.Gnome)
            data.setData("x-special/gnome-copied-files", c.Gnome);
        if (c.Kde)
            data.setData("application/x-kde-cutselection", c.Kde);
        const TClipboardFiles files = ReadClipboardFiles(&data);
        EXPECT_EQ(files.Paths, c.Paths) << (c.Gnome ? c.Gnome : "-");
        EXPECT_EQ(files.Cut, c.Cut) << (c.Gnome ? c.Gnome : "-");
    }
}

TEST_F(LocalViewTest, PasteAsksBeforeReplacingAndMovesCutFiles)
{
    const QString other = Temp.path() + "/other";
    WriteFile(other + "/a.txt", "old contents");
    WriteFile(other + "/keep/inner.txt", "inner");
    Show(Root);
    Select({"a.txt", "b.log"});
    Pane->CopyToClipboard();
    TLocalView target(&Page);
    ASSERT_TRUE(target.ChangeFolder(other.toStdString()));
    {
        // No keeps the file that was there; the other file is copied.
        ScriptedMessages answers({platform::mrNo});
        target.PasteFromClipboard();
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].kind, platform::MessageRequest::Kind::Dialog);
    }
    EXPECT_EQ(ReadFile(other + "/a.txt"), "old contents");
    EXPECT_EQ(ReadFile(other + "/b.log"), "12345");
    {
        ScriptedMessages answers({platform::mrYesToAll});
        target.PasteFromClipboard();
        EXPECT_EQ(answers.Asked().size(), 1u); // "Yes to All" answers the second file too
    }
    EXPECT_EQ(ReadFile(other + "/a.txt"), "abc");
    EXPECT_EQ(ReadFile(Root + "/a.txt"), "abc");
    EXPECT_TRUE(QDir(other).entryList({".*.part"}, QDir::Hidden | QDir::Files).isEmpty());

    // Cut and paste moves, folders with their contents, and empties the clipboard.
    Select({"sub"});
    WriteFile(Root + "/sub/deep/x.bin", QByteArray(70000, 'x'));
    Pane->CutToClipboard();
    target.PasteFromClipboard();
    EXPECT_FALSE(QFileInfo::exists(Root + "/sub"));
    EXPECT_EQ(ReadFile(other + "/sub/deep/x.bin").size(), 70000);
    EXPECT_TRUE(ReadClipboardFiles(QGuiApplication::clipboard()->mimeData()).Paths.isEmpty());
}

TEST_F(LocalViewTest, DroppedFilesGoIntoTheFolderUnderThem)
{
    const QString outside = Temp.path() + "/outside";
    WriteFile(outside + "/dropped.txt", "from a file manager");
    WriteFile(outside + "/moved.txt", "moved");
    Show(Root);
    QAbstractItemModel* model = Pane->ListView()->model();
    std::unique_ptr<QMimeData> copy(LocalFilesMimeData({outside + "/dropped.txt"}, false));
    const QModelIndex sub = model->index(Pane->FindItem("sub"), 0);
    const QModelIndex file = model->index(Pane->FindItem("a.txt"), 0);
    EXPECT_TRUE(model->flags(sub) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(model->flags(file) & Qt::ItemIsDropEnabled);
    // Onto a folder row: into that folder.
    model->dropMimeData(copy.get(), Qt::CopyAction, -1, -1, sub);
    EXPECT_EQ(ReadFile(Root + "/sub/dropped.txt"), "from a file manager");
    EXPECT_TRUE(QFile::exists(outside + "/dropped.txt"));
    // Onto the list between rows: into the shown folder; a move takes the file away.
    std::unique_ptr<QMimeData> move(LocalFilesMimeData({outside + "/moved.txt"}, false));
    model->dropMimeData(move.get(), Qt::MoveAction, 0, 0, {});
    EXPECT_EQ(ReadFile(Root + "/moved.txt"), "moved");
    EXPECT_FALSE(QFile::exists(outside + "/moved.txt"));
    // A drop of what is not a local file is refused.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/x")});
    EXPECT_FALSE(model->canDropMimeData(&web, Qt::CopyAction, -1, -1, {}));
    // Rows drag out as file addresses.
    std::unique_ptr<QMimeData> dragged(model->mimeData({file}));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->urls(), QList<QUrl>{QUrl::fromLocalFile(Root + "/a.txt")});
}

TEST(LocalPaste, EdgeCasesNeverLoseAFile)
{
    QTemporaryDir temp;
    const QString dir = temp.path();
    WriteFile(dir + "/f.txt", "one");
    WriteFile(dir + "/folder/g.txt", "two");
    // Onto itself: a copy beside it.
    TPasteResult r = PasteFiles({dir + "/f.txt"}, dir, false, {});
    EXPECT_EQ(r.Done, 1);
    EXPECT_EQ(ReadFile(dir + "/f.txt (copy)"), "one");
    r = PasteFiles({dir + "/f.txt"}, dir, false, {});
    EXPECT_EQ(ReadFile(dir + "/f.txt (copy 2)"), "one");
    // A folder never goes into itself.
    r = PasteFiles({dir + "/folder"}, dir + "/folder", false, {});
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir + "/folder/folder"));
    // A file in the way of a folder, and Cancel stops the rest.
    WriteFile(dir + "/dest/folder", "a file");
    WriteFile(dir + "/dest/f.txt", "kept");
    r = PasteFiles({dir + "/folder", dir + "/f.txt"}, dir + "/dest", true,
                   [](const QFileInfo&, const QFileInfo&) { return TConflictAnswer::Cancel; });
    EXPECT_EQ(r.Errors.size(), 1);
    EXPECT_EQ(r.Done, 0);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(ReadFile(dir + "/dest/f.txt"), "kept");
    EXPECT_EQ(ReadFile(dir + "/f.txt"), "one"); // not moved away
    EXPECT_EQ(ReadFile(dir + "/folder/g.txt"), "two");
}

TEST(LocalPaste, LeavesAnotherProgramsPartFileAlone)
{
    QTemporaryDir temp;
    const QString dir = temp.path();
    WriteFile(dir + "/src/a.txt", "new");
    WriteFile(dir + "/src/big.bin", QByteArray(200000, 'b'));
    WriteFile(dir + "/dest/a.txt", "old");
    // Files of the same names as the copy's old scratch name, held by someone else.
    WriteFile(dir + "/dest/.a.txt.part", "a download in progress");
    WriteFile(dir + "/dest/.big.bin.part", "another");
    QFile::setPermissions(dir + "/src/big.bin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const bool move : {false, true}) {
        const TPasteResult r = PasteFiles({dir + "/src/a.txt", dir + "/src/big.bin"}, dir + "/dest", move,
                                          [](const QFileInfo&, const QFileInfo&) { return TConflictAnswer::Replace; });
        EXPECT_EQ(r.Done, 2) << move;
        EXPECT_TRUE(r.Errors.isEmpty()) << move;
    }
    EXPECT_EQ(ReadFile(dir + "/dest/a.txt"), "new");
    EXPECT_EQ(ReadFile(dir + "/dest/big.bin"), QByteArray(200000, 'b'));
    EXPECT_TRUE(QFileInfo(dir + "/dest/big.bin").permissions() & QFile::ExeOwner);
    EXPECT_EQ(ReadFile(dir + "/dest/.a.txt.part"), "a download in progress");
    EXPECT_EQ(ReadFile(dir + "/dest/.big.bin.part"), "another");
    // No copy of ours is left beside them.
    EXPECT_EQ(QDir(dir + "/dest").entryList({".*.part"}, QDir::Hidden | QDir::Files),
              (QStringList{".a.txt.part", ".big.bin.part"}));
}

TEST_F(LocalViewTest, RenameInPlaceRefusesExistingAndBadNames)
{
    Show(Root);
    std::vector<std::string> reported;
    Pane->OnFileChanging = [&](TCustomView*, const std::string& Path) { reported.push_back(Path); };
    QAbstractItemModel* model = Pane->ListView()->model();
    const int a = Pane->FindItem("a.txt");
    {
        ScriptedMessages answers;
        EXPECT_FALSE(model->setData(model->index(a, 0), "b.log"));
        EXPECT_FALSE(model->setData(model->index(a, 0), "x/y"));
        EXPECT_EQ(answers.Asked().size(), 2u);
    }
    EXPECT_EQ(ReadFile(Root + "/b.log"), "12345");
    EXPECT_TRUE(model->setData(model->index(a, 0), "c.txt"));
    EXPECT_EQ(ReadFile(Root + "/c.txt"), "abc");
    EXPECT_EQ(reported.front(), (Root + "/a.txt").toStdString());
}

TEST_F(LocalViewTest, CreateFolderMakesAFreshName)
{
    Show(Root);
    EXPECT_TRUE(Pane->CreateFolder("", false));
    EXPECT_TRUE(Pane->CreateFolder("", false));
    EXPECT_TRUE(QFileInfo(Root + "/New Folder").isDir());
    EXPECT_TRUE(QFileInfo(Root + "/New Folder (2)").isDir());
}

TEST_F(LocalViewTest, ItemMenuOpensPastesAndShowsProperties)
{
    Show(Root);
    std::vector<std::string> opened;
    TShellOpener previousOpener = SetShellOpener([&](const std::string& Path) {
        opened.push_back(Path);
        return true;
    });
    QStringList asked;
    TPropertiesService previousService = SetPropertiesService([&](const QStringList& Paths) {
        asked = Paths;
        return false; // no file manager: our own dialog
    });
    QGuiApplication::clipboard()->clear();
    Select({"a.txt"});
    std::unique_ptr<QMenu> menu(Pane->CreateItemMenu(nullptr));
    auto action = [&](const char* name) { return menu->findChild<QAction*>(name); };
    for (const char* name : {"miOpen", "miCut", "miCopy", "miPaste", "miDelete", "miRename", "miProperties"})
        ASSERT_NE(action(name), nullptr) << name;
    EXPECT_FALSE(action("miPaste")->isEnabled());
    action("miOpen")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{(Root + "/a.txt").toStdString()}));
    {
        QString dialogName, sizeText;
        QStringList unclear;
        platform::MessageAnswerer previous = platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
            dialogName = r.dialog ? r.dialog->objectName() : QString();
            if (auto* size = r.dialog ? r.dialog->findChild<QLabel*>("lblSize") : nullptr)
                sizeText = size->text();
            if (r.dialog) {
                // As it opens: every control a screen reader reaches has its own name.
                r.dialog->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(r.dialog));
                unclear = UnclearAccessibleNames(*r.dialog);
                r.dialog->hide();
            }
            return int(platform::mrCancel);
        });
        action("miProperties")->trigger();
        platform::SetMessageAnswerer(previous);
        EXPECT_EQ(dialogName, "LocalProperties");
        EXPECT_EQ(sizeText, "3 Bytes");
        EXPECT_EQ(unclear.join(u'\n').toStdString(), "");
    }
    EXPECT_EQ(asked, QStringList{Root + "/a.txt"});
    action("miCopy")->trigger();
    std::unique_ptr<QMenu> again(Pane->CreateItemMenu(nullptr));
    EXPECT_TRUE(again->findChild<QAction*>("miPaste")->isEnabled());

    EXPECT_FALSE(ShellOpenDefault((Root + "/missing/x.txt").toStdString()));
    EXPECT_TRUE(HasWildcards("*.txt"));
    EXPECT_FALSE(HasWildcards("a.txt"));
    SetShellOpener(previousOpener);
    SetPropertiesService(previousService);
}

} // namespace
