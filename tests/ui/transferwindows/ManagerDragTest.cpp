// Reordering the manager's waiting list with the mouse: a real drag on a real X
// server (an Xvfb of the test's own), from the press on a row to the release on
// another, through Qt's own drag loop.
#include "TransferWindowsFixture.h"
#include "tests/support/XvfbServer.h"

#include <QApplication>
#include <QDrag>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace transferwindowstest;
using Strings = std::vector<std::string>;

// Counts the drag moves a widget is offered.
class DragMoves : public QObject {
public:
    explicit DragMoves(QWidget* Target) { Target->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::DragMove)
            ++Count;
        return false;
    }
};

class ManagerDrag : public WindowsFixture {};

TEST_F(ManagerDrag, DraggingAWaitingRowOntoAnotherMovesItInTheQueue)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs Xvfb";
    SetAutoTransfer(false);
    TTransferItems* q = NewQueue("h");
    for (const char* n : {"A", "B", "C", "D"})
        Add(q, n);
    manager->Lists().Flush();
    inManager<QTabWidget>("MainPageControl")->setCurrentIndex(1);
    manager->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    auto* view = inManager<ui::TPendingListView>("lvTransferPending");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    QWidget* surface = view->viewport();
    const QPoint from = view->visualRect(view->model()->index(0, 0)).center();
    const QPoint onto = view->visualRect(view->model()->index(2, 0)).center();
    ASSERT_NE(from, onto);

    DragMoves moves(surface);
    bool released = false;
    // Once the view's drag loop runs: over row three, then let go when the list has seen the drag.
    QTimer inLoop;
    inLoop.setInterval(10);
    QObject::connect(&inLoop, &QTimer::timeout, surface, [&] {
        if (!view->findChild<QDrag*>())
            return;
        inLoop.stop();
        QTest::mouseMove(surface, onto - QPoint(0, 1));
        QTest::mouseMove(surface, onto);
        const bool seen = QTest::qWaitFor([&] { return moves.Count > 0; }, 20000);
        (void)seen; // checked after the loop
        QTest::mouseRelease(surface, Qt::LeftButton, {}, onto);
        released = true;
    });
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    EXPECT_TRUE(view->dragEnabled());
    inLoop.start();
    // Past the drag distance: the view starts its drag, and the loop runs until the release.
    QTest::mouseMove(surface, from + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(surface, from + QPoint(0, 2 * QApplication::startDragDistance() + 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 20000)) << "the drag never started";
    EXPECT_GT(moves.Count, 0) << "the drag never reached the list";
    EXPECT_EQ(Names(q), (Strings{"B", "C", "A", "D"}));
    EXPECT_EQ(Column("lvTransferPending", 0), (Strings{"B", "C", "A", "D"}));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::XvfbSession xvfb(!::testing::GTEST_FLAG(list_tests));
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    return RUN_ALL_TESTS();
}
