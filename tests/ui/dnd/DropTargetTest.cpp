// The drop target: auto-scroll on an injected clock, the handler's calls on a
// drag and a drop, and Qt's drag events carrying the result back.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QDropEvent>
#include <QMimeData>

#include "ui/dnd/DataObject.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DropTarget.h"

using namespace ui;

namespace {

const QSize kList(200, 100);

TEST(AutoScroll, ScrollsOneLinePerDirectionOnlyAfterTheIntervalAndNeverFirst)
{
    uint32_t now = 1000;
    TAutoScroll scroll([&] { return now; });
    struct Step {
        uint32_t advance;
        QPoint pos;
        TScrollStep expected;
    } steps[] = {
        {0, {5, 5}, {}},              // first drag-over of a drag
        {30, {5, 5}, {}},             // exactly 30 ms: not more than 30
        {31, {5, 5}, {-1, -1, true}}, // top-left corner: both directions, one line each
        {10, {195, 95}, {}},          // too soon
        {40, {195, 95}, {1, 1, true}},
        {40, {100, 50}, {}},           // the middle
        {40, {25, 50}, {-1, 0, true}}, // inside the left margin (below 26)
        {40, {26, 50}, {}},
        {40, {174, 80}, {}}, // 174 is not above 200 - 26, 80 not above 100 - 20
        {40, {174, 81}, {0, 1, true}},
        {40, {175, 19}, {1, -1, true}},
    };
    for (const Step& s : steps) {
        now += s.advance;
        TScrollStep got = scroll.DragOver(s.pos, kList);
        EXPECT_EQ(got, s.expected) << "at " << now << " (" << s.pos.x() << "," << s.pos.y() << ")";
    }
    scroll.Reset();
    now += 1000;
    EXPECT_FALSE(scroll.DragOver({5, 5}, kList).Scrolling); // a new drag starts over

    now = 0xFFFFFFF0u; // the clock wraps between two drag-overs
    scroll.DragOver({5, 5}, kList);
    now += 0x40;
    EXPECT_TRUE(scroll.DragOver({5, 5}, kList).Scrolling);
}

struct Fixture {
    uint32_t now = 1;
    int handlerCalls = 0;
    int leaves = 0;
    std::vector<bool> droppedSeen;
    std::vector<std::pair<int, int>> scrolled;
    std::function<void(TDragDropInfo&)> body;
    TDropTarget target{[this](TDragDropInfo& info) {
                           ++handlerCalls;
                           droppedSeen.push_back(info.Dropped);
                           if (body)
                               body(info);
                       },
                       [this] { ++leaves; }, [this] { return now; }};
    QMimeData data;

    Fixture()
    {
        target.WindowSize = [] { return kList; };
        target.ScrollLine = [this](int dx, int dy) { scrolled.emplace_back(dx, dy); };
        data.setData(MimeUriList, "file:///tmp/a\r\n");
    }
};

TEST(DropTarget, DragOverTakesTheKeyStateAndScrollsEvenWhenTheListCannot)
{
    Fixture f;
    f.target.ScrollLine = nullptr; // a list that cannot scroll
    TDragOverResult r = f.target.DragEnter(&f.data, Qt::CopyAction | Qt::MoveAction, 0, {5, 50}, {105, 150});
    EXPECT_EQ(r.Effect, TDropEffect::Copy);
    EXPECT_FALSE(r.Scrolling);
    ASSERT_NE(f.target.Info(), nullptr);
    EXPECT_FALSE(f.target.Info()->Entering);
    EXPECT_EQ(f.target.Info()->Point, QPoint(105, 150));

    f.now += 31;
    r = f.target.DragOver(KeyStateShift | KeyStateLeftButton, {5, 50}, {105, 150});
    EXPECT_EQ(r.Effect, TDropEffect::Move);
    EXPECT_TRUE(r.Scrolling);
    EXPECT_EQ(f.target.Info()->ShiftState, ssShift | ssLeft);

    f.now += 31;
    r = f.target.DragOver(KeyStateCtrl | KeyStateShift, {100, 50}, {200, 150});
    EXPECT_EQ(r.Effect, TDropEffect::Copy); // link is not allowed: the default
    EXPECT_FALSE(r.Scrolling);

    f.target.DragLeave();
    EXPECT_EQ(f.leaves, 1);
    EXPECT_EQ(f.target.Info(), nullptr);
}

TEST(DropTarget, EnteringIsSetForTheFirstDragOverOnly)
{
    Fixture f;
    std::vector<bool> entering;
    f.body = [&](TDragDropInfo& info) { entering.push_back(info.Entering); };
    f.target.DragEnter(&f.data, Qt::CopyAction, 0, {100, 50}, {});
    f.target.DragOver(0, {101, 50}, {});
    EXPECT_EQ(entering, (std::vector<bool>{true, false}));
}

TEST(DropTarget, DropCallsTheHandlerTwiceThenLeaves)
{
    Fixture f;
    f.body = [](TDragDropInfo& info) { info.SetEffect(TDropEffect::Move); };
    TDragOverResult r = f.target.Drop(&f.data, Qt::CopyAction | Qt::MoveAction, 0, {100, 50}, {});
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Effect, TDropEffect::Move);
    EXPECT_EQ(f.droppedSeen, (std::vector<bool>{false, true}));
    EXPECT_EQ(f.leaves, 1);
}

