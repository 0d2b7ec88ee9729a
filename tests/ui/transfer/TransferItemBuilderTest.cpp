// Transfer items as every road makes them: the whole log-in and the whole plan
// reach each item, items come out one at a time in the selection's order, and an
// address that cannot be split gives no item.
#include "ui/transfer/TransferItemBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Every field holds a distinct value, so each item can be checked to carry the whole log-in,
// firewall flag and account included.
engine::TLoginRecord SiteLogin()
{
    engine::TLoginRecord login;
    login.Host = "ftp.example.org";
    login.Port = 2121;
    login.UserName = "alice";
    login.Password = "secret";
    login.Account = "acct-7";
    login.UseFirewall = true;
    return login;
}

// A file identity marked as a folder; everything else is as FileIdentity sets it.
TPaneItemId FolderIdentity(const std::string& Folder, const std::string& Name)
{
    TPaneItemId id = FileIdentity(Folder, Name);
    id.IsFolder = true;
    return id;
}

TEST(TransferItemBuilder, EachItemCarriesTheLogInThePlanAndTheSourceAsListed)
{
    // These are two distinct pointer values that the test only compares with the items' view
    // fields.
    auto* const source = reinterpret_cast<engine::TTransferDestView*>(0x10);
    auto* const dest = reinterpret_cast<engine::TTransferDestView*>(0x20);
    TTransferBatch batch;
    batch.Login = SiteLogin();
    batch.Direction = engine::tdDownload;
    batch.DestFolder = "/home/alice/in/";
    // Maps a listed folder to the item's source folder, so /pub/ becomes SERVER:/pub/; the upload
    // batch below sets no mapping and keeps the folder as listed.
    batch.SourceFolderOf = [](const std::string& Folder) { return "SERVER:" + Folder; };
    batch.SourceView = source;
    batch.DestView = dest;
    // The 5'000'000'000-byte size checks that sizes past 32 bits reach the item unchanged.
    const TPaneSelection selection{FileIdentity("/pub/", "big.iso", 5'000'000'000LL, 45123.5),
                                   FileIdentity("/pub/", "notes.txt", 12, 45000.25)};
    // big.iso gets a name and a start but no folder, so the batch's folder stays; notes.txt gets
    // only a folder, which replaces the batch's.
    const auto items = BuildTransferItems(selection, batch, [](const TPaneItemId& Id) {
        TItemPlan plan;
        if (Id.Name == "big.iso") {
            plan.DestName = "big (2).iso";
            plan.StartPos = 4'500'000'000LL;
        } else {
            plan.DestFolder = "/home/alice/other/";
        }
        return plan;
    });
    // Items come out in the selection's order, so index 0 is big.iso.
    ASSERT_EQ(items.size(), 2u);
    const engine::TTransferItem& big = *items[0];
    EXPECT_TRUE(big.Login.SameAccount(SiteLogin()));
    EXPECT_TRUE(big.UseFirewall);
    EXPECT_EQ(big.Account, "acct-7");
    EXPECT_EQ(big.Password, "secret");
    EXPECT_EQ(big.Direction, engine::tdDownload);
    EXPECT_FALSE(big.IsFolder);
    EXPECT_FALSE(big.IsHTTP);
    EXPECT_EQ(big.SourceFolder, "SERVER:/pub/");
    EXPECT_EQ(big.SourceName, "big.iso");
    EXPECT_EQ(big.DestFolder, "/home/alice/in/");
    EXPECT_EQ(big.DestNameAsIs(), "big (2).iso");
    EXPECT_EQ(big.Size, 5'000'000'000LL);
    EXPECT_EQ(big.Date, 45123.5);
    EXPECT_EQ(big.StartPos, 4'500'000'000LL);
    EXPECT_EQ(big.SourceView, source);
    EXPECT_EQ(big.DestView, dest);
    EXPECT_FALSE(big.HasUnsafeText());
    // A plan without a name leaves the name to the queue (the source's); its own folder wins.
    EXPECT_EQ(items[1]->DestFolder, "/home/alice/other/");
    EXPECT_EQ(items[1]->DestNameAsIs(), "");
    EXPECT_EQ(items[1]->StartPos, 0);
    EXPECT_EQ(items[1]->Size, 12);

    // No planner: each identity goes into the batch's folder under its own name.
    TTransferBatch upload;
    upload.Login = SiteLogin();
    upload.Direction = engine::tdUpload;
    upload.DestFolder = "/incoming/";
    // With no planner and no views, the item keeps the identity's folder and name, and its views
    // stay null.
    const auto plain = BuildTransferItems({FileIdentity("/tmp/out/", "a.bin", 3, 1.5)}, upload);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->Direction, engine::tdUpload);
    EXPECT_EQ(plain[0]->SourceFolder, "/tmp/out/");
    EXPECT_EQ(plain[0]->DestFolder, "/incoming/");
    EXPECT_EQ(plain[0]->DestNameAsIs(), "");
    EXPECT_EQ(plain[0]->SourceView, nullptr);
}

TEST(TransferItemBuilder, AFolderIdentityIsAFolderToMakeNamedOnlyAtItsDestination)
{
    TTransferBatch batch;
    batch.Login = SiteLogin();
    batch.Direction = engine::tdUpload;
    batch.DestFolder = "/pub/";
    // For a folder the source folder is left empty and the folder's own name is the source name,
    // while the planned name applies at the destination.
    const auto items =
        BuildTransferItems({FolderIdentity("/home/alice/", "Photos 2024")}, batch, [](const TPaneItemId&) {
            TItemPlan plan;
            plan.DestName = "photos_2024";
            return plan;
        });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0]->IsFolder);
    EXPECT_EQ(items[0]->SourceFolder, "");
    EXPECT_EQ(items[0]->SourceName, "Photos 2024");
    EXPECT_EQ(items[0]->DestFolder, "/pub/");
    EXPECT_EQ(items[0]->DestNameAsIs(), "photos_2024");
}

