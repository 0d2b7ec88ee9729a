#pragma once
// TTreeCombo: the value combo whose drop-down list is a tree. A click or Enter
// in the tree chooses a node; with ParentsSelectable off only leaves are
// chosen by mouse and parents open and close.
#include <QPointer>
#include <QTreeWidget>
#include <functional>

#include "controls/widgets/ViewCombo.h"

namespace controls {

class TCustomImageList;
class TCustomComboTreeView;

// A node of the tree: text, the image shown normally and when selected, and
// a value of the caller's.
class TTreeNode : public QTreeWidgetItem {
public:
    explicit TTreeNode(const QString& text = QString());

    QString Text() const { return text(0); }
    void SetText(const QString& value) { setText(0, value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int value);
    QVariant Data() const { return data(0, Qt::UserRole); }
    void SetData(const QVariant& value) { setData(0, Qt::UserRole, value); }
    // True with children, or when marked as having some not yet read.
    bool HasChildren() const;
    void SetHasChildren(bool value);
    bool Expanded() const { return isExpanded(); }
    void SetExpanded(bool value) { setExpanded(value); }
    TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
    TTreeNode* Child(int index) const { return static_cast<TTreeNode*>(child(index)); }
    int Count() const { return childCount(); }
    // The node's row rectangle, or only its text, in the list's viewport.
    QRect DisplayRect(bool textOnly) const;

    QVariant data(int column, int role) const override;

private:
    int FImageIndex = 0, FSelectedIndex = 0;
};

// The nodes of a tree, as the callers fill and walk them.
class TTreeNodes {
public:
    explicit TTreeNodes(QTreeWidget* tree) : FTree(tree) {}
    // A node after the last one on `sibling`'s level (the top level for nullptr).
    TTreeNode* Add(TTreeNode* sibling, const QString& text);
    TTreeNode* AddChild(TTreeNode* parent, const QString& text);
    void Delete(TTreeNode* node);
    void Clear();
    int Count() const; // all nodes, at every level
    TTreeNode* GetFirstNode() const;
    void BeginUpdate() { FTree->setUpdatesEnabled(false); }
    void EndUpdate() { FTree->setUpdatesEnabled(true); }
    // Replaces the nodes by copies of `source`'s.
    void Assign(const TTreeNodes& source);
    QTreeWidget* Tree() const { return FTree; }

private:
    QTreeWidget* FTree;
};

enum TSortType { stNone, stData, stText, stBoth };

using TTVExpandedEvent = std::function<void(QObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = std::function<void(QObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;

// The list inside the popup: hot tracking, the click rules, and the selection
// drawn highlighted and framed although the list never has the focus of the window.
class TCustomComboTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCustomComboTreeView(QWidget* owner);

    bool ParentsSelectable() const { return FParentsSelectable; }
    void SetParentsSelectable(bool value) { FParentsSelectable = value; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TTreeNodes& Items() { return FItems; }
    TTreeNode* Selected() const { return static_cast<TTreeNode*>(currentItem()); }
    void SetSelected(TTreeNode* node);
    TTreeNode* GetNodeAt(QPoint point) const { return static_cast<TTreeNode*>(itemAt(point)); }
    QRect TextRect(const TTreeNode* node) const;

    TTVExpandedEvent OnExpanded;
    TTVExpandingEvent OnExpanding;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void mouseDown(QMouseEvent* event);
    void toggle(TTreeNode* node);
    void closePopup(bool accept);

    QPersistentModelIndex FDownNode; // the selection when the left button went down
    bool FParentsSelectable = false;
    QPointer<TCustomImageList> FImages;
    TTreeNodes FItems;
};

class TComboTreeView : public TCustomComboTreeView {
    Q_OBJECT
public:
    using TCustomComboTreeView::TCustomComboTreeView;
};

class TPopupTreeView : public TPopupWindow {
    Q_OBJECT
public:
    explicit TPopupTreeView(QWidget* owner);
    QModelIndex GetValue() const override;
    void SetValue(const QModelIndex& value) override;
    TComboTreeView* Tree() const { return FTree; }

private:
    TComboTreeView* FTree;
};

class TCustomTreeViewCombo : public TCustomViewCombo {
    Q_OBJECT
public:
    explicit TCustomTreeViewCombo(QWidget* parent = nullptr);

    TComboTreeView* GetTree() const;
    TCustomImageList* GetTreeImages() const;
    void SetTreeImages(TCustomImageList* value);
    int GetTreeIndent() const;
    void SetTreeIndent(int value);
    TTreeNodes* GetTreeItems() const;
    void SetTreeItems(const TTreeNodes& value);
    bool GetTreeShowButtons() const;
    void SetTreeShowButtons(bool value);
    bool GetTreeShowLines() const;
    void SetTreeShowLines(bool value);
    bool GetTreeShowRoot() const;
    void SetTreeShowRoot(bool value);
    TSortType GetTreeSortType() const;
    void SetTreeSortType(TSortType value);
    TCustomImageList* GetTreeStateImages() const;
    void SetTreeStateImages(TCustomImageList* value);
    bool GetParentsSelectable() const;
    void SetParentsSelectable(bool value);
    void SetOnExpanded(TTVExpandedEvent handler);
    void SetOnExpanding(TTVExpandingEvent handler);

    // The current node; reading it repaints the face. Setting it selects the
    // node in the list and always fires OnChange. A node that is removed
    // from the tree leaves the value empty.
    TTreeNode* GetValue();
    void SetValue(TTreeNode* node);

protected:
    int GetItemHeight() const override;
    void PaintValue(QPainter& painter, const QRect& rect, bool selected) override;

    bool FShowButtons = true, FShowLines = true, FShowRoot = true;
    TSortType FSortType = stNone;
    QPointer<TCustomImageList> FStateImages;
};

class TCustomTreeCombo : public TCustomTreeViewCombo {
    Q_OBJECT
public:
    explicit TCustomTreeCombo(QWidget* parent = nullptr);

protected:
    bool IsValidValue(QModelIndex& value) const override;
};

class TTreeCombo : public TCustomTreeCombo {
    Q_OBJECT
public:
    using TCustomTreeCombo::TCustomTreeCombo;
};

// Where the guarded accessors report an error ("Exception in
// TCustomTreeViewCombo.GetTreeItems"); by default a message box. Tests replace it.
extern std::function<void(const QString& message)> ReportTreeComboError;

} // namespace controls
