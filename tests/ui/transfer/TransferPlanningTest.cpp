/*
 * Checks how transfer planning decides where a file goes and from which byte before it is queued.
 * PlanDownloadFile and PlanUploadFile return a plan with Queue, DestFolder, DestName, StartPos and
 * LogLine. PlanActionDownload returns a request for open, view and download-now actions. Each test
 * builds a TTransferDecider over ScriptedPrompts, which answers with the scripted replies and
 * records every question in asked as a kind and a name, so a test can check both the plan and
 * exactly which questions were raised. The fixture's TempFolder gives each test an empty local
 * folder, and DownloadSubfolder, JoinLocalName and UploadServerName are checked for how they build
 * and guard names.
 */
#include "ui/transfer/TransferPlanning.h"
#include "ui/transfer/LocalNames.h"

#include "tests/platform/config/TempFolder.h"
#include "tests/ui/transfer/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace testsupport::answers;
using testsupport::ScriptedPrompts;
using testsupport::TempFolder;
using testsupport::WriteText;
using ui::TConversionOptions;
using ui::TTransferDecider;

// Every decider in this file is built from these options, so any choice that depends on FileTypes
// sees .txt and .html.
ui::TDecisionOptions Options()
{
    ui::TDecisionOptions o;
    o.FileTypes = {".txt", ".html"};
    return o;
}

class TransferPlanning : public ::testing::Test {
protected:
    // Ends with "/", which is the form plans report in DestFolder; the equality checks below
    // depend on that trailing separator.
    std::string Folder() const { return folder.path().string() + "/"; }
    TempFolder folder;
};

TEST_F(TransferPlanning, DownloadsFindTheFileOfTheSameNameAmongSimilarOnes)
{
    // readme.doc sits next to the target so the plan must match readme.txt exactly; the only
    // question recorded is the overwrite of readme.txt with a recover choice.
    WriteText(folder / "readme.doc", "a document");
    WriteText(folder / "readme.txt", "old text");
    ScriptedPrompts prompts({No});
    TTransferDecider decider(Options(), prompts);
    const ui::TFilePlan plan = ui::PlanDownloadFile("readme.txt", 100, 45000, Folder(), {}, decider, true);
    EXPECT_FALSE(plan.Queue); // the user said No
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"overwrite:readme.txt+recover"});
}

TEST_F(TransferPlanning, DownloadsCheckTheConvertedNameTheyReallyWrite)
{
    TConversionOptions upper;
    // With this setting the name written is README.TXT, as DestName below shows, so the existing
    // upper-case file is the one the overwrite question is about.
    upper.CaseDown = 2;
    WriteText(folder / "README.TXT", "old text");
    {
        ScriptedPrompts prompts({Yes});
        TTransferDecider decider(Options(), prompts);
        const ui::TFilePlan plan = ui::PlanDownloadFile("readme.txt", 100, 45000, Folder(), upper, decider, true);
        EXPECT_TRUE(plan.Queue);
        EXPECT_EQ(plan.DestName, "README.TXT");
        EXPECT_EQ(plan.DestFolder, Folder());
        // The question names the converted file, not the server's readme.txt.
        EXPECT_EQ(prompts.asked, std::vector<std::string>{"overwrite:README.TXT+recover"});
    }
    {
        // Without the conversion the name written is readme.txt: nothing there to replace.
        ScriptedPrompts prompts;
        TTransferDecider decider(Options(), prompts);
        const ui::TFilePlan plan = ui::PlanDownloadFile("readme.txt", 100, 45000, Folder(), {}, decider, true);
        EXPECT_TRUE(plan.Queue);
        EXPECT_EQ(plan.StartPos, 0);
        EXPECT_TRUE(prompts.asked.empty());
    }
}

