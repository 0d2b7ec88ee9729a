// The command order of a recursive delete over a fake server tree.
#include <gtest/gtest.h>

#include <map>

#include <QStringList>

#include "ui/dnd/RecursiveDelete.h"

using namespace ui;

namespace {

// Folder path -> its listing; a folder missing here cannot be entered.
using Tree = std::map<QString, std::vector<TDeleteEntry>>;

// Runs RunRecursiveDelete with actions that only record server-style command strings, so each test
// can compare the exact order of the commands. The tree is read only by EnterFolder; the other
// actions just log.
QStringList Commands(const Tree& tree, const QString& folder, const std::vector<TDeleteEntry>& selection)
{
    QStringList log;
    TRecursiveDeleteActions actions;
    // CWD is logged before the lookup, so a folder missing from the tree still shows its attempt.
    // Only a found folder adds PWD and LIST and hands back its listing; otherwise nullopt tells
    // the run it could not enter.
    actions.EnterFolder = [&](const QString& f) -> std::optional<std::vector<TDeleteEntry>> {
        auto it = tree.find(f);
        log << "CWD " + f;
        if (it == tree.end())
            return std::nullopt;
        log << "PWD"
            << "LIST";
        return it->second;
    };
    actions.ReturnToFolder = [](const QString&) {}; // answered from the cache: no command
    actions.DeleteFile = [&](const QString& f, const QString& n) { log << "DELE " + f + n; };
    // In the expected logs this CWD makes the parent current just before the RMD of its child, for
    // example "CWD /home/dir/" before "RMD /home/dir/sub/".
    actions.SetCurrentFolder = [&](const QString& f) { log << "CWD " + f; };
    actions.RemoveFolder = [&](const QString& f, const QString&) { log << "RMD " + f; };
    RunRecursiveDelete(folder, selection, actions);
    return log;
}

// Selection a.txt, dir, b.txt: both plain files are deleted before dir is entered, though dir sits
// between them. Inside dir the same happens: inner.txt goes, then sub is entered and listed empty.
// Each folder is removed only from its parent, after all its contents.
TEST(RecursiveDelete, ContentsGoBeforeTheirFolder)
{
    Tree tree{{"/home/dir/", {{"inner.txt"}, {"sub", true}}}, {"/home/dir/sub/", {}}};
    QStringList log = Commands(tree, "/home/", {{"a.txt"}, {"dir", true}, {"b.txt"}});
    EXPECT_EQ(log, (QStringList{
                       "DELE /home/a.txt",
                       "DELE /home/b.txt",
                       "CWD /home/dir/",
                       "PWD",
                       "LIST",
                       "DELE /home/dir/inner.txt",
                       "CWD /home/dir/sub/",
                       "PWD",
                       "LIST",
                       "CWD /home/dir/",
                       "RMD /home/dir/sub/",
                       "CWD /home/",
                       "RMD /home/dir/",
                   }));
}

// Entries whose third field is set are deleted with DELE like files, in the first pass. top-link
// goes before dir even though it is selected after it. The listings of up and data are never asked
// for, so precious.txt stays.
TEST(RecursiveDelete, LinksAreDeletedAsLinksAndNeverEntered)
{
    // "up" points at the parent, "data" at a folder elsewhere: entering either
    // would loop or delete the target's contents.
    Tree tree{{"/home/dir/", {{"up", true, true}, {"data", true, true}, {"f"}}},
              {"/home/dir/up/", {{"dir", true}}},
              {"/home/dir/data/", {{"precious.txt"}}}};
    QStringList log = Commands(tree, "/home/", {{"dir", true}, {"top-link", true, true}});
    EXPECT_EQ(log, (QStringList{
                       "DELE /home/top-link",
                       "CWD /home/dir/",
                       "PWD",
                       "LIST",
                       "DELE /home/dir/up",
                       "DELE /home/dir/data",
                       "DELE /home/dir/f",
                       "CWD /home/",
                       "RMD /home/dir/",
                   }));
}

// locked has no listing, so only its CWD appears: no DELE inside it and no RMD for it. The run
// then goes on to b as usual.
TEST(RecursiveDelete, FolderThatCannotBeEnteredIsNeitherEmptiedNorRemoved)
{
    Tree tree{{"/b/", {{".", true}, {"..", true}, {"x"}}}};
    QStringList log = Commands(tree, "/", {{"locked", true}, {"b", true}});
    EXPECT_EQ(log, (QStringList{
                       "CWD /locked/",
                       "CWD /b/",
                       "PWD",
                       "LIST",
                       "DELE /b/x", // "." and ".." of a listing are skipped
                       "CWD /",
                       "RMD /b/",
                   }));
}

} // namespace
