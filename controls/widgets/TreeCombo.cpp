/*
 * A combo box whose drop-down is a tree. TTreeNode items take their icon by index from the tree's
 * image list, and TTreeNodes adds, copies and counts them over the QTreeWidget.
 * TCustomComboTreeView is the drop-down list: rows are selected as the pointer moves, a press on a
 * parent expands or collapses it, and a left release on a selectable node closes the popup and
 * accepts it. TCustomTreeViewCombo reaches the list through its TPopupTreeView; most of its
 * properties go through guarded, which reports failures by name and returns a fallback. The chosen
 * node is kept in FValue and painted on the face.
 */
#include "controls/widgets/TreeCombo.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/widgets/ImageListEx.h"

namespace controls {

// A replaceable global. guarded calls it with the name of the failing property, and the default
// shows a modal warning box.
std::function<void(const QString& message)> ReportTreeComboError = [](const QString& message) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message);
    box.setTextFormat(Qt::PlainText); // the message names folders
    box.exec();
};

// ---- nodes ----

TTreeNode::TTreeNode(const QString& text) : QTreeWidgetItem(QTreeWidgetItem::UserType)
{
    // Column 0 is the tree's only column.
    setText(0, text);
}

void TTreeNode::SetImageIndex(int value)
{
    FImageIndex = value;
    // emitDataChanged makes the view ask for the decoration again, so the new icon shows at once.
    emitDataChanged();
}

void TTreeNode::SetSelectedIndex(int value)
{
    FSelectedIndex = value;
    emitDataChanged();
}

bool TTreeNode::HasChildren() const
{
    // A node counts as a parent when it has children, or when SetHasChildren(true) forced the
    // indicator before any were added.
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TTreeNode::SetHasChildren(bool value)
{
    setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QRect TTreeNode::DisplayRect(bool textOnly) const
{
    auto* tree = qobject_cast<TCustomComboTreeView*>(treeWidget());
    if (!tree)
        return QRect();
    // Outside a TCustomComboTreeView, the rectangle is empty.
    return textOnly ? tree->TextRect(this) : tree->visualItemRect(this);
}

QVariant TTreeNode::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0) {
        auto* tree = qobject_cast<TCustomComboTreeView*>(treeWidget());
        TCustomImageList* images = tree ? tree->Images() : nullptr;
        if (!images)
            return QVariant();
        // The icon follows selection. Hot tracking selects the row under the pointer, so icons
        // switch as the pointer moves. An index outside the list gives no decoration.
        QPixmap image = images->Image(isSelected() ? FSelectedIndex : FImageIndex);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return QTreeWidgetItem::data(column, role);
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const QString& text)
{
    // The new node becomes a sibling: it goes under the sibling's parent, or at the top level when
    // the sibling is null.
    return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const QString& text)
{
    auto* node = new TTreeNode(text);
    if (parent)
        parent->addChild(node);
    else
        FTree->addTopLevelItem(node);
    return node;
}

void TTreeNodes::Delete(TTreeNode* node)
{
    // Deleting a QTreeWidgetItem takes it and its children out of the tree.
    delete node;
}

void TTreeNodes::Clear()
{
    FTree->clear();
}

int TTreeNodes::Count() const
{
    int n = 0;
    // Counts nodes at every depth by walking the whole tree on each call.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        ++n;
    return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const
{
    // Null when the tree is empty.
    return static_cast<TTreeNode*>(FTree->topLevelItem(0));
}

void TTreeNodes::Assign(const TTreeNodes& source)
{
    // Without this check, Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    // Depth-first copy that keeps the order of siblings and copies each node's text, both image
    // indexes and data. Source items are cast to TTreeNode.
    std::function<void(const QTreeWidgetItem*, TTreeNode*)> copy = [&](const QTreeWidgetItem* from, TTreeNode* to) {
        for (int i = 0; i < from->childCount(); ++i) {
            auto* original = static_cast<const TTreeNode*>(from->child(i));
            TTreeNode* node = AddChild(to, original->Text());
            node->SetImageIndex(original->ImageIndex());
            node->SetSelectedIndex(original->SelectedIndex());
            node->SetData(original->Data());
            copy(original, node);
        }
    };
    // Starting at the invisible root with a null parent puts the copies of top-level nodes at the
    // top level.
    copy(source.FTree->invisibleRootItem(), nullptr);
}

// ---- the list ----

namespace {

// Draws the selection highlighted and framed although the list is never the
// active window's focus.
class SelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // State_Active gives the selection the active highlight colour. HasFocus is removed so
        // that the style draws no frame of its own; the frame below goes only around the text of
        // the selected row.
        opt.state |= QStyle::State_Active;
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
        if (opt.state & QStyle::State_Selected) {
            // initStyleOption fills in the text and icon, so subElementRect can find the text
            // area.
            initStyleOption(&opt, index);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            const QWidget* w = opt.widget;
            QStyle* style = w ? w->style() : QApplication::style();
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.backgroundColor = opt.palette.color(QPalette::Highlight);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
        }
    }
};

} // namespace