TEST_F(TransferPlanning, ServerNamesNeverLeaveTheTargetFolder)
{
    fs::create_directory(folder / "sub");
    struct Case {
        const char* server;
        bool queued;
        const char* name;
    } cases[] = {
        {"a\\b.txt", true, "b.txt"}, {"../../x", true, "x"}, {"x/../../y", true, "y"},
        {"..", false, ""},           {".", false, ""},       {"", false, ""},
        {"sub", false, "sub"}, // a folder of that name is in the way
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        TTransferDecider decider(Options(), prompts);
        const ui::TFilePlan plan = ui::PlanDownloadFile(c.server, 10, 45000, Folder(), {}, decider, true);
        EXPECT_EQ(plan.Queue, c.queued) << c.server;
        // LogLine is empty exactly when the file is queued, so every refusal carries a line that
        // explains it.
        EXPECT_EQ(plan.LogLine.empty(), c.queued) << c.server;
        if (c.queued) {
            EXPECT_EQ(plan.DestFolder, Folder()) << c.server;
            EXPECT_EQ(plan.DestName, c.name) << c.server;
        }
    }
    EXPECT_EQ(ui::DownloadSubfolder(Folder(), "pub"), Folder() + "pub/");
    // Climbing parts are stripped, so "../../etc" lands at Folder()/etc/ instead of above it.
    EXPECT_EQ(ui::DownloadSubfolder(Folder(), "../../etc"), Folder() + "etc/");
    std::string reason;
    // When a reason pointer is passed, a refusal fills it in.
    EXPECT_EQ(ui::DownloadSubfolder(Folder(), "..", &reason), std::nullopt);
    EXPECT_FALSE(reason.empty());
    // A trailing "." part is refused as well, even with no reason pointer.
    EXPECT_EQ(ui::DownloadSubfolder(Folder(), "a/."), std::nullopt);
}

// A download with no local folder writes nowhere: not in the root, not in the
// working folder. A folder without its "/" gets one.
TEST_F(TransferPlanning, TheLocalFolderIsJoinedWithOneSeparatorAndNeverInvented)
{
    ScriptedPrompts prompts;
    TTransferDecider decider(Options(), prompts);
    const std::string bare = folder.path().string();
    // The bare path and the path with "/" must give the same results, each with one separator.
    for (const std::string& target : {bare, bare + "/"}) {
        const ui::TFilePlan plan = ui::PlanDownloadFile("new.txt", 1, 45000, target, {}, decider, true);
        EXPECT_TRUE(plan.Queue) << target;
        EXPECT_EQ(plan.DestFolder, bare + "/") << target;
        EXPECT_EQ(ui::DownloadSubfolder(target, "pub"), bare + "/pub/") << target;
        EXPECT_EQ(ui::JoinLocalName(target, "a.txt"), bare + "/a.txt") << target;
    }
    // An empty target is refused with a log line; nothing is queued.
    const ui::TFilePlan plan = ui::PlanDownloadFile("new.txt", 1, 45000, "", {}, decider, true);
    EXPECT_FALSE(plan.Queue);
    EXPECT_FALSE(plan.LogLine.empty());
    std::string reason;
    EXPECT_EQ(ui::DownloadSubfolder("", "pub", &reason), std::nullopt);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ui::JoinLocalName("", "a.txt"), std::nullopt);
}

TEST_F(TransferPlanning, UploadedFoldersKeepTheirNameWhenTheConversionLeavesNone)
{
    TConversionOptions o;
    // With these options "my dir" is sent as MYDIR; a trailing "/" on the path is ignored.
    o.Spaces = 1;
    o.Case = 2;
    EXPECT_EQ(ui::UploadServerName("/home/u/my dir", o), "MYDIR");
    EXPECT_EQ(ui::UploadServerName("/home/u/my dir/", o), "MYDIR");
    // A name the conversion would empty is sent as it stands.
    EXPECT_EQ(ui::UploadServerName("/home/u/   ", o), "   ");  // nothing left after the conversion
    EXPECT_EQ(ui::UploadServerName("/home/u/a:b", {}), "a:b"); // a Linux name, sent whole
}

TEST_F(TransferPlanning, DownloadsIntoSubfoldersAskToo)
{
    fs::create_directory(folder / "pub");
    // A 40-byte local copy of a 100-byte file: the Yes answers the restart question and the
    // download resumes at byte 40.
    WriteText(folder / "pub" / "data.bin", std::string(40, 'x'));
    ScriptedPrompts prompts({Yes});
    TTransferDecider decider(Options(), prompts);
    const std::string sub = *ui::DownloadSubfolder(Folder(), "pub");
    const ui::TFilePlan plan = ui::PlanDownloadFile("data.bin", 100, 45000, sub, {}, decider, true);
    EXPECT_TRUE(plan.Queue);
    EXPECT_EQ(plan.StartPos, 40); // resumed at the existing size
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"restart:data.bin"});
}

