// Things that happen at most once per interval: the wait is worked out from one
// reading of the clock, so an interval that runs out while it is worked out still
// ends in the run that was due (a wait read from two readings goes negative, and the
// timer refuses it).
#include "ui/model/LocalFilesModel.h"
#include "ui/model/Pace.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

using namespace ui;

namespace {

TEST(Pace, WaitLeft)
{
    struct Case {
        qint64 elapsed;
        int wait;
    } cases[] = {{-1, 0}, {0, 300}, {1, 299}, {299, 1}, {300, 0}, {301, 0}, {1000000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PaceWait(c.elapsed, 300), c.wait) << c.elapsed;
}

// A clock that gives these readings, one per look, then the last one again.
std::function<qint64()> Readings(std::deque<qint64> Values)
{
    return [values = std::move(Values)]() mutable {
        const qint64 v = values.front();
        if (values.size() > 1)
            values.pop_front();
        return v;
    };
}

TEST(Pace, ARunAskedForJustBeforeItsTimeStillComes)
{
    int runs = 0;
    TPace pace(300, [&] { ++runs; });
    EXPECT_TRUE(pace.Due()) << "the first time is due at once";
    // 299 ms have passed when it is asked for; a moment later 301 have.
    pace.Clock = Readings({299, 301});
    EXPECT_FALSE(pace.Due());
    EXPECT_TRUE(pace.Waiting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 10000));
    // More requests within the wait make no more runs.
    pace.Clock = Readings({10});
    EXPECT_FALSE(pace.Due());
    EXPECT_FALSE(pace.Due());
    pace.Cancel();
    EXPECT_FALSE(pace.Waiting());
    pace.Clock = Readings({300});
    EXPECT_TRUE(pace.Due());
    EXPECT_EQ(runs, 1);
}

// The local list's re-sort after files arrived, asked for just before its time:
// it comes, and the list is in order again.
TEST(Pace, TheLocalListsResortForArrivalsComesWhenAskedForJustInTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.txt", "a.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TLocalFilesModel model;
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = model.setRootPath(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0 && model.rowCount(root) == 2; }, 20000));
    model.sort(0);
    // Re-sorts the model asked for itself while it read the folder are not this one.
    model.SortPace().Cancel();
    QSignalSpy sorted(&model, &QAbstractItemModel::layoutChanged);
    model.SortPace().Clock = Readings({299, 301});
    model.sort(0); // the model's own re-sort for what arrived: it waits for the batch's time
    EXPECT_TRUE(model.SortPace().Waiting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.SortPace().Waiting() && sorted.count() > 0; }, 10000));
}

} // namespace