TCustomComboTreeView::TCustomComboTreeView(QWidget* owner) : QTreeWidget(owner), FItems(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    // 19 pixels per level of indentation.
    setIndentation(19);
    setItemDelegate(new SelectionDelegate(this));
    QPalette pal = palette();
    // The inactive highlight is copied from the active one, so the selection looks the same when
    // the popup is not the active window.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // OnExpanded fires after any expansion. OnExpanding is asked only in toggle.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (OnExpanded)
            OnExpanded(this, static_cast<TTreeNode*>(item));
    });
}

void TCustomComboTreeView::SetImages(TCustomImageList* value)
{
    // Removes every connection from the old list to this view.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = value;
    if (value) {
        setIconSize(QSize(value->Width(), value->Height()));
        // The rows repaint whenever the list's images change.
        connect(value, &TCustomImageList::Changed, viewport(), qOverload<>(&QWidget::update));
    }
    viewport()->update();
}

void TCustomComboTreeView::SetSelected(TTreeNode* node)
{
    if (node) {
        setCurrentItem(node);
    } else {
        // The current item and the selection are both cleared, so no row stays highlighted.
        setCurrentItem(nullptr);
        clearSelection();
    }
}

QRect TCustomComboTreeView::TextRect(const TTreeNode* node) const
{
    // Builds the same kind of view item option the delegate paints with, so the text area matches
    // the framed area. The decoration is counted only when the node shows an icon, which moves the
    // text right.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualItemRect(node);
    opt.index = indexFromItem(node);
    opt.text = node->text(0);
    opt.features = QStyleOptionViewItem::HasDisplay;
    if (node->data(0, Qt::DecorationRole).isValid()) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.decorationSize = iconSize();
    }
    return style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
}

void TCustomComboTreeView::toggle(TTreeNode* node)
{
    // Collapsing is never vetoed. Expanding asks OnExpanding, which can set allow to false.
    if (node->isExpanded()) {
        node->setExpanded(false);
        return;
    }
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, node, allow);
    if (allow)
        node->setExpanded(true);
}

void TCustomComboTreeView::closePopup(bool accept)
{
    // Closes only when the view sits directly in a TPopupWindow.
    if (auto* popup = qobject_cast<TPopupWindow*>(parentWidget()))
        popup->CloseUp(accept);
}

void TCustomComboTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // Over empty space the selection stays as it was.
    if (TTreeNode* node = GetNodeAt(event->position().toPoint()))
        SetSelected(node); // hot tracking
}

// Qt's own press handling never runs here. Through hot tracking, the selected node is the one
// under the pointer. It is remembered so the release can check that it still falls on the same
// node.
void TCustomComboTreeView::mouseDown(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    TTreeNode* down = Selected();
    FDownNode = down ? QPersistentModelIndex(indexFromItem(down)) : QPersistentModelIndex();
    if (!down)
        return;
    const int textLeft = TextRect(down).left();
    if (!down->HasChildren())
        return;
    // With selectable parents, a press on the text (x >= the text's left) only picks; further
    // left, it toggles. With a text left of 40, a press at x 30 toggles and one at x 50 does not.
    if (FParentsSelectable && event->position().x() >= textLeft)
        return;
    toggle(down);
    // Toggling moves the rows below, so the node under the pointer is selected again.
    if (TTreeNode* node = GetNodeAt(event->position().toPoint()))
        SetSelected(node);
}