TEST(TransferItemBuilder, ItemsLeaveOneAtATimeAndAStopEndsTheBatch)
{
    TTransferBatch batch;
    batch.Login = SiteLogin();
    batch.DestFolder = "/in/";
    const TPaneSelection selection{FileIdentity("/a/", "1"), FileIdentity("/a/", "2"), FileIdentity("/a/", "3"),
                                   FileIdentity("/a/", "4")};
    // What happened, in order: each plan asked, each item handed on.
    std::vector<std::string> events;
    // Plan and hand-off calls interleave, so each item leaves before the next plan is asked; a
    // Skip plan gives no item and the walk goes on, while a Stop plan gives no item and ends it.
    BuildTransferItems(
        selection, batch,
        [&events](const TPaneItemId& Id) {
            events.push_back("plan " + Id.Name);
            TItemPlan plan;
            if (Id.Name == "2")
                plan.Kind = TItemPlan::Skip;
            if (Id.Name == "4")
                plan.Kind = TItemPlan::Stop;
            return plan;
        },
        [&events](std::unique_ptr<engine::TTransferItem> Item) { events.push_back("item " + Item->SourceName); });
    const std::vector<std::string> expected{"plan 1", "item 1", "plan 2", "plan 3", "item 3", "plan 4"};
    EXPECT_EQ(events, expected);

    int asked = 0;
    // Without a hand-off function the items come back as a vector; a stop from the first plan
    // gives none and asks no further plan.
    const auto none = BuildTransferItems(selection, batch, [&asked](const TPaneItemId&) {
        ++asked;
        return TItemPlan::Stopped();
    });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(asked, 1);
}

TEST(TransferItemBuilder, HttpItemsComeFromTheAddressOrNotAtAll)
{
    // Host and source name are taken from the address; the destination name is the one passed, not
    // the address's.
    const auto item = BuildHttpTransferItem("http://www.example.org/files/a.zip", "/tmp/in/", "b.zip");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->IsHTTP);
    EXPECT_EQ(item->URL, "http://www.example.org/files/a.zip");
    EXPECT_EQ(item->Host, "www.example.org");
    EXPECT_EQ(item->SourceName, "a.zip");
    EXPECT_EQ(item->DestFolder, "/tmp/in/");
    EXPECT_EQ(item->GetDestName(), "b.zip");

    // Addresses holding a line break give no item.
    for (const char* bad : {"http://www.example.org/a\r\nQUIT", "http://www.example.org/a\nb.zip"})
        EXPECT_FALSE(BuildHttpTransferItem(bad, "/tmp/in/", "a.zip")) << bad;
}

} // namespace
