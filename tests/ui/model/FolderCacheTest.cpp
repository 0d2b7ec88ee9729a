// The folder cache, the folder tree, the connection log and stored column widths.
#include "ui/model/ColumnWidths.h"
#include "ui/model/FolderCache.h"
#include "ui/model/FolderTree.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ui;

namespace {

// Adds each name with a fresh empty remote entry, in the given order, so FindListingName's indexes
// follow that order.
std::shared_ptr<TRemoteListing> ListingOf(std::vector<std::string> names)
{
    auto l = std::make_shared<TRemoteListing>();
    for (auto& n : names)
        l->Add(n, std::make_shared<engine::TRemoteEntry>());
    return l;
}

TEST(FolderCache, CaseSensitiveServersKeepFoldersApart)
{
    TFolderCache cache(true);
    cache.SetListing("/Pub/", ListingOf({"A"}));
    cache.SetListing("/pub/", ListingOf({"b", "c"}));
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.Listing("/Pub/")->Count(), 1);
    EXPECT_EQ(cache.Listing("/pub/")->Count(), 2);
    // When case-sensitive, only the exact "README" matches, at index 1. Case-insensitive, the
    // earlier "readme" at index 0 wins.
    EXPECT_EQ(FindListingName(*ListingOf({"readme", "README"}), "README", true), 1);

    // A "\" server: one folder, whatever the case.
    cache.SetCaseSensitive(false);
    // Turning case sensitivity off merges "/Pub/" and "/pub/" into one entry. Either separator
    // form is accepted as its key.
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_TRUE(cache.HasListing("\\PUB\\") || cache.HasListing("/PUB/"));
    EXPECT_EQ(FindListingName(*ListingOf({"readme", "README"}), "README", false), 0);
}

// AddKnown records a folder without a listing and, when repeated, keeps a listing already there.
// ReplacePrefix renames every folder under the prefix and carries the listings along. Remove
// returns true only when something was removed.
TEST(FolderCache, KnownListedRemovedAndMoved)
{
    TFolderCache cache;
    cache.AddKnown("/a/");
    EXPECT_TRUE(cache.Contains("/a/"));
    EXPECT_FALSE(cache.HasListing("/a/"));
    cache.SetListing("/a/b/", ListingOf({"x"}));
    cache.AddKnown("/a/b/"); // keeps the listing
    EXPECT_TRUE(cache.HasListing("/a/b/"));
    cache.ReplacePrefix("/a/", "/z/");
    EXPECT_EQ(cache.Folders(), (std::vector<std::string>{"/z/", "/z/b/"}));
    EXPECT_TRUE(cache.HasListing("/z/b/"));
    EXPECT_TRUE(cache.Remove("/z/"));
    EXPECT_FALSE(cache.Remove("/z/"));
}

TEST(ConnectionLog, Line801DropsTheOldest)
{
    TBoundedLog<int> log;
    for (int i = 1; i <= 801; ++i)
        log.Add("line " + std::to_string(i), i % 5);
    EXPECT_EQ(log.Count(), 800);
    EXPECT_EQ(log.Strings(0), "line 2");
    EXPECT_EQ(log.Strings(799), "line 801");
    EXPECT_EQ(log.Type(799), 801 % 5);
}

