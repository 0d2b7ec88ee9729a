// The pane list in each of its four styles: what the pointer and the keys reach,
// the shared selection, editing in place, scrolling and the headers.
#include "Screenshots.h"

#include "ui/views/HostListView.h"
#include "ui/views/ListItemDelegate.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The list with the options its items are drawn with in reach.
class ShownList : public THostListView {
public:
    using THostListView::initViewItemOption;
};

class ListViewStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Model.setColumnCount(4);
        const QIcon folder = QIcon::fromTheme(QStringLiteral("folder"));
        const QIcon file = QIcon::fromTheme(QStringLiteral("text-x-generic"));
        for (int r = 0; r < 60; ++r) {
            QList<QStandardItem*> row;
            row << new QStandardItem(r % 7 == 0 ? folder : file,
                                     QStringLiteral("item %1.txt").arg(r, 2, 10, QLatin1Char('0')));
            row << new QStandardItem(QString::number(r * 100)) << new QStandardItem(QStringLiteral("Text"))
                << new QStandardItem(QStringLiteral("1/2/2024 10:00"));
            Model.appendRow(row);
        }
        List.setModel(&Model);
        List.setSelectionBehavior(QAbstractItemView::SelectRows);
        List.setSelectionMode(QAbstractItemView::ExtendedSelection);
        List.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        List.resize(420, 260);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }

    QModelIndex Row(int R) const { return Model.index(R, 0); }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex& i : List.selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void Click(int R, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::mouseClick(List.viewport(), Qt::LeftButton, Modifiers, List.visualRect(Row(R)).center());
    }

    QStandardItemModel Model;
    ShownList List;
};

const TViewStyle AllStyles[] = {vsIcon, vsSmallIcon, vsList, vsReport};
const char* const StyleNames[] = {"large-icons", "small-icons", "list", "details"};

TEST_F(ListViewStylesTest, PointerReachesTheItemUnderItInEveryStyle)
{
    for (TViewStyle style : AllStyles) {
        SCOPED_TRACE(StyleNames[style]);
        List.SetViewStyle(style);
        EXPECT_EQ(List.ViewStyle(), style);
        List.clearSelection();
        for (int r : {0, 1, 5}) {
            const QRect rect = List.visualRect(Row(r));
            ASSERT_TRUE(List.viewport()->rect().contains(rect.center())) << r;
            EXPECT_EQ(List.indexAt(rect.center()).row(), r);
        }
        Click(1);
        EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
        EXPECT_EQ(List.currentIndex().row(), 1);
        Click(5, Qt::ControlModifier);
        EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 5}));
        // Whole rows are selected, as the panes count them.
        EXPECT_TRUE(List.selectionModel()->isRowSelected(5, {}));

        QSignalSpy doubled(&List, &QAbstractItemView::doubleClicked);
        QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, List.visualRect(Row(5)).center());
        ASSERT_EQ(doubled.count(), 1);
        EXPECT_EQ(doubled.at(0).at(0).value<QModelIndex>().row(), 5);
        SaveScreenshot(List, QStringLiteral("list-style-%1").arg(QLatin1String(StyleNames[style])));
    }
}

// A long name as users' files have them: under a large icon two whole lines, the
// second cut with an ellipsis (never a third line cut in half); in the list style
// the whole name, as far as the list is wide.
TEST_F(ListViewStylesTest, LongNamesShowWholeOrCutCleanly)
{
    const QString name = QStringLiteral("Grüße – naïve 日本 Übersicht der Dateien.txt");
    Model.item(3, 0)->setText(name);
    const QFontMetrics metrics(List.font());
    const int textMargin = List.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &List) + 1;

    List.SetViewStyle(vsIcon);
    auto* delegate = dynamic_cast<TListItemDelegate*>(List.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem base;
    List.initViewItemOption(&base);
    base.rect = List.visualRect(Row(3)).adjusted(1, 1, -1, -1);
    const int width = base.rect.width() - 2 * textMargin;
    const QStringList lines = delegate->OptionFor(base, Row(3)).text.split(QChar::LineSeparator);
    ASSERT_EQ(lines.size(), TListItemDelegate::CaptionLines);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width) << line.toStdString();
    EXPECT_TRUE(name.startsWith(lines.front())) << lines.front().toStdString();
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
    // The two lines fit under the icon: the cell has room for them.
    EXPECT_GE(base.rect.height(), base.decorationSize.height() + 2 * metrics.lineSpacing());
    // A name that fits is drawn as it is.
    EXPECT_EQ(delegate->OptionFor(base, Row(4)).text, Row(4).data().toString());
    SaveScreenshot(List, QStringLiteral("list-style-large-icons-long-name"));

    List.SetViewStyle(vsList);
    const QRect cell = List.visualRect(Row(3));
    EXPECT_GE(cell.width(), base.decorationSize.height() / 2 + metrics.horizontalAdvance(name) + 2 * textMargin)
        << cell.width();
    EXPECT_LE(cell.width(), List.viewport()->width());
    // Every item is still reached where it shows.
    EXPECT_EQ(List.indexAt(cell.center()).row(), 3);
    SaveScreenshot(List, QStringLiteral("list-style-list-long-name"));
}

TEST_F(ListViewStylesTest, SelectionAndCurrentRowSurviveEveryChangeOfStyle)
{
    Click(2);
    Click(4, Qt::ShiftModifier);
    const std::vector<int> before = SelectedRows();
    ASSERT_EQ(before, (std::vector<int>{2, 3, 4}));
    for (TViewStyle style : {vsIcon, vsList, vsSmallIcon, vsReport, vsList}) {
        List.SetViewStyle(style);
        EXPECT_EQ(SelectedRows(), before) << StyleNames[style];
        EXPECT_EQ(List.currentIndex().row(), 4) << StyleNames[style];
    }
}

