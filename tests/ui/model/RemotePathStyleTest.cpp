// Path styles read from PWD replies and the pane/server path conversions.
#include "ui/model/RemotePathStyle.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Each case starts from a fresh style, so the separator and the prefix, middle and suffix come
// from that one reply alone. The folder returned is the reply in separator form:
// "DISK$USER:[SMITH.WORK]" gives prefix "DISK$USER:[", middle "]" and folder ".SMITH.WORK.".
TEST(RemotePathStyle, StyleFromFolderReplies)
{
    struct Case {
        int serverType;
        std::string reply;
        char sep;
        std::string folder;
        std::string prefix, middle, suffix;
    };
    const Case cases[] = {
        {0, "/pub/incoming", '/', "/pub/incoming/", "", "", ""},
        {0, "/", '/', "/", "", "", ""},
        {0, "C:\\pub", '\\', "C:\\pub\\", "", "", ""},
        {0, "DISK$USER:[SMITH.WORK]", '.', ".SMITH.WORK.", "DISK$USER:[", "]", ""},
        {0, "DISK$USER:[]", '.', ".", "DISK$USER:[", "]", ""},
        {ServerTypeMVS, "'USER1.DATA'", '.', ".USER1.DATA.", "'", "", "'"},
    };
    for (const auto& c : cases) {
        TRemotePathStyle style;
        EXPECT_EQ(ApplyFolderReply(style, c.serverType, c.reply), c.folder) << c.reply;
        EXPECT_EQ(style.Seperator, c.sep) << c.reply;
        EXPECT_EQ(style.Prefix, c.prefix);
        EXPECT_EQ(style.Middle, c.middle);
        EXPECT_EQ(style.Suffix, c.suffix);
    }
}

// One style takes two replies in turn.
TEST(RemotePathStyle, BackSlashStaysOnceChosen)
{
    TRemotePathStyle style;
    ApplyFolderReply(style, 0, "C:\\pub");
    // After a back-slash reply, a later "/" reply keeps '\\' as the separator. The style then
    // reports names as not case-sensitive.
    EXPECT_EQ(ApplyFolderReply(style, 0, "/pub"), "/pub\\");
    EXPECT_EQ(style.Seperator, '\\');
    EXPECT_FALSE(style.CaseSensitive());
}

// Each style is built from a reply as in the first test and shared by several cases. A folder in
// separator form is turned back into server form, and the file name is joined to it. For MVS the
// name goes inside the quotes after a '.', as in "'USER1.DATA.MEMBER'".
TEST(RemotePathStyle, ServerForms)
{
    TRemotePathStyle plain;
    TRemotePathStyle vms;
    ApplyFolderReply(vms, 0, "DISK$USER:[SMITH.WORK]");
    TRemotePathStyle mvs;
    ApplyFolderReply(mvs, ServerTypeMVS, "'USER1.DATA'");
    struct Case {
        const TRemotePathStyle* style;
        int serverType;
        std::string folder, folderForm, name, fileForm;
    };
    const Case cases[] = {
        {&plain, 0, "/pub/", "/pub/", "a.txt", "/pub/a.txt"},
        {&plain, 0, "/pub", "/pub/", "a.txt", "/pub/a.txt"},
        {&vms, 0, ".SMITH.WORK.", "DISK$USER:[SMITH.WORK]", "X.TXT", "DISK$USER:[SMITH.WORK]X.TXT"},
        {&vms, 0, ".", "DISK$USER:[]", "X.TXT", "DISK$USER:[]X.TXT"},
        // A folder already in server form passes unchanged.
        {&vms, 0, "DISK$USER:[SMITH]", "DISK$USER:[SMITH]", "A", "DISK$USER:[SMITH]A"},
        {&mvs, ServerTypeMVS, ".USER1.DATA.", "'USER1.DATA'", "MEMBER", "'USER1.DATA.MEMBER'"},
    };
    for (const auto& c : cases) {
        // A plain folder without a trailing separator still comes back with one: "/pub" gives
        // "/pub/".
        EXPECT_EQ(RemoteFolderPath(*c.style, c.serverType, c.folder), c.folderForm) << c.folder;
        EXPECT_EQ(RemoteFilePath(*c.style, c.serverType, c.folder, c.name), c.fileForm) << c.folder;
    }
}

} // namespace