TEST(FolderTree, NodesDimmedUntilListed)
{
    std::vector<std::string> known = {"/home/user/docs/", "/pub/", "/home/"};
    // The predicate says which folders have been listed, and a node is dimmed when its folder has
    // not. "/home/" is known but unlisted, so it is dimmed, and "Server" is the root node.
    auto tree = BuildFolderTree(known, "/home/user/docs/", '/',
                                [](const std::string& f) { return f == "/home/user/docs/" || f == "/pub/"; });
    ASSERT_EQ(tree.Nodes.size(), 5u);
    std::vector<std::string> shown;
    for (auto& n : tree.Nodes)
        shown.push_back(n.Text + (n.Dimmed ? "~" : ""));
    EXPECT_EQ(shown, (std::vector<std::string>{"Server~", "home~", "user~", "docs", "pub"}));
    // Selected indexes the node of the current folder passed in.
    EXPECT_EQ(tree.Nodes[tree.Selected].Path, "/home/user/docs/");
    // Children in alphabetical order: home before pub.
    EXPECT_EQ(tree.Nodes[0].Children, (std::vector<int>{1, 4}));

    // Children come sorted however the folders were known; the pane's folder may add
    // nodes of its own, after those of the known folders, and is found again by its
    // components.
    auto many = BuildFolderTree({"/b/", "/c/x/", "/a/", "/c/"}, "/d/e/", '/', [](const std::string&) { return true; });
    std::vector<std::string> rootKids;
    for (int c : many.Nodes[0].Children)
        rootKids.push_back(many.Nodes[c].Text);
    EXPECT_EQ(rootKids, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Root, "a", "b", "c" and "x" come from the known folders, making 5. "d" and "e" are added
    // after them for the current folder "/d/e/".
    EXPECT_EQ(many.KnownNodes, 5);
    EXPECT_EQ(many.Nodes[many.Selected].Path, "/d/e/");
    // Empty path parts are skipped, so a doubled separator finds the same node. "/" is the root at
    // 0, and an unknown folder gives -1.
    EXPECT_EQ(FindFolderTreeNode(many.Nodes, "/c//x", '/'), FindFolderTreeNode(many.Nodes, "/c/x/", '/'));
    EXPECT_EQ(many.Nodes[FindFolderTreeNode(many.Nodes, "/c/x/", '/')].Text, "x");
    EXPECT_EQ(FindFolderTreeNode(many.Nodes, "/", '/'), 0);
    EXPECT_EQ(FindFolderTreeNode(many.Nodes, "/z/", '/'), -1);

    // With "." as the separator, ".SMITH.WORK." gives the root plus two nodes, and the current
    // folder "." selects the root.
    auto vms = BuildFolderTree({".SMITH.WORK."}, ".", '.', [](const std::string&) { return true; });
    EXPECT_EQ(vms.Nodes.size(), 3u);
    EXPECT_EQ(vms.Selected, 0);
    EXPECT_EQ(vms.Nodes[2].Path, ".SMITH.WORK.");
}

// Loading leaves any width without a stored value as it was. Saving writes one key per column,
// with the index put into the "%d" pattern.
TEST(ColumnWidths, MissingValuesKeepCurrentWidths)
{
    // The store is removed before and after the test so no earlier run leaks values into it.
    const auto store = std::filesystem::temp_directory_path() / "ostrand_widths_test.ini";
    std::filesystem::remove(store);
    {
        platform::UserRegistry reg(platform::UserRegistry::ProgramKey, store);
        std::vector<int> widths = {100, 60, 80, 120};
        LoadListColumnWidths(widths, reg, "Windows\\Main\\Column Widths", "HostCol%d");
        EXPECT_EQ(widths, (std::vector<int>{100, 60, 80, 120}));
        SaveListColumnWidths({200, 70, 90, 130}, reg, "Windows\\Main\\Column Widths", "HostCol%d");
    }
    platform::UserRegistry reg(platform::UserRegistry::ProgramKey, store);
    EXPECT_EQ(reg.ReadString("Windows\\Main\\Column Widths", "HostCol0", ""), "200");
    std::vector<int> widths = {1, 2, 3, 4, 5};
    LoadListColumnWidths(widths, reg, "Windows\\Main\\Column Widths", "HostCol%d");
    // Four saved widths replace the first four entries, and the fifth has no key, so it keeps its
    // 5.
    EXPECT_EQ(widths, (std::vector<int>{200, 70, 90, 130, 5}));
    std::filesystem::remove(store);
}

} // namespace
