#pragma once
// A pane's selection taken as item identities. Row numbers mean something only
// until the list changes, and a prompt or any wait runs the event loop, in which
// a listing, a finished transfer or a refresh may change the list. So a command
// takes the identities once, before its first question, and works from them:
// an item is looked up again by folder, name and kind, never by its old row.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct TPaneItemId {
    std::string Folder; // the pane's folder when it was taken (pane form, with its separator)
    std::string Name;
    std::string Path; // as the pane gives it: a local path, or the server's form
    bool IsFolder = false;
    bool IsLink = false;
    int64_t Size = 0;
    double Date = 0; // days since 1899-12-30, as listed

    // The same item: folder, name and kind (size and date may have changed since).
    bool SameItem(const std::string& OtherFolder, const std::string& OtherName, bool OtherIsFolder) const
    {
        return Folder == OtherFolder && Name == OtherName && IsFolder == OtherIsFolder;
    }
};

using TPaneSelection = std::vector<TPaneItemId>;

// The row (of Count rows, read through NameOf and IsFolderOf) that holds Id in the
// folder Shown; -1 when the pane shows another folder or has no such row. The search
// begins at From and wraps around: a command that looks its items up in list order
// and starts each search after the row found last finds each at once, so a walk over
// a large folder stays linear.
template <class NameOf, class IsFolderOf>
int FindItemRow(const TPaneItemId& Id, const std::string& Shown, int Count, NameOf&& Name, IsFolderOf&& IsFolder,
                int From = 0)
{
    if (Id.Folder != Shown || Count <= 0)
        return -1;
    if (From < 0 || From >= Count)
        From = 0;
    for (int i = 0; i < Count; ++i) {
        const int r = (From + i) % Count;
        if (Name(r) == Id.Name && IsFolder(r) == Id.IsFolder)
            return r;
    }
    return -1;
}

} // namespace ui
