#pragma once
// The nodes of a host pane's folder tree: a "Server" root for the root folder and
// one node per folder component below it, children in alphabetical order. A node is
// dimmed while its folder has no listing in the cache.
#include <functional>
#include <string>
#include <vector>

namespace ui {

struct TFolderTreeNode {
    std::string Path; // pane form
    std::string Text;
    int Parent = -1; // index of the parent node, -1 for the root
    bool Dimmed = false;
    std::vector<int> Children; // sorted by text
    bool operator==(const TFolderTreeNode&) const = default;
};

struct TFolderTree {
    std::vector<TFolderTreeNode> Nodes; // Nodes[0] is the root, when there is any
    int Selected = -1;                  // the node of the pane's folder
    // The nodes before this one are those of the known folders; the others are there
    // for Current alone.
    int KnownNodes = 0;
};

// Builds the tree of every known folder and selects the node of Current.
TFolderTree BuildFolderTree(const std::vector<std::string>& KnownFolders, const std::string& Current, char Seperator,
                            const std::function<bool(const std::string& Folder)>& IsListed);

// The node that stands for Folder (its non-empty components below the root), or -1.
int FindFolderTreeNode(const std::vector<TFolderTreeNode>& Nodes, const std::string& Folder, char Seperator);

// Whether two trees have the same nodes in the same places, dimmed or not.
bool SameFolderTreeShape(const std::vector<TFolderTreeNode>& A, const std::vector<TFolderTreeNode>& B);

} // namespace ui
