// The companion's command line: arguments to the list of paths uploaded to site 1.
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Puts a program name in front as argv[0], so ParseCommandLine sees only the test's strings as
// arguments, and returns what it collected in m_files.
std::vector<std::string> FilesOf(std::vector<const char*> args)
{
    args.insert(args.begin(), "tamberlo");
    CFileListCommandLineInfo info;
    ParseCommandLine(static_cast<int>(args.size()), args.data(), info);
    return info.m_files;
}

struct Case {
    const char* what;
    std::vector<const char*> args;
    std::vector<std::string> files;
};

TEST(CommandLine, ArgumentsBecomeTheUploadList)
{
    // Each row pairs arguments with the exact list expected: one leading dash is removed from a
    // switch, a bare dash adds nothing, and blanks inside an argument are never split or trimmed.
    const Case cases[] = {
        {"no arguments", {}, {}},
        {"two files in order", {"a.txt", "b.txt"}, {"a.txt", "b.txt"}},
        {"a switch loses its dash and stays a name", {"-x", "a.txt"}, {"x", "a.txt"}},
        {"an absolute path keeps its slash", {"/home/u/f.txt"}, {"/home/u/f.txt"}},
        {"only the first dash goes", {"--x"}, {"-x"}},
        {"a path with a blank stays whole", {"/home/u/My Files/a.txt"}, {"/home/u/My Files/a.txt"}},
        {"two blanks stay inside the name", {"a  b"}, {"a  b"}},
        {"a leading blank stays", {" a b"}, {" a b"}},
        {"a lone dash adds nothing after a name", {"a", "-"}, {"a"}},
        {"a lone dash alone adds nothing", {"-"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilesOf(c.args), c.files) << c.what;
}

TEST(CommandLine, ParseParamJoinsWithOneBlankIgnoringFlags)
{
    CFileListCommandLineInfo info;
    // The flags differ between the two calls, yet both values are joined alike, so the flags do
    // not change m_strFileName.
    info.ParseParam("a", true, false);
    info.ParseParam("b", false, true);
    EXPECT_EQ(info.m_strFileName, "a b");
}

} // namespace
