#pragma once
// The order of a recursive delete on a server, as a walk over a tree that callbacks
// show: first the selected files of a folder, then each selected folder entered,
// emptied the same way and removed from its parent. A link is deleted as a link,
// never entered, whatever it points to, so a link to a parent cannot loop and a
// link's target keeps its contents. The pane's callbacks queue the commands; a
// test's callbacks record them.
#include <functional>
#include <optional>
#include <vector>

#include <QString>

namespace ui {

struct TDeleteEntry {
    QString Name;
    bool IsFolder = false;
    bool IsLink = false; // deleted as a file even when it is taken for a folder
};

struct TRecursiveDeleteActions {
    // Enters Folder (path ending in the separator) and lists it; nullopt when it cannot be
    // entered: then it is neither emptied nor removed.
    std::function<std::optional<std::vector<TDeleteEntry>>(const QString& folder)> EnterFolder;
    // Back in Folder after a sub-folder (normally answered from the cache).
    std::function<void(const QString& folder)> ReturnToFolder;
    // Deletes the entry Name of Folder (Folder ends in the separator). The two come
    // apart: on servers whose separator may also occur inside a name ("." on VMS)
    // the path alone cannot be split again.
    std::function<void(const QString& folder, const QString& name)> DeleteFile;
    // Makes Folder the server's current folder before a removal from it.
    std::function<void(const QString& folder)> SetCurrentFolder;
    std::function<void(const QString& folder, const QString& parent)> RemoveFolder;
};

// Deletes Selection, entries of Folder (a path ending in Separator). "." and ".."
// in a listing are never taken as entries.
void RunRecursiveDelete(const QString& folder, const std::vector<TDeleteEntry>& selection,
                        const TRecursiveDeleteActions& actions, QChar separator = QLatin1Char('/'));

} // namespace ui
