/*
 * Builds source-side descriptions. A remote entry becomes a dragged item with a password-free URL.
 * The description keeps each item beside its URL, so in-process targets can use the item while
 * other programs see only the URL.
 */
#include "ui/dnd/DropInfo.h"

#include "ui/dnd/DragUrls.h"

namespace ui {

TDraggedRemoteItem DescribeRemoteItem(const TRemoteOrigin& origin, const QString& folder, const QString& name,
                                      const engine::TRemoteEntry& entry)
{
    TDraggedRemoteItem item;
    item.Name = name;
    item.Size = entry.Size;
    item.Date = entry.Date;
    item.IsFolder = (entry.Attr & engine::RemoteAttrFolder) != 0;
    item.IsLink = (entry.Attr & engine::RemoteAttrLink) != 0;
    QString path = folder;
    // Ensures a single "/" between folder and name: "/pub" and "a.txt" give "/pub/a.txt".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    item.URL = RemoteItemUrl(origin.User, origin.Host, origin.Port, path + name);
    return item;
}

TDropSourceInfo::TDropSourceInfo(TMouseButton button, TAllowedEffects allowed) : Button(button)
{
    AllowedEffects = allowed.With(TDropEffect::None);
    Effect = TDropEffect::Copy;
}

void TDropSourceInfo::AddRemoteItem(const TDraggedRemoteItem& item)
{
    RemoteItems.push_back(item);
    GetURLs().append(item.URL);
}

bool TDropSourceInfo::HasData() const
{
    // A list that was asked for but stayed empty does not count as data.
    for (const auto* list : {&Files, &Text, &URLs})
        if (*list && !(*list)->isEmpty())
            return true;
    return false;
}

} // namespace ui
