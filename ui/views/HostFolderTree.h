#pragma once
// The folder tree a host pane shows in the drop-down the host tabs share: the
// folders the pane knows, with the folders it holds no listing of dimmed and its
// folder chosen. The drop-down is filled anew only when the tree's shape changed or
// another pane filled it since; otherwise only the dimming and the choice change.
#include "controls/widgets/ImageListEx.h" // completes what TreeCombo.h declares
#include "controls/widgets/TreeCombo.h"
#include "ui/model/FolderCache.h"
#include "ui/model/FolderTree.h"

#include <QPointer>

#include <optional>
#include <string>
#include <vector>

namespace ui {

class THostFolderTree {
public:
    controls::TTreeCombo* Combo() const { return FCombo; }
    // A combo that goes away leaves the tree without one.
    void SetCombo(controls::TTreeCombo* Combo) { FCombo = Combo; }

    // Shows the tree of Known's folders with Folder chosen; a folder that Listed
    // holds no listing of is dimmed.
    void Show(const TFolderCache& Known, const TFolderCache& Listed, const std::string& Folder, char Seperator);
    // Empties the drop-down's tree (its change handler detached meanwhile).
    void Clear();
    // The folder of the node chosen in the drop-down; none when nothing is chosen.
    std::optional<std::string> ChosenFolder() const;

private:
    void RefreshDimming(const TFolderCache& Listed);
    void SelectNode(int Node);

    QPointer<controls::TTreeCombo> FCombo;
    // The tree put in the drop-down last, its nodes, and the stamp it left on the
    // drop-down: while the stamp is still there nobody changed the tree since.
    std::vector<TFolderTreeNode> FShown;
    std::vector<controls::TTreeNode*> FNodes;
    quint64 FStamp = 0;
    // What the shown tree was built from: the known folders' generation and the
    // separator; whether it holds nodes for the pane's folder alone.
    unsigned FKnownGeneration = 0;
    char FSeperator = 0;
    bool FHasFolderOnlyNodes = true;
};

} // namespace ui
