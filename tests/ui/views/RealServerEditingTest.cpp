// The host pane's commands against pyftpdlib on loopback: a recursive delete of a
// real tree that holds links (to a folder outside it, to a sibling folder, to its
// parent), a rename, a permission change and a new folder.
#include "engine/core/EngineSettings.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/views/HostView.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh pyftpdlib server whose pub folder holds a tree with three folder links,
// plus a host pane connected into pub; SetUp returns only once that listing is shown.
class RealServerEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        // GTEST_SKIP in SetUp skips the test body, leaving server null and outside empty.
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        testsupport::ShortEngineWaits();
        pub = server->root() / "pub";
        fs::create_directories(pub / "tree" / "sub");
        fs::create_directories(pub / "keep");
        std::ofstream(pub / "tree" / "a.txt") << "a";
        std::ofstream(pub / "tree" / "sub" / "b.txt") << "b";
        std::ofstream(pub / "keep" / "precious.txt") << "keep me";
        std::ofstream(pub / "file.txt") << "file";
        // Beside the server's root, out of its reach.
        outside = server->root().parent_path() / "outside";
        fs::create_directories(outside);
        std::ofstream(outside / "keep.txt") << "outside";
        // An absolute link out of the server's root.
        fs::create_directory_symlink(outside, pub / "tree" / "out");
        // A relative link to a sibling folder, and next a link to the tree's own parent: a walk
        // that followed either would delete keep or loop back into pub.
        fs::create_directory_symlink("../keep", pub / "tree" / "tokeep");
        fs::create_directory_symlink("..", pub / "tree" / "up");

        page = std::make_unique<QWidget>();
        new QVBoxLayout(page.get());
        pane = new THostView(page.get());
        // options is declared before page, so it is destroyed after page and the pane it owns.
        pane->SetOptions(&options);
        pane->Connect(server->host(), server->port(), server->user(), server->password(), "", "pub", "");
        // A failed assert here ends SetUp and fails the test before its body runs.
        ASSERT_TRUE(WaitShown()) << PaneLog();
    }
    std::string PaneLog() const
    {
        std::string text;
        for (int i = 0; i < pane->LogEntries().Count(); ++i)
            text += pane->LogEntries().Strings(i) + "\n";
        return text;
    }
    void TearDown() override
    {
        // Still empty when SetUp was skipped, so nothing is removed then.
        if (!outside.empty())
            fs::remove_all(outside);
    }

    bool WaitShown() { return testsupport::WaitListingShown(*pane); }
    // Waits until the connection's queue is done and the folder is shown again.
    bool WaitIdle()
    {
        // The queue finishing comes first; the listing shown afterwards is the one that follows
        // the command.
        return QTest::qWaitFor([&] { return !pane->Connection().Busy(); }, 20000) && WaitShown();
    }
    void Select(const std::string& name)
    {
        pane->ListView()->clearSelection();
        for (int r = 0; r < pane->RowCount(); ++r)
            if (pane->GetItemName(r) == name)
                pane->SelectItem(r);
        // Exactly one row must match, so a missing name fails here rather than later.
        ASSERT_EQ(pane->SelectedItems().size(), 1u) << name;
    }

    TOptions options;
    std::unique_ptr<RealFtpServer> server;
    fs::path pub, outside;
    std::unique_ptr<QWidget> page;
    THostView* pane = nullptr;
};

TEST_F(RealServerEditing, RecursiveDeleteNeverEntersALink)
{
    Select("tree");
    {
        // Answers Yes to the delete confirmation; the answers end with this scope, before the
        // wait.
        platform::ScriptedMessages answers({platform::mrYes});
        EXPECT_TRUE(pane->DeleteSelected(true));
    }
    ASSERT_TRUE(WaitIdle()) << PaneLog();
    // Everything of the tree itself went; the links went as links.
    EXPECT_FALSE(fs::exists(pub / "tree" / "a.txt"));
    EXPECT_FALSE(fs::exists(pub / "tree" / "sub"));
    // is_symlink looks at the link itself, not its target, so this holds only if the link entry is
    // gone.
    EXPECT_FALSE(fs::is_symlink(pub / "tree" / "tokeep"));
    EXPECT_FALSE(fs::is_symlink(pub / "tree" / "up")) << PaneLog();
    // What the links point to is untouched.
    EXPECT_TRUE(fs::exists(pub / "keep" / "precious.txt"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(pub / "file.txt"));
    // The last five characters, "/pub/": the pane still shows pub after the delete.
    EXPECT_EQ(pane->GetFolder().substr(pane->GetFolder().size() - 5), "/pub/");
}

TEST_F(RealServerEditing, RenamePermissionsAndNewFolder)
{
    pane->RenameItem("file.txt", "renamed.txt");
    // The file on disk is checked first, then the pane is left idle before the next command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(pub / "renamed.txt"); }, 20000)) << PaneLog();
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(fs::exists(pub / "file.txt"));

    // Starting from 0600 makes the 0644 below a real change.
    fs::permissions(pub / "renamed.txt", fs::perms::owner_read | fs::perms::owner_write);
    Select("renamed.txt");
    // Owner read and write, group read, everyone read: 644.
    pane->ChangeAttributes(engine::RemoteAttrOwnerRead | engine::RemoteAttrOwnerWrite | engine::RemoteAttrGroupRead
                           | engine::RemoteAttrOthersRead);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (fs::status(pub / "renamed.txt").permissions() & fs::perms::all) == fs::perms(0644); }, 20000))
        << PaneLog();
    ASSERT_TRUE(WaitIdle());

    // GetFolder ends in "/", so the name is simply appended.
    EXPECT_TRUE(pane->CreateFolder(pane->GetFolder() + "new folder", false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_directory(pub / "new folder"); }, 20000)) << PaneLog();
    ASSERT_TRUE(WaitIdle());
    bool listed = false;
    for (int r = 0; r < pane->RowCount(); ++r)
        listed |= pane->GetItemName(r) == "new folder";
    EXPECT_TRUE(listed) << "the folder is listed again";
}

} // namespace
