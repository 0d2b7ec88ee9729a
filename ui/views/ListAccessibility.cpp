/*
 * Exposes each TDnDListView to screen readers through Qt's accessibility framework. A factory,
 * installed once, gives Qt a TListAccessible for every TDnDListView. That list interface builds
 * one TListRowAccessible per row only when asked for it, registers it with QAccessible and keeps
 * its id in FRows by row number. A cached row is reused only while its persistent index still sits
 * at that row; otherwise it is deleted and built again. Rows take their name, description, screen
 * area, state and two actions from the view's model and selection model, and NotifyListFocus names
 * the focused row by that same child number.
 */
#include "ui/views/ListAccessibility.h"

#include "ui/views/DnDListView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

#include <map>

namespace ui {

namespace {

// One row of a list: its first column names it, the other columns describe it.
class TListRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // FIndex is a persistent index, so it follows its item when rows move and turns invalid when
    // the item is removed. FView is a QPointer, so it turns null when the view is destroyed, and
    // isValid then fails.
    TListRowAccessible(TDnDListView* View, const QModelIndex& Index) : FView(View), FIndex(Index) {}

    // This can differ from the child number the row was made for, once rows have moved;
    // TListAccessible::child compares the two to notice that.
    int Row() const { return FIndex.row(); }

    bool isValid() const override { return FView && FIndex.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FView ? FView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The view's interface comes from the factory below, so it is the TListAccessible;
        // indexOfChild relies on this to tell its own rows from those of other lists.
        return FView ? QAccessible::queryAccessibleInterface(FView.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text Kind) const override
    {
        if (!isValid())
            return QString();
        // The name always comes from column 0 of the row, whatever column FIndex points at.
        if (Kind == QAccessible::Name)
            return FIndex.sibling(FIndex.row(), 0).data(Qt::DisplayRole).toString();
        if (Kind != QAccessible::Description)
            return QString();
        const QAbstractItemModel* model = FIndex.model();
        QStringList parts;
        // Empty cells are skipped, and a column with no header gives its bare value. For example,
        // "12 KB" under "Size" and "Text" under an empty header give "Size: 12 KB, Text".
        for (int column = 1; column < model->columnCount(FIndex.parent()); ++column) {
            const QString value = FIndex.sibling(FIndex.row(), column).data(Qt::DisplayRole).toString();
            if (value.isEmpty())
                continue;
            const QString header = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            parts << (header.isEmpty() ? value : header + QStringLiteral(": ") + value);
        }
        return parts.join(QStringLiteral(", "));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // visualRect is in viewport coordinates, so its corner is mapped to the screen while its
        // size is kept.
        const QRect area = FView->visualRect(FIndex.sibling(FIndex.row(), 0));
        return QRect(FView->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        if (FView->selectionModel() && FView->selectionModel()->isRowSelected(FIndex.row(), FIndex.parent()))
            s.selected = true;
        // Only row numbers are compared, and the row counts as focused only while the view itself
        // holds the focus.
        if (FView->currentIndex().row() == FIndex.row() && FView->hasFocus())
            s.focused = true;
        if (!FView->isEnabled())
            s.disabled = true;
        const QRect area = FView->visualRect(FIndex.sibling(FIndex.row(), 0));
        // A row scrolled out of the viewport, or in a hidden view, is reported as both invisible
        // and offscreen.
        if (!FView->isVisible() || !FView->viewport()->rect().intersects(area))
            s.invisible = s.offscreen = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        // Only the action interface is offered; every other interface type gets nullptr.
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    // These bindings are only reported to readers; doAction never sends the keys.
    QStringList keyBindingsForAction(const QString& Name) const override
    {
        if (Name == pressAction())
            return {QStringLiteral("Return")};
        if (Name == toggleAction())
            return {QStringLiteral("Ctrl+Space")};
        return {};
    }
    void doAction(const QString& Name) override
    {
        if (!isValid() || !FView->isEnabled())
            return;
        const QModelIndex index = FIndex.sibling(FIndex.row(), 0);
        if (Name == toggleAction()) {
            // Toggle flips this row's selection and makes it current, leaving other selected rows
            // as they are.
            FView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            return;
        }
        if (Name != pressAction())
            return;
        // The row becomes the one selected row, then opens as Enter opens it.
        FView->setCurrentIndex(index);
        FView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Without an OnActivateRow handler, a press only selects the row.
        if (FView->OnActivateRow)
            FView->OnActivateRow(index.row());
    }

private:
    QPointer<TDnDListView> FView;
    QPersistentModelIndex FIndex;
};

// The list: it takes the focus, and its children are its rows.
class TListAccessible final : public QAccessibleWidget {
public:
    explicit TListAccessible(TDnDListView* View) : QAccessibleWidget(View, QAccessible::List) {}
    // Every cached row is deleted by its id, so no row interface outlives the list.
    ~TListAccessible() override
    {
        for (const auto& entry : FRows)
            QAccessible::deleteAccessibleInterface(entry.second);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = View()->focusPolicy() != Qt::NoFocus;
        s.focused = View()->hasFocus();
        // Only the extended and multi selection modes count as multi-selectable.
        s.multiSelectable = View()->selectionMode() == QAbstractItemView::ExtendedSelection
                            || View()->selectionMode() == QAbstractItemView::MultiSelection;
        return s;
    }
    int childCount() const override
    {
        const QAbstractItemModel* model = View()->model();
        // Rows are counted under the view's root index; a view with no model has none.
        return model ? model->rowCount(View()->rootIndex()) : 0;
    }
    QAccessibleInterface* child(int Index) const override
    {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        if (auto found = FRows.find(Index); found != FRows.end()) {
            auto* row = static_cast<TListRowAccessible*>(QAccessible::accessibleInterface(found->second));
            // The id may no longer lead to a live row, or the row's item may have moved to another
            // position; both cases fall through to a fresh row.
            if (row && row->isValid() && row->Row() == Index)
                return row;
            // The rows moved (a sort, a new listing): the item it stood for is gone.
            QAccessible::deleteAccessibleInterface(found->second);
            FRows.erase(found);
        }
        auto* row = new TListRowAccessible(View(), View()->model()->index(Index, 0, View()->rootIndex()));
        // Registering gives the row to QAccessible's registry; FRows keeps only the id, which the
        // destructor and the mismatch case above use to delete it.
        FRows[Index] = QAccessible::registerAccessibleInterface(row);
        return row;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const auto* row = dynamic_cast<const TListRowAccessible*>(Child);
        // The dynamic_cast rejects interfaces that are not rows, and the parent check rejects rows
        // of another list.
        if (!row || !row->isValid() || row->parent() != this)
            return -1;
        return row->Row();
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // The point arrives in screen coordinates; a point between or below the rows finds no
        // index and gives nullptr.
        const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(X, Y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = View()->currentIndex();
        return View()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    TDnDListView* View() const { return static_cast<TDnDListView*>(widget()); }
    // mutable, because the const child() fills this cache. The key is the row number at the time
    // the row was made.
    mutable std::map<int, QAccessible::Id> FRows;
};

// The class name is ignored. Any object that is not a TDnDListView gets nullptr, and Qt then looks
// to its other factories.
QAccessibleInterface* ListAccessibleFactory(const QString&, QObject* Object)
{
    if (auto* list = qobject_cast<TDnDListView*>(Object))
        return new TListAccessible(list);
    return nullptr;
}

} // namespace

void InstallListAccessibility()
{
    // The static initializer runs the comma expression once, so the factory is installed a single
    // time, even when several threads call this.
    static const bool installed = (QAccessible::installFactory(ListAccessibleFactory), true);
    (void)installed;
}

void NotifyListFocus(QAbstractItemView* List, int Row)
{
    // Returns without building an event when the row is negative or no reader is active.
    if (!List || Row < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent event(List, QAccessible::Focus);
    // The row is named by its child number, the same number TListAccessible::child takes.
    event.setChild(Row);
    QAccessible::updateAccessibility(&event);
}

} // namespace ui