TEST(DropTarget, DropOfThisProcesssDragTellsItsSourceBeforeTheDataIsRead)
{
    Fixture f;
    TDropSourceInfo source(TMouseButton::mbLeft, {TDropEffect::Copy});
    source.GetURLs() << "ftp://host/a";
    source.DropState = std::make_shared<TDropSourceState>();
    std::vector<bool> droppedWhenRendered;
    source.OnGetData = [&](TDropSourceInfo& d) { droppedWhenRendered.push_back(d.Dropped); };
    TDataObject own(source, false);
    f.body = [](TDragDropInfo& info) { info.GetURLs(); };
    f.target.DragEnter(&own, Qt::CopyAction, 0, {100, 50}, {});
    f.target.Drop(&own, Qt::CopyAction, 0, {100, 50}, {});
    // Read on entering (not yet dropped), and afresh by the drop's description.
    EXPECT_EQ(droppedWhenRendered, (std::vector<bool>{false, true}));
}

TEST(DropTarget, AFailingHandlerEndsTheCallWithNoEffectAndNoLeave)
{
    Fixture f;
    f.body = [](TDragDropInfo& info) {
        if (info.Dropped)
            throw std::runtime_error("listing gone");
    };
    TDragOverResult r = f.target.Drop(&f.data, Qt::CopyAction, 0, {100, 50}, {});
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Effect, TDropEffect::None);
    EXPECT_EQ(f.handlerCalls, 2);
    EXPECT_EQ(f.leaves, 0);
    EXPECT_EQ(f.target.Info(), nullptr);

    TDropTarget noHandler(nullptr, nullptr, [] { return 1u; });
    EXPECT_FALSE(noHandler.Drop(&f.data, Qt::CopyAction, 0, {}, {}).Ok);
}

TEST(DropTarget, TimerKeepsScrollingWhileThePointerRestsInAMargin)
{
    Fixture f;
    f.target.DragEnter(&f.data, Qt::CopyAction, 0, {100, 95}, {});
    EXPECT_TRUE(f.target.WantsAutoScrollTimer());
    f.now += 50;
    f.target.AutoScrollTick();
    f.now += 50;
    f.target.AutoScrollTick();
    EXPECT_EQ(f.scrolled, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));
    EXPECT_EQ(f.handlerCalls, 1); // ticks only scroll
    f.target.DragOver(0, {100, 50}, {});
    EXPECT_FALSE(f.target.WantsAutoScrollTimer());
    f.target.DragLeave();
    EXPECT_FALSE(f.target.WantsAutoScrollTimer());
    EXPECT_EQ(f.target.AutoScrollTick(), TScrollStep{});
}

TEST(DropTarget, QtEventsCarryTheEffectBack)
{
    Fixture f;
    f.body = [](TDragDropInfo& info) {
        if (info.GetFiles().isEmpty())
            info.SetEffect(TDropEffect::None);
    };
    QDragEnterEvent enter(QPoint(100, 50), Qt::CopyAction | Qt::MoveAction, &f.data, Qt::LeftButton, Qt::ShiftModifier);
    f.target.DragEnterEvent(&enter, QPoint(10, 10));
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    EXPECT_EQ(f.target.Info()->Point, QPoint(110, 60));

    QMimeData empty;
    QDragEnterEvent refused(QPoint(100, 50), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    f.target.DragEnterEvent(&refused, {});
    EXPECT_TRUE(refused.isAccepted()); // so that drag-overs keep coming
    QDragMoveEvent move(QPoint(100, 50), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    f.target.DragMoveEvent(&move, {});
    EXPECT_FALSE(move.isAccepted());

    QDropEvent drop(QPointF(100, 50), Qt::CopyAction | Qt::MoveAction, &f.data, Qt::NoButton, Qt::ControlModifier);
    f.target.DropEvent(&drop, {});
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

} // namespace
