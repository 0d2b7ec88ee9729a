// Things that happen at most once per interval: the wait is worked out from one
// reading of the clock, so an interval that runs out while it is worked out still
// ends in the run that was due (a wait read from two readings goes negative, and the
// timer refuses it).
#include "ui/model/LocalFilesModel.h"
#include "ui/model/Pace.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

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

// The names the model shows under Parent, in row order, one space between.
std::string RowNames(const QFileSystemModel& Model, const QModelIndex& Parent)
{
    QStringList names;
    for (int row = 0; row < Model.rowCount(Parent); ++row)
        names << Model.index(row, 0, Parent).data().toString();
    return names.join(QLatin1Char(' ')).toStdString();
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
    // As while a transfer writes into the shown folder: the arrival comes through
    // AddEntries alone, and no watcher finds it on its own at a time of its own.
    model.setOption(QFileSystemModel::DontWatchForChanges, true);
    // While the folder is read, each re-sort the model asks for is due at once.
    model.SortPace().Clock = [] { return qint64(-1); };
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = model.setRootPath(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0 && model.rowCount(root) == 2; }, 20000));
    // The rows read are in order now. A re-sort the model queued for them and has
    // already posted runs now as well; one whose timer still runs is the one it
    // queues for the arrival below too, so for the arrival it asks exactly once.
    model.sort(0);
    QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
    ASSERT_EQ(RowNames(model, root), "a.txt b.txt");

    QFile arrived(dir.filePath(QStringLiteral("0.txt")));
    ASSERT_TRUE(arrived.open(QIODevice::WriteOnly));
    arrived.close();
    // 299 ms have passed when the model asks for its re-sort; a moment later 301 have.
    std::vector<qint64> reads;
    model.SortPace().Clock = [&, readings = Readings({299, 301})]() mutable {
        reads.push_back(readings());
        return reads.back();
    };
    QSignalSpy sorted(&model, &QAbstractItemModel::layoutChanged);
    model.AddEntries(dir.path(), {QStringLiteral("0.txt")});
    ASSERT_EQ(RowNames(model, root), "a.txt b.txt 0.txt") << "the arrival joins unsorted";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.SortPace().Waiting() && sorted.count() > 0; }, 10000));
    EXPECT_EQ(RowNames(model, root), "0.txt a.txt b.txt");
    // It was asked for once, not yet due: the re-sort came from the wait.
    EXPECT_EQ(reads, std::vector<qint64>({299}));
}

} // namespace