void TCustomComboTreeView::mousePressEvent(QMouseEvent* event)
{
    mouseDown(event);
}
// A double-click arrives as a press and then a double-click event, and each of them goes through
// mouseDown.
void TCustomComboTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mouseDown(event);
}

void TCustomComboTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release other than the left button closes the popup without accepting.
    if (event->button() != Qt::LeftButton) {
        closePopup(false);
        return;
    }
    TTreeNode* selected = Selected();
    // The release counts only over the node the press started on; hot tracking may have moved the
    // selection while the button was held.
    if (!selected || !FDownNode.isValid() || itemFromIndex(FDownNode) != selected)
        return;
    // Leaves are always accepted. Parents are accepted only when selectable and released right of
    // the text's left edge. At exactly that edge, the press does not toggle and the release does
    // not close.
    if (!selected->HasChildren() || (FParentsSelectable && event->position().x() > TextRect(selected).left()))
        closePopup(true);
}

void TCustomComboTreeView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
    QTreeWidget::changeEvent(event);
}

// ---- the popup with the tree ----

TPopupTreeView::TPopupTreeView(QWidget* owner) : TPopupWindow(owner)
{
    auto* layout = new QVBoxLayout(this);
    // A 1-pixel border of the popup shows around the tree.
    layout->setContentsMargins(1, 1, 1, 1);
    FTree = new TComboTreeView(this);
    layout->addWidget(FTree);
    FTree->installEventFilter(this);
    // When the popup already has a combo, the tree is registered as that combo's view.
    if (FCombo)
        FCombo->SetView(FTree);
}

QModelIndex TPopupTreeView::GetValue() const
{
    return FTree->currentIndex();
}

void TPopupTreeView::SetValue(const QModelIndex& value)
{
    // An index from another model clears the selection rather than being set.
    if (value.isValid() && value.model() == FTree->model())
        FTree->setCurrentIndex(value);
    else
        FTree->SetSelected(nullptr);
}

// ---- the tree combo ----

namespace {

TComboTreeView* treeOf(const TCustomViewCombo* combo)
{
    auto* popup = qobject_cast<TPopupTreeView*>(combo->Popup());
    // Null when the combo's popup is not a TPopupTreeView.
    return popup ? popup->Tree() : nullptr;
}

template <class R, class F>
R guarded(const TCustomTreeViewCombo* combo, const char* name, R fallback, F&& body)
{
    // Any exception from the body, and a missing tree, are reported as "Exception in
    // TCustomTreeViewCombo.<name>" and give the fallback. For example, GetTreeIndent with no tree
    // reports and returns 0.
    try {
        TComboTreeView* tree = treeOf(combo);
        if (!tree)
            throw std::logic_error("no list");
        return body(tree);
    } catch (...) {
        if (ReportTreeComboError)
            ReportTreeComboError(QStringLiteral("Exception in TCustomTreeViewCombo.") + QLatin1String(name));
        return fallback;
    }
}

template <class F>
void guardedSet(const TCustomTreeViewCombo* combo, const char* name, F&& body)
{
    // Setters reuse guarded with a dummy int result.
    guarded<int>(combo, name, 0, [&](TComboTreeView* tree) {
        body(tree);
        return 0;
    });
}

} // namespace

TCustomTreeViewCombo::TCustomTreeViewCombo(QWidget* parent) : TCustomViewCombo(parent)
{}

TComboTreeView* TCustomTreeViewCombo::GetTree() const
{
    return guarded<TComboTreeView*>(this, "GetTree", nullptr, [](TComboTreeView* t) { return t; });
}

TCustomImageList* TCustomTreeViewCombo::GetTreeImages() const
{
    return guarded<TCustomImageList*>(this, "GetTreeImages", nullptr, [](TComboTreeView* t) { return t->Images(); });
}

