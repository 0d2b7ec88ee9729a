// The host pane's folder tree in the shared drop-down, its tab caption and the
// addresses of its rows.
#include "controls/widgets/ImageListEx.h"
#include "controls/widgets/TreeCombo.h"
#include "ui/model/FolderTree.h"
#include "ui/model/ItemUrl.h"
#include "ui/model/RemoteListModel.h"
#include "ui/model/TabCaptions.h"
#include "ui/views/HostView.h"

#include <QPalette>
#include <QTabWidget>
#include <QTreeView>

namespace ui {

namespace {

// The tab that shows a pane: its owner's page in a tab widget.
QTabWidget* TabWidgetOf(QWidget* page)
{
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    return nullptr;
}

} // namespace

void THostView::SetSiteName(const std::string& Value)
{
    FSiteName = Value;
    if (!FListView || !FListView->parentWidget())
        return;
    std::vector<std::string> names;
    for (THostView* v : HostViews)
        names.push_back(v->FSiteName);
    const std::vector<TTabCaption> captions = NumberTabCaptions(names);
    for (size_t i = 0; i < HostViews.size(); ++i) {
        QWidget* page = HostViews[i]->Owner();
        if (!page)
            continue;
        page->setProperty("Tag", captions[i].Tag);
        page->setProperty("Caption", QString::fromStdString(captions[i].Caption));
        if (QTabWidget* tabs = TabWidgetOf(page)) {
            const int index = tabs->indexOf(page);
            if (index >= 0)
                tabs->setTabText(index, QString::fromStdString(captions[i].Caption));
        }
    }
}

void THostView::SetTreeCombo(controls::TTreeCombo* Combo)
{
    FTreeCombo = Combo; // a QPointer: a combo that goes away leaves it empty
    UpdateTree();
}

namespace {

// Detaches the drop-down's change handler while the pane fills or empties the
// tree (that is no choice of the user), and puts it back on every way out.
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

} // namespace

void THostView::ClearTree()
{
    controls::TTreeCombo* combo = FTreeCombo;
    if (!combo)
        return;
    TDetachedChange detached(combo);
    combo->SetValue(nullptr);
    if (controls::TTreeNodes* nodes = combo->GetTreeItems())
        nodes->Clear();
    NewTreeStamp(combo);
}

void THostView::UpdateTree()
{
    controls::TTreeCombo* combo = FTreeCombo;
    // Only the pane whose tab is shown owns the shared drop-down's tree.
    if (!combo || !FOwner || !FOwner->isVisible() || !Connected())
        return;
    controls::TTreeNodes* nodes = combo->GetTreeItems();
    if (!nodes)
        return;
    TDetachedChange detached(combo);
    // It is asked for several times a folder while a tree is read. While the drop-down
    // shows this pane's tree of the same known folders and the pane's folder is one
    // of them, the tree is the same: only the dimming of folders listed since and the
    // chosen folder change.
    const bool stillShown = FTreeStamp != 0 && combo->property(TreeStampProperty).toULongLong() == FTreeStamp;
    if (stillShown && FTreeKnownGeneration == FKnownFolders.Generation() && FTreeSeperator == FSeperator
        && !FTreeHasFolderOnlyNodes) {
        const int node = FindFolderTreeNode(FTreeShown, FFolder, FSeperator);
        if (node >= 0) {
            RefreshTreeDimming(combo);
            SelectTreeNode(combo, node);
            return;
        }
    }
    TFolderTree tree = BuildFolderTree(FKnownFolders.Folders(), FFolder, FSeperator,
                                       [this](const std::string& f) { return FFolderCache.HasListing(f); });
    FTreeKnownGeneration = FKnownFolders.Generation();
    FTreeSeperator = FSeperator;
    FTreeHasFolderOnlyNodes = tree.KnownNodes < static_cast<int>(tree.Nodes.size());
    if (stillShown && SameFolderTreeShape(tree.Nodes, FTreeShown)) {
        RefreshTreeDimming(combo);
        SelectTreeNode(combo, tree.Selected);
        return;
    }
    combo->SetValue(nullptr);
    nodes->BeginUpdate();
    nodes->Clear();
    std::vector<controls::TTreeNode*> made(tree.Nodes.size(), nullptr);
    const QColor dimmed = combo->palette().color(QPalette::Disabled, QPalette::Text);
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
    FTreeShown = std::move(tree.Nodes);
    FTreeNodes = std::move(made);
    FTreeStamp = NewTreeStamp(combo);
}

void THostView::RefreshTreeDimming(controls::TTreeCombo* Combo)
{
    const QColor dimmed = Combo->palette().color(QPalette::Disabled, QPalette::Text);
    for (size_t i = 0; i < FTreeShown.size(); ++i) {
        const bool dim = !FFolderCache.HasListing(FTreeShown[i].Path);
        if (dim == FTreeShown[i].Dimmed)
            continue;
        FTreeShown[i].Dimmed = dim;
        if (dim)
            FTreeNodes[i]->setForeground(0, dimmed);
        else
            FTreeNodes[i]->setData(0, Qt::ForegroundRole, QVariant());
    }
}

void THostView::SelectTreeNode(controls::TTreeCombo* Combo, int Node)
{
    if (Node >= 0) {
        FTreeNodes[Node]->SetExpanded(true);
        if (Combo->GetValue() != FTreeNodes[Node])
            Combo->SetValue(FTreeNodes[Node]);
    } else if (Combo->GetValue()) {
        Combo->SetValue(nullptr);
    }
}

void THostView::TreeComboChange()
{
    if (!FTreeCombo)
        return;
    if (controls::TTreeNode* node = FTreeCombo->GetValue())
        ChangeFolder(node->Data().toString().toStdString());
}

std::string THostView::GetItemURL(TPaneItem Item) const
{
    if (Item < 0 || Item >= FModel->Count())
        return {};
    const THostConnection& c = *FConnection;
    return ItemURL({c.Host, c.Port, c.UserName, c.Password, GetItemPath(Item)});
}

std::string THostView::GetItemURLWithoutPassword(TPaneItem Item) const
{
    if (Item < 0 || Item >= FModel->Count())
        return {};
    const THostConnection& c = *FConnection;
    return ItemURLWithoutPassword({c.Host, c.Port, c.UserName, {}, GetItemPath(Item)});
}

} // namespace ui
