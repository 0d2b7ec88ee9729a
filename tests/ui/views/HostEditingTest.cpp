// The host pane's commands that change the server (delete, new folder, rename) and
// its drag-and-drop side, over a scripted connection: synthetic drag events on the
// host list, the clipboard in process, the right-button rule.
#include "FakeHostConnection.h"
#include "FakeLocalPane.h"

#include "platform/dialogs/MessageDialogs.h"
#include "ui/dnd/Clipboard.h"
#include "ui/dnd/DataObject.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostListView.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

using namespace ui;
using engine::RemoteAttrFolder;
using engine::RemoteAttrLink;

namespace {

using Cmds = std::vector<std::string>;

// Each test gets a page holding a line edit and a host pane logged into the fake server, already
// standing in /pub with its rows listed and no commands recorded.
class HostEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new QWidget;
        page->resize(640, 360);
        new QVBoxLayout(page);
        edit = new QLineEdit(page);
        page->layout()->addWidget(edit);
        // The pane takes ownership below; fake keeps a raw pointer so tests can edit the folder
        // table and read the commands.
        auto fakeOwned = std::make_unique<TFakeHostConnection>();
        fake = fakeOwned.get();
        // Keys are in the server's form with no closing slash, matching how the fake strips one
        // before looking a CWD up.
        fake->Folders["/"] = {{"pub", RemoteAttrFolder}};
        // Sorted rows of /pub: tree, uplink (a link taken for a folder), a.txt, b.doc.
        fake->Folders["/pub"] = {{"a.txt", 0, 100},
                                 {"b.doc", 0, 2000},
                                 {"tree", RemoteAttrFolder},
                                 {"uplink -> ..", RemoteAttrFolder | RemoteAttrLink}};
        // loop points back at tree, so a recursive delete that entered links would never end.
        fake->Folders["/pub/tree"] = {
            {"f.txt", 0, 1}, {"empty", RemoteAttrFolder}, {"loop -> ../tree", RemoteAttrFolder | RemoteAttrLink}};
        fake->Folders["/pub/tree/empty"] = {};
        // What a server shows through the link: the walk must never get here.
        fake->Folders["/pub/uplink"] = {{"precious.txt", 0, 1}};
        pane = new THostView(page, std::move(fakeOwned));
        pane->SetOptions(&options);
        page->show();
        pane->ListView()->show();
        // Connect only posts the log-in and folder replies; Settle runs them so the listing of
        // /pub exists, and clearing the commands leaves each test only its own.
        pane->Connect("127.0.0.1", 21, "anonymous", "me@", "", "/pub", "");
        TFakeHostConnection::Settle();
        fake->Commands.clear();
    }
    void TearDown() override
    {
        // partnerPage stays null unless MakePartner ran, and deleting null does nothing.
        delete partnerPage;
        delete page;
    }

    // Makes the fake local pane the destination of every transfer the host pane starts; tests that
    // skip this have no partner at all.
    TFakeLocalPane* MakePartner()
    {
        partnerPage = new QWidget;
        partnerPage->resize(300, 300);
        new QVBoxLayout(partnerPage);
        auto* partner = new TFakeLocalPane(partnerPage);
        // The constructor parents only its list view; parenting the pane itself to partnerPage
        // lets TearDown delete it.
        partner->setParent(partnerPage);
        pane->OnTransfer = [partner](TCustomView*, TCustomView*& dest) { dest = partner; };
        return partner;
    }
    std::vector<std::string> TakeCommands()
    {
        // Settling first includes the commands that posted replies go on to trigger, such as the
        // CWD, PWD and LIST after a change.
        TFakeHostConnection::Settle();
        auto c = fake->Commands;
        fake->Commands.clear();
        return c;
    }
    // Rows follow the pane's sort, not the table's order; -1 when the name is not shown.
    int RowOf(const std::string& name) const
    {
        for (int r = 0; r < pane->RowCount(); ++r)
            if (pane->GetItemName(r) == name)
                return r;
        return -1;
    }
    void Select(std::initializer_list<const char*> names)
    {
        // Cleared first, so the names given replace any earlier selection instead of adding to it.
        pane->ListView()->clearSelection();
        for (const char* n : names)
            pane->SelectItem(RowOf(n));
    }
    THostListView* List() const { return pane->HostList(); }
    QPoint RowPoint(const std::string& name) const
    {
        return List()->visualRect(pane->Model().index(RowOf(name), 0)).center();
    }
    // A point 5 pixels above the viewport's bottom, meant to fall below the few rows of /pub.
    QPoint EmptyPoint() const { return QPoint(20, List()->viewport()->height() - 5); }

    // A drag of the pane's own selection, as its drags and copies describe it.
    TDataObject* OwnDragData()
    {
        // OLEDropSource fills info with the selection's URLs and the list's source id, so the data
        // looks like a drag out of this list.
        TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy, TDropEffect::Move});
        pane->OLEDropSource(info);
        return new TDataObject(info, false);
    }
    // Enter at From, then drop at To, with the given modifiers.
    Qt::DropAction DragAndDrop(QMimeData* data, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {},
                               Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        // The three events go straight to the viewport with no real drag loop; returning
        // IgnoreAction for a refused drop lets a test tell a refusal from a copy.
        QWidget* vp = List()->viewport();
        QDragEnterEvent enter(from, actions, data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(vp, &enter);
        QDragMoveEvent move(to, actions, data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(vp, &move);
        QDropEvent drop(QPointF(to), actions, data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(vp, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // SetUp passes its address to the pane, so it lives exactly as long as the fixture.
    TOptions options;
    QWidget* page = nullptr;
    QWidget* partnerPage = nullptr;
    QLineEdit* edit = nullptr;
    THostView* pane = nullptr;
    TFakeHostConnection* fake = nullptr;
};

// ---- commands ---------------------------------------------------------------------

TEST_F(HostEditingTest, RecursiveDeleteOrderAndLinksDeletedAsLinks)
{
    std::vector<std::string> changing;
    // Each file about to be deleted is reported by URL; folders are not, as the expected list
    // shows.
    pane->OnFileChanging = [&](TCustomView*, const std::string& url) { changing.push_back(url); };
    pane->SelectAll();
    {
        // One Yes answers the single confirmation for the whole selection; the scope ends the
        // script before the commands are drained.
        platform::ScriptedMessages answers({platform::mrYes});
        EXPECT_TRUE(pane->DeleteSelected(true));
        ASSERT_EQ(answers.Asked().size(), 1u);
    }
    // Trace: the link uplink and the files of /pub go first by DELE, then tree is entered (CWD,
    // PWD, LIST), emptied of f.txt and the link loop, empty is entered and listed, the pane climbs
    // back and removes each folder with RMD, and finally relists /pub.
    EXPECT_EQ(TakeCommands(),
              (Cmds{"DELE /pub/uplink", "DELE /pub/a.txt", "DELE /pub/b.doc", "CWD /pub/tree/", "PWD",
                    "LIST /pub/tree/", "DELE /pub/tree/f.txt", "DELE /pub/tree/loop", "CWD /pub/tree/empty/", "PWD",
                    "LIST /pub/tree/empty/", "CWD /pub/tree/", "RMD /pub/tree/empty/", "CWD /pub/", "RMD /pub/tree/",
                    "CWD /pub/", "PWD", "LIST /pub/"}));
    EXPECT_EQ(changing, (Cmds{"ftp://127.0.0.1/pub/uplink", "ftp://127.0.0.1/pub/a.txt", "ftp://127.0.0.1/pub/b.doc",
                              "ftp://127.0.0.1/pub/tree/f.txt", "ftp://127.0.0.1/pub/tree/loop"}));
    EXPECT_EQ(pane->GetFolder(), "/pub/");
    // The fake's RMD reply is what removes the listing from the cache.
    EXPECT_FALSE(pane->FolderCache().Contains("/pub/tree/empty/")) << "the RMD reply drops the listing";
}

TEST_F(HostEditingTest, DeleteNeedsASelectionAndAYes)
{
    {
        // An empty script with no selection: nothing is asked and nothing is deleted.
        platform::ScriptedMessages answers;
        EXPECT_FALSE(pane->DeleteSelected(true));
        EXPECT_TRUE(answers.Asked().empty());
    }
    Select({"tree"});
    // No and Cancel both count as handled, so true is returned, yet neither sends a command.
    for (int answer : {platform::mrNo, platform::mrCancel}) {
        platform::ScriptedMessages answers({answer});
        EXPECT_TRUE(pane->DeleteSelected(true));
        EXPECT_EQ(answers.Asked().size(), 1u);
    }
    EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(HostEditingTest, AFolderThatCannotBeEnteredIsNeitherEmptiedNorRemoved)
{
    // With the table entry gone the CWD reply reports failure, so tree gets no LIST, no DELE and
    // no RMD while a.txt is still deleted.
    fake->Folders.erase("/pub/tree"); // the server refuses the CWD
    Select({"tree", "a.txt"});
    platform::ScriptedMessages answers({platform::mrYes});
    pane->DeleteSelected(true);
    EXPECT_EQ(TakeCommands(), (Cmds{"DELE /pub/a.txt", "CWD /pub/tree/", "CWD /pub/", "PWD", "LIST /pub/"}));
}

TEST_F(HostEditingTest, NewFolderAndRenameThenTheFolderIsListedAgain)
{
    // After MKD the pane relists its current folder; RenameItem passes the bare names through
    // unchanged.
    EXPECT_TRUE(pane->CreateFolder("/pub/new", false));
    EXPECT_EQ(TakeCommands(), (Cmds{"MKD /pub/new", "CWD /pub/", "PWD", "LIST /pub/"}));
    EXPECT_TRUE(pane->RenameItem("a.txt", "c.txt"));
    EXPECT_EQ(TakeCommands(), (Cmds{"RNFR a.txt RNTO c.txt", "CWD /pub/", "PWD", "LIST /pub/"}));
}

TEST_F(HostEditingTest, CaptionsAreEditedOnlyWhileConnected)
{
    const QModelIndex index = pane->Model().index(RowOf("a.txt"), 0);
    // Set directly, with no posted reply, so the check is made at the moment edit is called.
    fake->IsConnected = false;
    List()->edit(index);
    EXPECT_FALSE(List()->Editing());
    fake->IsConnected = true;
    List()->edit(index);
    EXPECT_TRUE(List()->Editing());
}

// ---- drags out of the list -----------------------------------------------------------

TEST_F(HostEditingTest, ADragOffersTheSelectionsUrlsAndTheListsId)
{
    Select({"a.txt", "tree"});
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy});
    pane->OLEDropSource(info);
    EXPECT_EQ(info.SourceId, List()->SourceId());
    EXPECT_TRUE(IsOfThisProcess(info.SourceId));
    QStringList urls = info.GetURLs();
    // Sorted because the order of the selection's URLs is not what is checked; the folder's URL
    // has no closing slash.
    urls.sort();
    EXPECT_EQ(urls, (QStringList{"ftp://127.0.0.1/pub/a.txt", "ftp://127.0.0.1/pub/tree"}));
}

// ---- drops onto the list ---------------------------------------------------------------

TEST_F(HostEditingTest, OwnItemsDroppedOnAFolderRowAreMovedByOneRename)
{
    Select({"a.txt"});
    std::unique_ptr<TDataObject> data(OwnDragData());
    // Over the folder row: highlighted, a move.
    QDragEnterEvent enter(RowPoint("tree"), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(List()->viewport(), &enter);
    EXPECT_EQ(List()->DropTargetRow(), RowOf("tree"));
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    // The row is drawn highlighted (checked on a blank part of its size cell).
    const QPoint blank = List()->visualRect(pane->Model().index(RowOf("tree"), 1)).topLeft() + QPoint(3, 3);
    const QRgb highlighted = List()->viewport()->grab().toImage().pixel(blank);
    EXPECT_EQ(pane->DropFolder(), "/pub/tree");
    // Over a file row, and over the dragged row's own folder: nothing takes it.
    QDragMoveEvent overFile(RowPoint("b.doc"), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(List()->viewport(), &overFile);
    EXPECT_EQ(List()->DropTargetRow(), -1);
    EXPECT_FALSE(overFile.isAccepted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(List()->viewport(), &leave);
    EXPECT_NE(List()->viewport()->grab().toImage().pixel(blank), highlighted);

    // The drop onto tree becomes one rename with full paths, and no relist follows.
    EXPECT_EQ(DragAndDrop(data.get(), RowPoint("b.doc"), RowPoint("tree")), Qt::MoveAction);
    EXPECT_EQ(TakeCommands(), (Cmds{"RNFR /pub/a.txt RNTO /pub/tree/a.txt"}));
    EXPECT_EQ(List()->DropTargetRow(), -1) << "the drop clears the highlight";
    EXPECT_TRUE(pane->DropFolder().empty());

    // Onto empty space of the list: nothing happens; with Ctrl (a copy) neither.
    DragAndDrop(data.get(), RowPoint("tree"), EmptyPoint());
    EXPECT_TRUE(TakeCommands().empty());
    DragAndDrop(data.get(), RowPoint("b.doc"), RowPoint("tree"), Qt::ControlModifier);
    EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(HostEditingTest, ADragRestingNearTheBottomScrollsTheList)
{
    std::vector<TFakeEntry> many;
    // 150 rows make the list scroll; names file1000 to file1149 sort in the order they were added.
    for (int i = 0; i < 150; ++i)
        many.push_back({"file" + std::to_string(1000 + i), 0, 1});
    fake->Folders["/pub/tree"] = many;
    ASSERT_TRUE(pane->ChangeFolderAndWait("/pub/tree/"));
    QScrollBar* bar = List()->verticalScrollBar();
    // Waits for the new listing to arrive and give the scroll bar a range.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 2; }, 30000));
    auto* data = new QMimeData;
    data->setData(MimeUriList, "file:///home/u/x/one.txt\r\n");
    // Entered 3 pixels above the bottom and then left resting there, with no further move events.
    QDragEnterEvent enter(QPoint(50, List()->viewport()->height() - 3), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(List()->viewport(), &enter);
    // The pointer rests: the list's timer keeps scrolling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() >= 2; }, 30000));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(List()->viewport(), &leave);
    EXPECT_FALSE(List()->DropTarget()->WantsAutoScrollTimer()) << "leaving ends the scrolling";
    // Deleted only after the events, which hold the pointer.
    delete data;
}

TEST_F(HostEditingTest, AFolderCannotTakeItself)
{
    Select({"tree"});
    std::unique_ptr<TDataObject> data(OwnDragData());
    // Dragging tree onto its own row must not rename it into itself.
    DragAndDrop(data.get(), RowPoint("tree"), RowPoint("tree"));
    EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(HostEditingTest, ForeignUrlsMoveOnlyForThisConnectionAndNeverWithLineBreaks)
{
    struct Case {
        const char* url;
        Cmds expected;
    };
    // Only a URL of this host, port and user, whose name has no line break and whose item is not
    // already in tree, may become a rename; each case is dropped once with Shift and once without.
    const std::vector<Case> cases = {
        {"ftp://127.0.0.1/pub/b.doc", {"RNFR /pub/b.doc RNTO /pub/tree/b.doc"}},
        {"ftp://127.0.0.1:2121/pub/b.doc", {}},          // another port
        {"ftp://10.0.0.9/pub/b.doc", {}},                // another host
        {"ftp://someone@127.0.0.1/pub/b.doc", {}},       // another user
        {"ftp://127.0.0.1/pub/b.doc%0D%0ADELE%20x", {}}, // a command smuggled into the name
        {"ftp://127.0.0.1/pub/tree/f.txt", {}},          // already there
    };
    for (const Case& c : cases) {
        auto* data = new QMimeData;
        // uri-list lines end in CRLF.
        data->setData(MimeUriList, QByteArray(c.url) + "\r\n");
        // Shift asks for a move; a drag from another program is a copy otherwise.
        DragAndDrop(data, RowPoint("b.doc"), RowPoint("tree"), Qt::ShiftModifier);
        EXPECT_EQ(TakeCommands(), c.expected) << c.url;
        DragAndDrop(data, RowPoint("b.doc"), RowPoint("tree"));
        EXPECT_TRUE(TakeCommands().empty()) << c.url << ": without Shift a foreign drag copies";
        delete data;
    }
}

TEST_F(HostEditingTest, ItemsOfAnotherHostPaneOfTheSameLoginMoveOnlyWithShift)
{
    // A second pane on its own fake connection, logged in to the same host, port and user.
    auto otherOwned = std::make_unique<TFakeHostConnection>();
    TFakeHostConnection* otherFake = otherOwned.get();
    otherFake->Folders["/"] = {{"pub", RemoteAttrFolder}};
    otherFake->Folders["/pub"] = {{"a.txt", 0, 100}, {"tree", RemoteAttrFolder}};
    QWidget otherPage;
    new QVBoxLayout(&otherPage);
    auto* other = new THostView(&otherPage, std::move(otherOwned));
    other->Connect("127.0.0.1", 21, "anonymous", "me@", "", "/pub", "");
    TFakeHostConnection::Settle();
    // Row 1 is a.txt because folders sort first; the assert guards that.
    other->SelectItem(1);
    ASSERT_EQ(other->GetItemName(1), "a.txt");
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy, TDropEffect::Move});
    other->OLEDropSource(info);
    // A different source id means the items come from another list, even with the same login.
    ASSERT_FALSE(info.SourceId == List()->SourceId()) << "each list has its own id";
    auto data = std::make_unique<TDataObject>(info, false);

    // Another list's items are copied by default: a copy between folders of a server is no command.
    EXPECT_EQ(DragAndDrop(data.get(), RowPoint("b.doc"), RowPoint("tree")), Qt::CopyAction);
    EXPECT_TRUE(TakeCommands().empty());
    DragAndDrop(data.get(), RowPoint("b.doc"), RowPoint("tree"), Qt::ShiftModifier);
    EXPECT_EQ(TakeCommands(), (Cmds{"RNFR /pub/a.txt RNTO /pub/tree/a.txt"}));
}

TEST_F(HostEditingTest, ListWithoutDropsTakesNothingButStillDrags)
{
    // Drops are refused even with Shift, but starting a drag still asks the list to describe its
    // selection.
    List()->SetAllowDragDrop(false);
    auto* data = new QMimeData;
    data->setData(MimeUriList, "ftp://127.0.0.1/pub/b.doc\r\n");
    EXPECT_EQ(DragAndDrop(data, RowPoint("b.doc"), RowPoint("tree"), Qt::ShiftModifier), Qt::IgnoreAction);
    EXPECT_TRUE(TakeCommands().empty());
    delete data;
    Select({"a.txt"});
    bool described = false;
    auto previous = List()->OnOLEDropSource;
    // Wraps the pane's own handler so the drag is still filled in while being noticed.
    List()->OnOLEDropSource = [&](TDropSourceInfo& dsi) {
        described = true;
        previous(dsi);
    };
    List()->StartOLEDrag(TMouseButton::mbLeft);
    EXPECT_TRUE(described);
}

TEST_F(HostEditingTest, DroppedFilesUploadFolderByFolderIntoTheFolderRow)
{
    TFakeLocalPane* partner = MakePartner();
    // ONE.TXT differs from one.txt only in case, and the upload line shows it is not selected with
    // it.
    partner->Folders["/home/u/x/"] = {"one.txt", "ONE.TXT", "two.txt"};
    partner->Folders["/home/u/y/"] = {"three.txt"};
    partner->ChangeFolder("/home/u/y/");
    auto* data = new QMimeData;
    data->setData(MimeUriList,
                  "file:///home/u/x/one.txt\r\nfile:///home/u/x/two.txt\r\nfile:///home/u/y/three.txt\r\n");
    // Dropped on tree, so DropList starts with /pub/tree/ and then the local paths; files from
    // outside are copied.
    EXPECT_EQ(DragAndDrop(data, RowPoint("a.txt"), RowPoint("tree")), Qt::CopyAction);
    delete data;
    EXPECT_EQ(pane->DropList(), (Cmds{"/pub/tree/", "/home/u/x/one.txt", "/home/u/x/two.txt", "/home/u/y/three.txt"}));
    // The uploads run later, one per source folder, each through the partner's selection and
    // TransferTo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return partner->Transfers.size() == 2; }, 30000));
    EXPECT_EQ(partner->Transfers,
              (Cmds{"upload /home/u/x/: one.txt,two.txt to /pub/tree/", "upload /home/u/y/: three.txt to /pub/tree/"}));
    TFakeHostConnection::Settle();
    // Afterwards the host pane is back in /pub/ and the partner in the folder it was in before.
    EXPECT_EQ(pane->GetFolder(), "/pub/") << "the pane returns to its folder";
    EXPECT_EQ(partner->GetFolder(), "/home/u/y/");
    EXPECT_TRUE(pane->DropList().empty());
}

TEST_F(HostEditingTest, DroppedNamesAreTakenWholeOrSkippedWithALogLine)
{
    MakePartner();
    // A 300-character name is kept whole; a name holding an encoded line feed is skipped and its
    // URL logged.
    const std::string longName = "/home/u/x/" + std::string(300, 'n') + ".txt";
    auto* data = new QMimeData;
    data->setData(MimeUriList,
                  "file:///home/u/x/bad%0Aname.txt\r\nfile://" + QByteArray::fromStdString(longName) + "\r\n");
    DragAndDrop(data, RowPoint("a.txt"), EmptyPoint());
    delete data;
    // Dropped on empty space, so the target is the current folder /pub/.
    EXPECT_EQ(pane->DropList(), (Cmds{"/pub/", longName}));
    bool logged = false;
    for (int i = 0; i < pane->LogEntries().Count(); ++i)
        logged |= pane->LogEntries().Strings(i).find("bad%0Aname.txt") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(HostEditingTest, DroppedFilesAreNotUploadedElsewhereWhenTheFolderCannotBeOpened)
{
    TFakeLocalPane* partner = MakePartner();
    partner->Folders["/home/u/x/"] = {"one.txt"};
    // With tree refused, the drop list must drain and the pane fall idle without uploading
    // anywhere else.
    fake->Folders.erase("/pub/tree");
    auto* data = new QMimeData;
    data->setData(MimeUriList, "file:///home/u/x/one.txt\r\n");
    DragAndDrop(data, RowPoint("a.txt"), RowPoint("tree"));
    delete data;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->DropList().empty() && !pane->Busy(); }, 30000));
    TFakeHostConnection::Settle();
    EXPECT_TRUE(partner->Transfers.empty());
    EXPECT_EQ(pane->GetFolder(), "/pub/");
}

TEST_F(HostEditingTest, WithoutAPartnerDroppedFilesAreIgnored)
{
    auto* data = new QMimeData;
    data->setData(MimeUriList, "file:///home/u/x/one.txt\r\n");
    DragAndDrop(data, RowPoint("a.txt"), EmptyPoint());
    delete data;
    EXPECT_TRUE(pane->DropList().empty());
}

TEST_F(HostEditingTest, ItemsTakenIntoAnExistingLocalFolderAreDownloadedThere)
{
    // A real folder is needed: ReportDropped refuses a path that is not a folder on this machine.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QDir(dir.path()).absolutePath().toStdString() + "/";
    TFakeLocalPane* partner = MakePartner();
    // Both forms are entered so the fake's ChangeFolder finds the folder with or without the
    // closing slash.
    partner->Folders[folder] = {};
    partner->Folders[QDir(dir.path()).absolutePath().toStdString()] = {};
    Select({"a.txt", "b.doc"});
    // Not a folder on this machine: refused.
    List()->ReportDropped(dir.path() + "/missing", TDropEffect::Copy);
    List()->ReportDropped(QString(), TDropEffect::Copy);
    EXPECT_TRUE(pane->DropList().empty());
    List()->ReportDropped(dir.path(), TDropEffect::Copy);
    // The pane's own queue takes the selection as downloads into that folder.
    auto queued = [&]() -> engine::TTransferItems* { return EngineQueueOf(pane->GetTransferItems()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued() && queued()->GetCount() == 2; }, 30000));
    std::set<std::string> names;
    for (int i = 0; i < queued()->GetCount(); ++i) {
        const engine::TTransferItem* item = queued()->GetItem(i);
        names.insert(item->SourceName);
        // The destination keeps the closing slash; Direction 0 is a download.
        EXPECT_EQ(item->DestFolder, folder);
        EXPECT_EQ(item->Direction, 0); // download
    }
    EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.doc"}));
}

// ---- clipboard --------------------------------------------------------------------------

TEST_F(HostEditingTest, CopyPutsTheSelectionOnTheClipboardAndAPasteOfFilesUploadsHere)
{
    Select({"a.txt"});
    pane->CopyToClipboard();
    // The clipboard holds an in-process data object with this list's id; its text is the
    // selection's URL and a line feed.
    TDataObject* own = CurrentClipboardObject();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Info().SourceId, List()->SourceId());
    EXPECT_EQ(own->Render(MimeText).toStdString(), "ftp://127.0.0.1/pub/a.txt\n");
    EXPECT_TRUE(DnDCanCopy(List()));
    pane->ListView()->clearSelection();
    EXPECT_FALSE(DnDCanCopy(List())) << "nothing selected, nothing to copy";

    // Pasting the pane's own copy back changes nothing on the server.
    pane->PasteFromClipboard();
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_TRUE(pane->DropFolder().empty());

    TFakeLocalPane* partner = MakePartner();
    partner->Folders["/home/u/x/"] = {"one.txt"};
    auto* files = new QMimeData;
    // Files put on the clipboard by another program paste into the current folder /pub/, since no
    // row is targeted.
    files->setUrls({QUrl::fromLocalFile("/home/u/x/one.txt")});
    QGuiApplication::clipboard()->setMimeData(files);
    EXPECT_TRUE(DnDCanPaste(List()));
    EXPECT_EQ(List()->DropTargetRow(), -1);
    pane->PasteFromClipboard();
    EXPECT_EQ(pane->DropList(), (Cmds{"/pub/", "/home/u/x/one.txt"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !partner->Transfers.empty(); }, 30000));
    EXPECT_EQ(partner->Transfers, (Cmds{"upload /home/u/x/: one.txt to /pub/"}));
}

// ---- the mouse --------------------------------------------------------------------------

TEST_F(HostEditingTest, RightButtonOpensTheMenuOnReleaseUnlessItDragged)
{
    QWidget* vp = List()->viewport();
    std::vector<QPoint> menus;
    // Records where each menu is requested, while drags records the button of each drag the list
    // starts.
    QObject::connect(List(), &QWidget::customContextMenuRequested, [&](const QPoint& p) { menus.push_back(p); });
    std::vector<TMouseButton> drags;
    auto previous = List()->OnOLEDropSource;
    List()->OnOLEDropSource = [&](TDropSourceInfo& dsi) {
        drags.push_back(dsi.Button);
        previous(dsi);
    };
    const QPoint at = RowPoint("a.txt");

    // The press asks for no menu (X11 sends its context-menu event then).
    QTest::mousePress(vp, Qt::RightButton, {}, at);
    QContextMenuEvent pressMenu(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
    QCoreApplication::sendEvent(vp, &pressMenu);
    EXPECT_TRUE(menus.empty());
    QTest::mouseRelease(vp, Qt::RightButton, {}, at);
    EXPECT_EQ(menus, (std::vector<QPoint>{at}));
    EXPECT_EQ(pane->SelectedItems(), (std::vector<TPaneItem>{RowOf("a.txt")})) << "the press selects its row";

    // Pressed, moved past the drag distance: a right-button drag, and no menu.
    menus.clear();
    QTest::mousePress(vp, Qt::RightButton, {}, at);
    const QPoint away = at + QPoint(QApplication::startDragDistance() + 5, 0);
    // The right button is held while moving past the drag distance, which starts a right-button
    // drag; its release then opens no menu.
    QMouseEvent move(QEvent::MouseMove, away, vp->mapToGlobal(away), Qt::NoButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::RightButton, {}, away);
    EXPECT_EQ(drags, (std::vector<TMouseButton>{TMouseButton::mbRight}));
    EXPECT_TRUE(menus.empty());

    // The keyboard's menu key still asks at once.
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(1, 1), vp->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(vp, &keyMenu);
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(HostEditingTest, AClickThatFocusesTheListKeepsItsSelection)
{
    // The page must be the active window for focus to move between the edit and the list.
    QApplication::setActiveWindow(page);
    Select({"a.txt", "b.doc"});
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 30000));
    // This first click only brings focus to the list and keeps both selected rows; the next one on
    // empty space clears them.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, EmptyPoint());
    ASSERT_TRUE(List()->hasFocus());
    EXPECT_EQ(pane->SelectedItems().size(), 2u);
    // The next click into empty space clears it as usual.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, EmptyPoint());
    EXPECT_TRUE(pane->SelectedItems().empty());
}

} // namespace
