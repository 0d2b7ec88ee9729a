#include "ui/app/HostMenuRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::THostPopupItems;
using ui::THostPopupState;

// The enabled items as letters, so a table row reads at a glance:
// O open, V view, D download, N download now, R rename, X delete, S send to,
// H any host folder, T cut, C copy, P paste, W new, Y properties, L link shown, K link checked.
std::string Letters(const THostPopupItems& i)
{
    std::string s;
    const std::pair<bool, char> flags[] = {
        {i.Open, 'O'},   {i.View, 'V'},   {i.Download, 'D'},      {i.DownloadNow, 'N'}, {i.Rename, 'R'},
        {i.Delete, 'X'}, {i.SendTo, 'S'}, {i.AnyHostFolder, 'H'}, {i.Cut, 'T'},         {i.Copy, 'C'},
        {i.Paste, 'P'},  {i.New, 'W'},    {i.Properties, 'Y'},    {i.LinkVisible, 'L'}, {i.LinkChecked, 'K'}};
    for (const auto& [on, letter] : flags)
        if (on)
            s += letter;
    return s;
}

THostPopupState Connected(int Selected)
{
    THostPopupState s;
    s.DeleteEnabled = Selected > 0;
    s.DownloadEnabled = Selected > 0;
    s.RenameEnabled = Selected == 1;
    s.NewFolderEnabled = true;
    s.ListEnabled = true;
    s.NumSelected = Selected;
    s.CanCut = s.CanCopy = Selected > 0;
    return s;
}

TEST(HostMenuRules, EnableTable)
{
    struct Row {
        const char* what;
        THostPopupState state;
        const char* expected;
    };
    THostPopupState folderFirst = Connected(2);
    folderFirst.FirstSelectedIsFolder = true;
    THostPopupState busy = Connected(1);
    busy.ConnectionBusy = true;
    THostPopupState queueRuns = Connected(1); // the buttons of a busy pane: download only
    queueRuns.DeleteEnabled = queueRuns.RenameEnabled = queueRuns.NewFolderEnabled = false;
    THostPopupState fileLink = Connected(1);
    fileLink.FocusedIsLink = true;
    THostPopupState folderLink = fileLink;
    folderLink.FocusedIsFolder = folderLink.FirstSelectedIsFolder = true;
    THostPopupState twoWithLink = Connected(2);
    twoWithLink.FocusedIsLink = true;
    THostPopupState pasteable = Connected(0);
    pasteable.CanPaste = true;
    THostPopupState disconnectedList; // nothing enabled, list disabled, a selection left over
    disconnectedList.NumSelected = 1;
    disconnectedList.CanCopy = true;
    disconnectedList.CanPaste = true;

    const Row rows[] = {
        {"one file", Connected(1), "OVDNRXSHTCWY"},
        {"two files", Connected(2), "OVDNXSHTCWY"},
        {"nothing selected", Connected(0), "SW"},
        {"a folder first", folderFirst, "DXSHTCWY"},
        {"connection busy", busy, "OVDRXSHTCWY"},
        {"queue on the connection", queueRuns, "DNSTCY"},
        {"a link taken as a file", fileLink, "OVDNRXSHTCWYLK"},
        {"a link taken as a folder", folderLink, "DRXSHTCWYL"},
        {"two rows, focused link", twoWithLink, "OVDNXSHTCWY"},
        {"paste into the folder", pasteable, "SPW"},
        {"disconnected", disconnectedList, "CY"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Letters(ui::EnableHostPopup(row.state)), row.expected) << row.what;
}

TEST(HostMenuRules, DefaultItemFollowsTheDoubleClickSetting)
{
    using D = ui::THostPopupDefault;
    EXPECT_EQ(ui::HostPopupDefault(0), D::Properties);
    EXPECT_EQ(ui::HostPopupDefault(1), D::View);
    EXPECT_EQ(ui::HostPopupDefault(2), D::Download);
    EXPECT_EQ(ui::HostPopupDefault(3), D::Open);
    EXPECT_EQ(ui::HostPopupDefault(7), D::Properties);
    EXPECT_EQ(ui::HostPopupDefault(-1), D::Properties);
}

TEST(HostMenuRules, LineBreaksInNamesAreFound)
{
    using namespace std::string_literals;
    EXPECT_FALSE(ui::HoldsLineBreak("/pub/new folder/"));
    EXPECT_FALSE(ui::HoldsLineBreak("%0D%0A")); // typed literally: an ordinary name
    EXPECT_FALSE(ui::HoldsLineBreak(""));
    for (const std::string& bad : {"/pub\r\nDELE x"s, "a\nb"s, "a\r"s, "a\0b"s})
        EXPECT_TRUE(ui::HoldsLineBreak(bad)) << bad;
}

} // namespace