TEST_F(TransferPlanning, UploadsCompareWithTheRowOfExactlyTheSameName)
{
    // Two rows that differ only in case, with sizes 10 and 20; the plan must use the row of the
    // exact name.
    const std::map<std::string, ui::TExistingRemoteFile> rows = {{"A.bin", {10, 45000}}, {"a.bin", {20, 45000}}};
    // Looks names up with std::map::find, so the match is case-sensitive; an unknown name gives
    // nullopt.
    const ui::TRemoteLookup lookup = [&](const std::string& name) -> std::optional<ui::TExistingRemoteFile> {
        const auto it = rows.find(name);
        return it == rows.end() ? std::nullopt : std::optional(it->second);
    };
    ScriptedPrompts prompts({Yes});
    TTransferDecider decider(Options(), prompts);
    const ui::TFilePlan plan = ui::PlanUploadFile("/home/u/a.bin", 100, 45000, "/pub/", {}, {}, lookup, decider, true);
    EXPECT_TRUE(plan.Queue);
    EXPECT_EQ(plan.DestFolder, "/pub/");
    EXPECT_EQ(plan.DestName, "a.bin");
    // 20 is the size of the "a.bin" row, not of "A.bin".
    EXPECT_EQ(plan.StartPos, 20);

    // Converted names are what the server gets and what is looked up.
    TConversionOptions o;
    o.Spaces = 2;
    o.Case = 1;
    ScriptedPrompts none;
    TTransferDecider fresh(Options(), none);
    // The converted name my_file.bin has no row, so the upload starts at 0 and no question is
    // asked.
    const ui::TFilePlan converted =
        ui::PlanUploadFile("/home/u/My File.BIN", 100, 45000, "/pub/", o, {}, lookup, fresh, true);
    EXPECT_EQ(converted.DestName, "my_file.bin");
    EXPECT_EQ(converted.StartPos, 0);
    EXPECT_TRUE(none.asked.empty());

    // Into a folder whose rows are not at hand: sent from the start.
    const ui::TFilePlan blind = ui::PlanUploadFile("/home/u/a.bin", 100, 45000, "/pub/sub/", {}, {}, {}, fresh, true);
    EXPECT_TRUE(blind.Queue);
    EXPECT_EQ(blind.StartPos, 0);
}

TEST_F(TransferPlanning, ActionDownloads)
{
    TempFolder privateBase;
    // The private folder lives under its own temp base, apart from the user's folder.
    ui::TPrivateTempFolder privateFolder(privateBase.path().string());
    const std::vector<std::string> types = {".txt"};
    ScriptedPrompts prompts({No});
    TTransferDecider decider(Options(), prompts);

    // Open: a private copy, typed by the text extensions.
    ui::TActionPlan open = ui::PlanActionDownload(ui::TTransferReason::Open, "/pub/", "../notes.txt", 5, 45000,
                                                  Folder(), privateFolder, {}, 0, types, decider);
    ASSERT_TRUE(open.Request);
    EXPECT_EQ(open.Request->LocalPath, privateFolder.Path() + "notes.txt");
    EXPECT_TRUE(open.Request->Temporary);
    EXPECT_EQ(open.Request->TransferType, 1);
    EXPECT_EQ(open.Request->RemoteFolder, "/pub/");
    EXPECT_EQ(open.Request->Name, "../notes.txt");

    // ".." has no usable local name, so there is no request and a log line says why.
    ui::TActionPlan view = ui::PlanActionDownload(ui::TTransferReason::View, "/pub/", "..", 5, 45000, Folder(),
                                                  privateFolder, {}, 0, types, decider);
    EXPECT_FALSE(view.Request);
    EXPECT_FALSE(view.LogLine.empty());

    // Download Now into the user's folder asks before replacing a file (no Recover:
    // action downloads always start at 0).
    WriteText(folder / "img.bin", std::string(10, 'x'));
    // The overwrite question for img.bin has no recover choice, and the scripted No leaves no
    // request.
    ui::TActionPlan now = ui::PlanActionDownload(ui::TTransferReason::DownloadNow, "/pub/", "img.bin", 50, 45000,
                                                 Folder(), privateFolder, {}, 0, types, decider);
    EXPECT_FALSE(now.Request);
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"overwrite:img.bin"});
    ui::TActionPlan fresh = ui::PlanActionDownload(ui::TTransferReason::DownloadNow, "/pub/", "new.bin", 50, 45000,
                                                   Folder(), privateFolder, {}, 0, types, decider);
    ASSERT_TRUE(fresh.Request);
    EXPECT_EQ(fresh.Request->LocalPath, Folder() + "new.bin");
    EXPECT_FALSE(fresh.Request->Temporary);
    // new.bin is not in types, so it gets TransferType 2 and is not temporary.
    EXPECT_EQ(fresh.Request->TransferType, 2);
}

} // namespace