void TCustomTreeViewCombo::SetTreeImages(TCustomImageList* value)
{
    guardedSet(this, "SetTreeImages", [&](TComboTreeView* t) { t->SetImages(value); });
    if (value)
        connect(value, &TCustomImageList::Changed, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    update();
}

int TCustomTreeViewCombo::GetTreeIndent() const
{
    return guarded<int>(this, "GetTreeIndent", 0, [](TComboTreeView* t) { return t->indentation(); });
}

void TCustomTreeViewCombo::SetTreeIndent(int value)
{
    guardedSet(this, "SetTreeIndent", [&](TComboTreeView* t) { t->setIndentation(value); });
}

TTreeNodes* TCustomTreeViewCombo::GetTreeItems() const
{
    return guarded<TTreeNodes*>(this, "GetTreeItems", nullptr, [](TComboTreeView* t) { return &t->Items(); });
}

void TCustomTreeViewCombo::SetTreeItems(const TTreeNodes& value)
{
    guardedSet(this, "SetTreeItems", [&](TComboTreeView* t) { t->Items().Assign(value); });
}

bool TCustomTreeViewCombo::GetTreeShowButtons() const
{
    // The value lives on the combo, but without a tree the getter still reports and returns false.
    return guarded<bool>(this, "GetTreeShowButtons", false, [this](TComboTreeView*) { return FShowButtons; });
}

void TCustomTreeViewCombo::SetTreeShowButtons(bool value)
{
    guardedSet(this, "SetTreeShowButtons", [&](TComboTreeView* t) {
        FShowButtons = value;
        // The root's expand buttons show only when both ShowRoot and ShowButtons are on.
        t->setRootIsDecorated(FShowRoot && FShowButtons);
        t->setItemsExpandable(true);
    });
}

bool TCustomTreeViewCombo::GetTreeShowLines() const
{
    return guarded<bool>(this, "GetTreeShowLines", false, [this](TComboTreeView*) { return FShowLines; });
}

void TCustomTreeViewCombo::SetTreeShowLines(bool value)
{
    guardedSet(this, "SetTreeShowLines", [&](TComboTreeView* t) {
        FShowLines = value; // the desktop style draws no tree lines; the setting is kept
        t->viewport()->update();
    });
}

bool TCustomTreeViewCombo::GetTreeShowRoot() const
{
    return guarded<bool>(this, "GetTreeShowRoot", false, [this](TComboTreeView*) { return FShowRoot; });
}

void TCustomTreeViewCombo::SetTreeShowRoot(bool value)
{
    guardedSet(this, "SetTreeShowRoot", [&](TComboTreeView* t) {
        FShowRoot = value;
        t->setRootIsDecorated(FShowRoot && FShowButtons);
    });
}

TSortType TCustomTreeViewCombo::GetTreeSortType() const
{
    return guarded<TSortType>(this, "GetTreeSortType", stNone, [this](TComboTreeView*) { return FSortType; });
}

void TCustomTreeViewCombo::SetTreeSortType(TSortType value)
{
    guardedSet(this, "SetTreeSortType", [&](TComboTreeView* t) {
        FSortType = value;
        // Only stText and stBoth sort, ascending by text. Any other type turns sorting off and
        // keeps the current order.
        const bool byText = value == stText || value == stBoth;
        t->setSortingEnabled(byText);
        if (byText)
            t->sortByColumn(0, Qt::AscendingOrder);
    });
}

TCustomImageList* TCustomTreeViewCombo::GetTreeStateImages() const
{
    return guarded<TCustomImageList*>(this, "GetTreeStateImages", nullptr,
                                      [this](TComboTreeView*) { return FStateImages.data(); });
}

void TCustomTreeViewCombo::SetTreeStateImages(TCustomImageList* value)
{
    // State images are only stored; the tree is not given them.
    guardedSet(this, "SetTreeStateImages", [&](TComboTreeView*) { FStateImages = value; });
}

bool TCustomTreeViewCombo::GetParentsSelectable() const
{
    // Parents-selectable and the expansion handlers go to the tree unguarded. Without a tree they
    // do nothing and report nothing.
    TComboTreeView* t = treeOf(this);
    return t && t->ParentsSelectable();
}

void TCustomTreeViewCombo::SetParentsSelectable(bool value)
{
    if (TComboTreeView* t = treeOf(this))
        t->SetParentsSelectable(value);
}

void TCustomTreeViewCombo::SetOnExpanded(TTVExpandedEvent handler)
{
    if (TComboTreeView* t = treeOf(this))
        t->OnExpanded = std::move(handler);
}

void TCustomTreeViewCombo::SetOnExpanding(TTVExpandingEvent handler)
{
    if (TComboTreeView* t = treeOf(this))
        t->OnExpanding = std::move(handler);
}

TTreeNode* TCustomTreeViewCombo::GetValue()
{
    update(); // every read repaints the face
    if (!FValue.isValid())
        return nullptr;
    return guarded<TTreeNode*>(this, "GetValue", nullptr,
                               [this](TComboTreeView* t) { return static_cast<TTreeNode*>(t->itemFromIndex(FValue)); });
}

void TCustomTreeViewCombo::SetValue(TTreeNode* node)
{
    QModelIndex index;
    // A node in no tree gives an invalid index, which clears the value.
    if (node && node->treeWidget())
        index = node->treeWidget()->indexFromItem(node);
    // The popup's selection is set before FValue changes and Change fires.
    if (FPopup)
        FPopup->SetValue(index);
    FValue = index;
    Change();
    update();
}

int TCustomTreeViewCombo::GetItemHeight() const
{
    TComboTreeView* t = treeOf(this);
    // The fallback is 16 when there is no tree or it is empty. A hidden popup may give row 0 an
    // empty rectangle, hence the fallback to sizeHintForRow.
    if (!t || t->topLevelItemCount() == 0)
        return 16;
    int h = t->visualItemRect(t->topLevelItem(0)).height();
    if (h <= 0)
        h = t->sizeHintForRow(0);
    return h > 0 ? h : 16;
}

void TCustomTreeViewCombo::PaintValue(QPainter& painter, const QRect& r, bool selected)
{
    TComboTreeView* t = treeOf(this);
    TTreeNode* node = t && FValue.isValid() ? static_cast<TTreeNode*>(t->itemFromIndex(FValue)) : nullptr;
    const QString text = node ? node->Text() : QString();
    TCustomImageList* images = node ? t->Images() : nullptr;
    const int imageWidth = images ? images->Width() : 0;
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // x is the offset that ValueLeft gives for FAlignment, the face width, and the image and text
    // widths.
    const int x = ValueLeft(FAlignment, r.width(), imageWidth, textWidth);
    const QPoint origin = r.topLeft() - QPoint(1, 1); // the value's coordinates start at the client corner
    // Centred vertically: desktop fonts are taller than the designed 23-pixel face allows at y 2.
    const int textTop = r.top() + (r.height() - painter.fontMetrics().height()) / 2;
    // The text starts 2 pixels right of the image and runs to the face's right edge. With r at (1,
    // 1), x 4 and image width 16, it starts at 22.
    painter.drawText(QRect(origin.x() + x + imageWidth + 2, textTop, r.right() - (origin.x() + x + imageWidth + 2) + 1,
                           painter.fontMetrics().height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (images) {
        // The face uses the node's SelectedIndex image, not its ImageIndex.
        QPixmap image = images->Image(node->SelectedIndex());
        if (!image.isNull()) {
            if (selected) {
                QStyleOption option;
                option.initFrom(this);
                // When the face is selected, the image goes through the style's Selected icon
                // mode.
                image = style()->generatedIconPixmap(QIcon::Selected, image, &option);
            }
            // The image is centred vertically in the face.
            painter.drawPixmap(origin.x() + x, r.top() + (r.height() - images->Height()) / 2, image);
        }
    }
}

TCustomTreeCombo::TCustomTreeCombo(QWidget* parent) : TCustomTreeViewCombo(parent)
{
    // The combo is the popup's parent.
    FPopup = new TPopupTreeView(this);
}

bool TCustomTreeCombo::IsValidValue(QModelIndex& value) const
{
    TComboTreeView* t = treeOf(this);
    // Valid only for an index into this combo's own tree model.
    return value.isValid() && t && value.model() == t->model();
}

} // namespace controls