TEST_F(ListViewStylesTest, CursorKeysMoveAlongTheGrid)
{
    List.setFocus();
    // Large icons run across: Right is the next item, Down the one a row below.
    List.SetViewStyle(vsIcon);
    List.setCurrentIndex(Row(0));
    QTest::keyClick(&List, Qt::Key_Right);
    EXPECT_EQ(List.currentIndex().row(), 1);
    const int across =
        List.visualRect(Row(0)).width() > 0 ? List.viewport()->width() / List.visualRect(Row(0)).width() : 1;
    QTest::keyClick(&List, Qt::Key_Down);
    EXPECT_EQ(List.currentIndex().row(), 1 + across);
    QTest::keyClick(&List, Qt::Key_End);
    EXPECT_EQ(List.currentIndex().row(), 59);
    // The last item is scrolled into view.
    EXPECT_TRUE(List.viewport()->rect().contains(List.visualRect(Row(59)).center()));

    // The list runs down: Down is the next item, Right the same place a column over.
    List.SetViewStyle(vsList);
    QTest::keyClick(&List, Qt::Key_Home);
    EXPECT_EQ(List.currentIndex().row(), 0);
    QTest::keyClick(&List, Qt::Key_Down);
    EXPECT_EQ(List.currentIndex().row(), 1);
    const int down = List.viewport()->height() / List.visualRect(Row(0)).height();
    QTest::keyClick(&List, Qt::Key_Right);
    EXPECT_EQ(List.currentIndex().row(), 1 + down);
    // Shift extends the selection from the anchor.
    QTest::keyClick(&List, Qt::Key_Home);
    QTest::keyClick(&List, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
    // The list scrolls sideways to its last item.
    QTest::keyClick(&List, Qt::Key_End);
    EXPECT_GT(List.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(List.viewport()->rect().contains(List.visualRect(Row(59)).center()));
    EXPECT_EQ(List.verticalScrollBar()->maximum(), 0);
}

TEST_F(ListViewStylesTest, CaptionsAreEditedInPlaceInTheGrid)
{
    List.SetViewStyle(vsIcon);
    List.setFocus();
    List.setCurrentIndex(Row(3));
    List.edit(Row(3));
    auto* editor = List.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor lies on the item, not where the report would put the row.
    EXPECT_TRUE(List.visualRect(Row(3)).intersects(editor->geometry()));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("renamed.txt"));
    EXPECT_EQ(editor->text(), QStringLiteral("renamed.txt"));
    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits on the next turn of the loop
    EXPECT_TRUE(QTest::qWaitFor([&] { return Model.item(3, 0)->text() == QStringLiteral("renamed.txt"); }, 30000));
}

TEST_F(ListViewStylesTest, HeadersShowOnlyInTheReport)
{
    THostListView shown; // the host list hides its row header for good
    shown.setModel(&Model);
    EXPECT_TRUE(shown.verticalHeader()->isHidden());
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList}) {
        shown.SetViewStyle(style);
        EXPECT_TRUE(shown.horizontalHeader()->isHidden()) << StyleNames[style];
    }
    shown.SetViewStyle(vsReport);
    EXPECT_FALSE(shown.horizontalHeader()->isHidden());
    EXPECT_TRUE(shown.verticalHeader()->isHidden());
    // A style out of range is the report.
    shown.SetViewStyle(vsIcon);
    shown.SetViewStyle(TViewStyle(9));
    EXPECT_EQ(shown.ViewStyle(), vsReport);
}

TEST_F(ListViewStylesTest, DropsFindTheFolderUnderThePointerInEveryStyle)
{
    // Every seventh row is a folder, and only folders take drops.
    List.OnItemIsDropTarget = [](TDragDropInfo&, int Row) { return Row % 7 == 0; };
    List.OnOLEDragDrop = [](TDragDropInfo& DDI) { DDI.SetEffect(TDropEffect::Copy); };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    for (TViewStyle style : AllStyles) {
        SCOPED_TRACE(StyleNames[style]);
        List.SetViewStyle(style);
        const QPoint folder = List.visualRect(Row(7)).center();
        const QPoint file = List.visualRect(Row(8)).center();
        QDragEnterEvent enter(folder, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(List.viewport(), &enter);
        EXPECT_EQ(List.DropTargetRow(), 7);
        QDragMoveEvent overFile(file, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(List.viewport(), &overFile);
        EXPECT_EQ(List.DropTargetRow(), -1);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(List.viewport(), &leave);
    }
}

TEST_F(ListViewStylesTest, ClickOnNoItemFindsNothing)
{
    for (TViewStyle style : {vsIcon, vsSmallIcon}) {
        List.SetViewStyle(style);
        List.verticalScrollBar()->setValue(List.verticalScrollBar()->maximum());
        // Past the last item of the last row.
        const QRect last = List.visualRect(Row(59));
        const QPoint beyond(last.right() + 5, last.center().y());
        if (List.viewport()->rect().contains(beyond)) {
            EXPECT_FALSE(List.indexAt(beyond).isValid()) << StyleNames[style];
        }
        EXPECT_FALSE(List.indexAt(QPoint(List.viewport()->width() - 2, List.viewport()->height() + 50)).isValid());
    }
}

} // namespace
