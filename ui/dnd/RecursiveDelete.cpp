/*
 * Walks the selection twice. The first pass deletes every entry that is not an enterable folder.
 * The second enters each real folder, recurses into its listing, returns to the parent and removes
 * the folder from it. Every callback is optional, and without EnterFolder no folder is entered or
 * removed.
 */
#include "ui/dnd/RecursiveDelete.h"

namespace ui {

namespace {

bool IsSelfOrParent(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

bool IsEnterable(const TDeleteEntry& entry)
{
    // A link that looks like a folder is still handled as a file.
    return entry.IsFolder && !entry.IsLink;
}

} // namespace

void RunRecursiveDelete(const QString& folder, const std::vector<TDeleteEntry>& selection,
                        const TRecursiveDeleteActions& actions, QChar separator)
{
    for (const TDeleteEntry& entry : selection)
        if (!IsEnterable(entry) && !IsSelfOrParent(entry.Name) && actions.DeleteFile)
            actions.DeleteFile(folder, entry.Name);

    for (const TDeleteEntry& entry : selection) {
        if (!IsEnterable(entry) || IsSelfOrParent(entry.Name))
            continue;
        // For example, folder "/a/" and name "b" give "/a/b/".
        const QString sub = folder + entry.Name + separator;
        std::optional<std::vector<TDeleteEntry>> contents =
            actions.EnterFolder ? actions.EnterFolder(sub) : std::nullopt;
        if (contents)
            RunRecursiveDelete(sub, *contents, actions, separator);
        // Called even when entering failed, so the walk always goes back to Folder.
        if (actions.ReturnToFolder)
            actions.ReturnToFolder(folder);
        // A folder that could not be entered is left in place, not removed.
        if (!contents)
            continue;
        if (actions.SetCurrentFolder)
            actions.SetCurrentFolder(folder);
        if (actions.RemoveFolder)
            actions.RemoveFolder(sub, folder);
    }
}

} // namespace ui
