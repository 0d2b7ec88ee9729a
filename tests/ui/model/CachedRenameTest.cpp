// A rename the server confirmed, carried into the cached listings: how its paths
// split for every server style, and what moves where.
#include "ui/model/CachedRename.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui;
using engine::RemoteAttrFolder;
using engine::TRemoteEntry;
using engine::TRemoteListing;

namespace {

// The folder part keeps its trailing separator, and the name is what follows. A path with no
// separator gives an empty folder, and a path ending in one gives an empty name. With a '\\'
// separator, "/" in the path becomes "\\". "DISK:f.txt" splits after the colon.
TEST(CachedRename, PathsSplitIntoFolderAndName)
{
    struct Case {
        std::string path;
        char seperator;
        std::string folder, name;
    } cases[] = {
        {"/pub/a.txt", '/', "/pub/", "a.txt"},    {"a.txt", '/', "", "a.txt"},
        {"/pub/sub/", '/', "/pub/sub/", ""},      {"C:\\dir\\f.txt", '\\', "C:\\dir\\", "f.txt"},
        {"/dir/f.txt", '\\', "\\dir\\", "f.txt"}, // a server that answers with "/" on a "\" pane
        {"DISK:f.txt", '/', "DISK:", "f.txt"},
    };
    for (const Case& c : cases) {
        const TRenamedPath split = SplitRenamedPath(c.path, c.seperator);
        EXPECT_EQ(split.Folder, c.folder) << c.path;
        EXPECT_EQ(split.Name, c.name) << c.path;
    }
}

// Entries are added in the order given. The listing is returned as a shared_ptr, so the fixture
// can keep the same object it hands to the cache and inspect it after a rename.
std::shared_ptr<TRemoteListing> Listing(std::initializer_list<std::pair<const char*, uint16_t>> Entries)
{
    auto listing = std::make_shared<TRemoteListing>();
    for (const auto& [name, attr] : Entries) {
        auto entry = std::make_shared<TRemoteEntry>();
        entry->Attr = attr;
        listing->Add(name, entry);
    }
    return listing;
}

// Names are returned in listing order, so tests check both which entries remain and where they
// sit.
std::vector<std::string> Names(const TRemoteListing& Listing)
{
    std::vector<std::string> names;
    for (int i = 0; i < Listing.Count(); ++i)
        names.push_back(Listing.Strings(i));
    return names;
}

// listed holds listings for three folders, while known holds four paths, among them
// /pub/docs/deep/, which has no listing. This lets a folder rename be checked against both caches.
class CachedRenameMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        listed.SetListing("/pub/", pub);
        listed.SetListing("/pub/docs/", Listing({{"x", 0}}));
        listed.SetListing("/other/", other);
        for (const char* f : {"/pub/", "/pub/docs/", "/pub/docs/deep/", "/other/"})
            known.AddKnown(f);
    }
    std::shared_ptr<TRemoteListing> pub = Listing({{"a.txt", 0}, {"docs", RemoteAttrFolder}});
    std::shared_ptr<TRemoteListing> other = Listing({{"b.txt", 0}});
    TFolderCache listed, known;
};

TEST_F(CachedRenameMoves, AFileWithinItsFolder)
{
    // A rename within one folder moves nothing between folders, so TakeOut gives false. PutIn ends
    // with "docs", "c.txt": the renamed entry goes to the end rather than keeping its place.
    TCachedRename rename(listed, "/pub/a.txt", "/pub/c.txt", '/');
    ASSERT_TRUE(rename.Found());
    EXPECT_FALSE(rename.TakeOut(listed, known));
    EXPECT_TRUE(rename.PutIn());
    EXPECT_EQ(Names(*pub), (std::vector<std::string>{"docs", "c.txt"}));
    EXPECT_TRUE(rename.Changes(pub));
    EXPECT_FALSE(rename.Changes(other));
}

TEST_F(CachedRenameMoves, AFolderTakesTheFoldersBelowItAlong)
{
    // Renaming a folder carries its own listing and every known path below it to the new place.
    // /pub/docs/deep/ becomes /other/papers/deep/. OldFolder and NewFolder are the parent folders,
    // not the renamed paths.
    TCachedRename rename(listed, "/pub/docs", "/other/papers", '/');
    ASSERT_TRUE(rename.Found());
    EXPECT_TRUE(rename.TakeOut(listed, known));
    EXPECT_TRUE(rename.PutIn());
    EXPECT_EQ(Names(*pub), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(Names(*other), (std::vector<std::string>{"b.txt", "papers"}));
    EXPECT_TRUE(listed.HasListing("/other/papers/"));
    EXPECT_FALSE(listed.Contains("/pub/docs/"));
    EXPECT_TRUE(known.Contains("/other/papers/deep/"));
    EXPECT_FALSE(known.Contains("/pub/docs/deep/"));
    EXPECT_EQ(rename.OldFolder(), "/pub/");
    EXPECT_EQ(rename.NewFolder(), "/other/");
}

TEST_F(CachedRenameMoves, AListingThatHoldsTheNameAlreadyIsOutOfDate)
{
    // /other/ already lists b.txt, so PutIn refuses and leaves that listing untouched rather than
    // holding the name twice.
    TCachedRename rename(listed, "/pub/a.txt", "/other/b.txt", '/');
    ASSERT_TRUE(rename.Found());
    rename.TakeOut(listed, known);
    EXPECT_FALSE(rename.PutIn());
    EXPECT_EQ(Names(*other), (std::vector<std::string>{"b.txt"}));
}

TEST_F(CachedRenameMoves, WhatTheCacheDoesNotHold)
{
    // Found is false both for a name missing from a listed folder and for a folder with no listing
    // at all.
    EXPECT_FALSE(TCachedRename(listed, "/pub/none.txt", "/pub/x.txt", '/').Found());
    EXPECT_FALSE(TCachedRename(listed, "/nowhere/a.txt", "/pub/x.txt", '/').Found());
    // Into a folder without a listing: out of the old one, and nothing else to do.
    TCachedRename rename(listed, "/pub/a.txt", "/elsewhere/a.txt", '/');
    ASSERT_TRUE(rename.Found());
    rename.TakeOut(listed, known);
    // PutIn still reports success when the target folder has no listing.
    EXPECT_TRUE(rename.PutIn());
    EXPECT_EQ(Names(*pub), (std::vector<std::string>{"docs"}));
}

} // namespace
