/*
 * Turns a flat list of known folders into an indexed tree. Each folder path is split into
 * components, and one node is made per distinct prefix, looked up by its canonical path: a
 * separator, then each component followed by a separator. Nodes keep creation order, so the
 * indexes stored in Parent, Children and Selected stay valid. Only the Children lists are sorted
 * by text at the end.
 */
#include "ui/model/FolderTree.h"

#include <QString>

#include <algorithm>
#include <unordered_map>

namespace ui {

namespace {

// Each non-empty component of Path (the root, or a doubled separator, has none).
template <class TVisit>
void ForEachPart(const std::string& Path, char sep, TVisit visit)
{
    size_t start = 0;
    // The "<=" lets a last component without a trailing separator be visited. For "/pub//x" with
    // '/', only "pub" and "x" are visited.
    while (start <= Path.size()) {
        size_t end = Path.find(sep, start);
        if (end == std::string::npos)
            end = Path.size();
        if (end > start)
            visit(Path.substr(start, end - start));
        start = end + 1;
    }
}

// The nodes made so far, found by their paths (a path names one node).
struct TTreeBuilder {
    TFolderTree& tree;
    char sep;
    const std::function<bool(const std::string&)>& isListed;
    std::unordered_map<std::string, int> byPath;

    int NodeOf(const std::string& Path, const std::string& Text, int Parent)
    {
        // The new node's index is the current vector size, reserved in the map before the
        // push_back below makes it real.
        const auto [it, made] = byPath.try_emplace(Path, static_cast<int>(tree.Nodes.size()));
        if (made) {
            // Dimmed is decided from the canonical path, e.g. "/pub/x/", which is the form
            // IsListed is asked about.
            tree.Nodes.push_back({Path, Text, Parent, !isListed(Path), {}});
            if (Parent >= 0)
                tree.Nodes[Parent].Children.push_back(it->second);
        }
        return it->second;
    }

    int AddPath(const std::string& Path)
    {
        std::string path(1, sep);
        // Every path starts at the root. "/pub/x" yields the nodes "/", "/pub/" and "/pub/x/",
        // reusing any that exist already.
        int node = NodeOf(path, "Server", -1);
        ForEachPart(Path, sep, [&](const std::string& part) {
            path += part + sep;
            node = NodeOf(path, part, node);
        });
        return node;
    }

    // Each node's children in alphabetical order, sorted once all are there.
    void SortChildren()
    {
        // Converts each text to QString once, rather than twice per comparison during the sorts.
        std::vector<QString> texts;
        texts.reserve(tree.Nodes.size());
        for (const TFolderTreeNode& n : tree.Nodes)
            texts.push_back(QString::fromStdString(n.Text));
        for (TFolderTreeNode& n : tree.Nodes)
            std::stable_sort(n.Children.begin(), n.Children.end(),
                             [&](int a, int b) { return texts[a].localeAwareCompare(texts[b]) < 0; });
    }
};

} // namespace

TFolderTree BuildFolderTree(const std::vector<std::string>& KnownFolders, const std::string& Current, char Seperator,
                            const std::function<bool(const std::string&)>& IsListed)
{
    TFolderTree tree;
    TTreeBuilder builder{tree, Seperator, IsListed, {}};
    for (const auto& folder : KnownFolders)
        builder.AddPath(folder);
    // Counted before Current is added, so any nodes made for Current alone come after KnownNodes.
    tree.KnownNodes = static_cast<int>(tree.Nodes.size());
    tree.Selected = builder.AddPath(Current);
    builder.SortChildren();
    return tree;
}

int FindFolderTreeNode(const std::vector<TFolderTreeNode>& Nodes, const std::string& Folder, char Seperator)
{
    std::string path(1, Seperator);
    // Builds the same canonical form as AddPath, so "" and "/" both find the root. The match is an
    // exact string compare, whatever the server's case rule.
    ForEachPart(Folder, Seperator, [&](const std::string& part) { path += part + Seperator; });
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Path == path)
            return static_cast<int>(i);
    return -1;
}

bool SameFolderTreeShape(const std::vector<TFolderTreeNode>& A, const std::vector<TFolderTreeNode>& B)
{
    // Four-iterator equal, so trees of different lengths differ. Dimmed is not compared.
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TFolderTreeNode& a, const TFolderTreeNode& b) {
        return a.Path == b.Path && a.Text == b.Text && a.Parent == b.Parent && a.Children == b.Children;
    });
}

} // namespace ui
