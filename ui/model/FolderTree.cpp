#include "ui/model/FolderTree.h"

#include <QString>

#include <algorithm>

namespace ui {

namespace {

int AddPath(TFolderTree& tree, const std::string& Path, char sep,
            const std::function<bool(const std::string&)>& isListed)
{
    if (tree.Nodes.empty())
        tree.Nodes.push_back({std::string(1, sep), "Server", -1, false, {}});
    int node = 0;
    std::string path(1, sep);
    tree.Nodes[0].Dimmed = !isListed(path);
    size_t start = 0;
    while (start <= Path.size()) {
        size_t end = Path.find(sep, start);
        if (end == std::string::npos)
            end = Path.size();
        const std::string part = Path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue; // the root, or a doubled separator
        path += part + sep;
        int child = -1;
        for (int c : tree.Nodes[node].Children)
            if (tree.Nodes[c].Text == part)
                child = c;
        if (child < 0) {
            child = static_cast<int>(tree.Nodes.size());
            tree.Nodes.push_back({path, part, node, false, {}});
            auto& kids = tree.Nodes[node].Children;
            kids.push_back(child);
            std::sort(kids.begin(), kids.end(), [&](int a, int b) {
                return QString::fromStdString(tree.Nodes[a].Text)
                           .localeAwareCompare(QString::fromStdString(tree.Nodes[b].Text)) < 0;
            });
        }
        node = child;
        tree.Nodes[node].Dimmed = !isListed(path);
    }
    return node;
}

} // namespace

TFolderTree BuildFolderTree(const std::vector<std::string>& KnownFolders, const std::string& Current, char Seperator,
                            const std::function<bool(const std::string&)>& IsListed)
{
    TFolderTree tree;
    for (const auto& folder : KnownFolders)
        AddPath(tree, folder, Seperator, IsListed);
    tree.Selected = AddPath(tree, Current, Seperator, IsListed);
    return tree;
}

} // namespace ui
