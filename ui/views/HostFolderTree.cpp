#include "ui/views/HostFolderTree.h"

#include <QIcon>
#include <QPalette>

#include <functional>

namespace ui {

namespace {

// Detaches the drop-down's change handler while the tree is filled or emptied
// (that is no choice of the user), and puts it back on every way out.
struct TDetachedChange {
    controls::TTreeCombo* combo;
    controls::TNotifyEvent saved;
    explicit TDetachedChange(controls::TTreeCombo* c) : combo(c), saved(std::move(c->OnChange))
    {
        c->OnChange = nullptr;
    }
    ~TDetachedChange() { combo->OnChange = std::move(saved); }
};

// Every fill or clearing of a drop-down's tree leaves a new stamp on it.
const char* const TreeStampProperty = "ostrandTreeStamp";
quint64 NewTreeStamp(controls::TTreeCombo* Combo)
{
    static quint64 last = 0;
    Combo->setProperty(TreeStampProperty, ++last);
    return last;
}

QColor DimmedColor(const controls::TTreeCombo& Combo)
{
    return Combo.palette().color(QPalette::Disabled, QPalette::Text);
}

} // namespace

void THostFolderTree::Clear()
{
    controls::TTreeCombo* combo = FCombo;
    if (!combo)
        return;
    TDetachedChange detached(combo);
    combo->SetValue(nullptr);
    if (controls::TTreeNodes* nodes = combo->GetTreeItems())
        nodes->Clear();
    NewTreeStamp(combo);
}

void THostFolderTree::Show(const TFolderCache& Known, const TFolderCache& Listed, const std::string& Folder,
                           char Seperator)
{
    controls::TTreeCombo* combo = FCombo;
    if (!combo)
        return;
    controls::TTreeNodes* nodes = combo->GetTreeItems();
    if (!nodes)
        return;
    TDetachedChange detached(combo);
    // It is asked for several times a folder while a tree is read. While the drop-down
    // shows this tree of the same known folders and the folder is one of them, the
    // tree is the same: only the dimming of folders listed since and the chosen
    // folder change.
    const bool stillShown = FStamp != 0 && combo->property(TreeStampProperty).toULongLong() == FStamp;
    if (stillShown && FKnownGeneration == Known.Generation() && FSeperator == Seperator && !FHasFolderOnlyNodes) {
        const int node = FindFolderTreeNode(FShown, Folder, Seperator);
        if (node >= 0) {
            RefreshDimming(Listed);
            SelectNode(node);
            return;
        }
    }
    TFolderTree tree = BuildFolderTree(Known.Folders(), Folder, Seperator,
                                       [&Listed](const std::string& f) { return Listed.HasListing(f); });
    FKnownGeneration = Known.Generation();
    FSeperator = Seperator;
    FHasFolderOnlyNodes = tree.KnownNodes < static_cast<int>(tree.Nodes.size());
    if (stillShown && SameFolderTreeShape(tree.Nodes, FShown)) {
        RefreshDimming(Listed);
        SelectNode(tree.Selected);
        return;
    }
    combo->SetValue(nullptr);
    nodes->BeginUpdate();
    nodes->Clear();
    std::vector<controls::TTreeNode*> made(tree.Nodes.size(), nullptr);
    const QColor dimmed = DimmedColor(*combo);
    std::function<void(int)> add = [&](int i) {
        const TFolderTreeNode& n = tree.Nodes[i];
        controls::TTreeNode* node = n.Parent < 0 ? nodes->Add(nullptr, QString::fromStdString(n.Text))
                                                 : nodes->AddChild(made[n.Parent], QString::fromStdString(n.Text));
        node->SetData(QString::fromStdString(n.Path));
        node->setIcon(0, QIcon::fromTheme(n.Parent < 0 ? QStringLiteral("network-server") : QStringLiteral("folder")));
        if (n.Dimmed)
            node->setForeground(0, dimmed);
        made[i] = node;
        for (int c : n.Children)
            add(c);
    };
    if (!tree.Nodes.empty())
        add(0);
    nodes->EndUpdate();
    if (tree.Selected >= 0) {
        made[tree.Selected]->SetExpanded(true);
        combo->SetValue(made[tree.Selected]);
    }
    FShown = std::move(tree.Nodes);
    FNodes = std::move(made);
    FStamp = NewTreeStamp(combo);
}

void THostFolderTree::RefreshDimming(const TFolderCache& Listed)
{
    const QColor dimmed = DimmedColor(*FCombo);
    for (size_t i = 0; i < FShown.size(); ++i) {
        const bool dim = !Listed.HasListing(FShown[i].Path);
        if (dim == FShown[i].Dimmed)
            continue;
        FShown[i].Dimmed = dim;
        if (dim)
            FNodes[i]->setForeground(0, dimmed);
        else
            FNodes[i]->setData(0, Qt::ForegroundRole, QVariant());
    }
}

void THostFolderTree::SelectNode(int Node)
{
    if (Node >= 0) {
        FNodes[Node]->SetExpanded(true);
        if (FCombo->GetValue() != FNodes[Node])
            FCombo->SetValue(FNodes[Node]);
    } else if (FCombo->GetValue()) {
        FCombo->SetValue(nullptr);
    }
}

std::optional<std::string> THostFolderTree::ChosenFolder() const
{
    if (!FCombo)
        return std::nullopt;
    if (controls::TTreeNode* node = FCombo->GetValue())
        return node->Data().toString().toStdString();
    return std::nullopt;
}

} // namespace ui
