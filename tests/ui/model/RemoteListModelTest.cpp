// The host list model: row texts, link kinds and the sort order.
#include "platform/format/Format.h"
#include "ui/model/RemoteListModel.h"
#include "ui/model/RemoteSortOrder.h"

#include "ui/model/SortKeys.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

using namespace ui;
using engine::RemoteAttrFolder;
using engine::RemoteAttrLink;
using engine::RemoteAttrLinkKindFixed;

namespace {

TEST(HostRowTexts, SizesAndTypes)
{
    platform::SetFormatSeparators(",", ".");
    EXPECT_EQ(HostSizeText(0, false), "0KB");
    EXPECT_EQ(HostSizeText(1, false), "1KB");
    EXPECT_EQ(HostSizeText(1025, false), "2KB");
    EXPECT_EQ(HostSizeText(1234567, true), "1,234,567");
    EXPECT_EQ(HostSizeText(int64_t(5) << 40, false), "5,368,709,120KB");
    EXPECT_EQ(FileTypeByExtension("a.xyzq").Text.toStdString(), "xyzq File");
    EXPECT_EQ(FileTypeByExtension("README").Text.toStdString(), "File");
    EXPECT_FALSE(FileTypeByExtension("a.txt").Text.isEmpty());
}

TEST(HostRowTexts, LinkKinds)
{
    struct Case {
        std::string name;
        uint16_t attr;
        bool folder;
    };
    const Case cases[] = {
        {"pub -> /pub", RemoteAttrLink, true},
        {"r -> readme.txt", RemoteAttrLink, false},
        {"x -> target", RemoteAttrLink, true},
        {"self -> .", RemoteAttrLink, true},
        {"up -> ..", RemoteAttrLink, true},
        {"top -> ../..", RemoteAttrLink, true},
        {"here -> ./.", RemoteAttrLink, true},
        {"v -> ../v.2", RemoteAttrLink, false},
        {"pub -> /pub", RemoteAttrLink | RemoteAttrLinkKindFixed, false}, // the user said: a file
        {"plain.txt", 0, false},
    };
    for (const auto& c : cases) {
        engine::TRemoteEntry e{c.attr, 10, 0};
        ResolveLinkKind(c.name, e);
        EXPECT_EQ(bool(e.Attr & RemoteAttrFolder), c.folder) << c.name;
    }
}

struct SortFixture {
    std::shared_ptr<TRemoteListing> listing = std::make_shared<TRemoteListing>();
    TRemoteListModel model;
    void Add(const std::string& name, uint16_t attr, int64_t size, double date)
    {
        listing->Add(name, std::make_shared<engine::TRemoteEntry>(engine::TRemoteEntry{attr, size, date}));
    }
    std::string Order(int column)
    {
        model.Sort(column);
        std::string s;
        for (int r = 0; r < model.Count(); ++r)
            s += model.Caption(r) + " ";
        return s;
    }
};

TEST(RemoteListModel, SortOrders)
{
    SortFixture f;
    const double day = 46000;
    f.Add("b.txt", 0, 3'000'000'000, day + 10.0 / 24);
    f.Add("A.txt", 0, 5, day + 18.0 / 24);
    f.Add("zdir", RemoteAttrFolder, 0, day - 3);
    f.Add("c.doc", 0, 100, day - 1);
    f.Add("adir", RemoteAttrFolder, 0, day);
    f.model.SetRows(f.listing, {0, 1, 2, 3, 4});
    EXPECT_EQ(f.Order(1), "adir zdir A.txt b.txt c.doc ");
    EXPECT_EQ(f.Order(-1), "c.doc b.txt A.txt zdir adir ");
    EXPECT_EQ(f.Order(2), "adir zdir A.txt c.doc b.txt "); // sizes over 2 GiB sort last
    EXPECT_EQ(f.Order(-2), "b.txt c.doc A.txt zdir adir ");
    // Same day: equal, so a stable sort keeps their previous order.
    EXPECT_EQ(f.Order(4), "zdir adir c.doc b.txt A.txt ");
    f.Order(2);
    EXPECT_EQ(f.Order(4), "zdir adir c.doc A.txt b.txt ");
}

TEST(RemoteSortOrder, StrictWeakOrderingOnDates)
{
    // Under the truncated-difference rule 0:00, 20:00 and 16:00 the next day would
    // give a < c, a == b, b == c: not an ordering. Whole-day keys are.
    TSortKeys keys;
    const std::string_view k = keys.Key(keys.Add("x"));
    TSortRow a{false, 0, DayKey(100.0), k, k}, b{false, 0, DayKey(100.8), k, k}, c{false, 0, DayKey(101.7), k, k};
    EXPECT_FALSE(RemoteRowLess(a, b, 4));
    EXPECT_FALSE(RemoteRowLess(b, a, 4));
    EXPECT_TRUE(RemoteRowLess(a, c, 4));
    EXPECT_TRUE(RemoteRowLess(b, c, 4));
    EXPECT_FALSE(RemoteRowLess(a, a, 1));
}

TEST(SortKeys, LocaleOrderWithoutCase)
{
    TSortKeys keys(QStringLiteral("en_US"));
    auto compare = [&](const char* a, const char* b) {
        const int i = keys.Add(a), j = keys.Add(b); // both added before either is read
        return CompareSortKeys(keys.Key(i), keys.Key(j));
    };
    auto less = [&](const char* a, const char* b) { return compare(a, b) < 0; };
    auto same = [&](const char* a, const char* b) { return compare(a, b) == 0; };
    EXPECT_TRUE(same("README", "readme"));
    EXPECT_TRUE(less("apple", "Banana")); // not byte order, where "B" < "a"
    EXPECT_TRUE(less("file2", "File3"));
    EXPECT_TRUE(less("resume", "r\u00e9sum\u00e9")); // accents still count
    EXPECT_TRUE(less("a", "ab"));
}

// A folder of many rows sorted by every column in turn, each sort starting from
// the order the one before left, gives what a stable sort by RemoteRowLess gives:
// names that share long beginnings (equal well past the first bytes of their
// keys), that differ only in case (equal keys keep their order), accents, names
// too long for a short buffer, links, folders, equal sizes and days. The rows are
// enough for the keys to be made on several threads.
TEST(RemoteListModel, LargeSortsMatchAStableSortByTheRowOrder)
{
    SortFixture f;
    std::mt19937 random(7);
    const char* stems[] = {"a very long common beginning of a name shared by many ",
                           "Report ",
                           "report ",
                           "r\u00e9sum\u00e9 ",
                           "\u65e5\u672c ",
                           "x"};
    const char* tails[] = {".txt", ".TXT", ".tar.gz", "", ".doc"};
    const int n = 50000;
    for (int i = 0; i < n; ++i) {
        std::string name = stems[random() % std::size(stems)] + std::to_string(random() % 3000) + tails[random() % 5];
        if (i % 1000 == 0)
            name += std::string(600, 'z'); // past the key buffer on the stack
        uint16_t attr = 0;
        switch (random() % 10) {
        case 0:
            attr = RemoteAttrFolder;
            break;
        case 1:
            name += " -> target" + std::to_string(i % 3) + (i % 2 ? "/" : ".txt");
            attr = RemoteAttrLink;
            break;
        }
        engine::TRemoteEntry entry{attr, static_cast<int64_t>(random() % 50), 46000 + (random() % 40) / 4.0};
        ResolveLinkKind(name, entry);
        f.Add(name, entry.Attr, entry.Size, entry.Date);
    }
    std::vector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    f.model.SetRows(f.listing, rows);

    // The reference: every row's keys made one by one, compared as whole rows.
    TSortKeys names, types;
    std::vector<TSortRow> byIndex(n);
    std::vector<int> nameKey(n), typeKey(n);
    for (int r = 0; r < n; ++r) {
        nameKey[r] = names.Add(QString::fromStdString(f.model.Caption(r)));
        typeKey[r] = types.Add(f.model.TypeText(r));
    }
    for (int r = 0; r < n; ++r) {
        const engine::TRemoteEntry* e = f.model.Entry(r);
        byIndex[f.model.ListingIndex(r)] = TSortRow{bool(e->Attr & RemoteAttrFolder), e->Size, DayKey(e->Date),
                                                    names.Key(nameKey[r]), types.Key(typeKey[r])};
    }
    std::vector<int> expected = rows; // listing indexes in the order shown
    for (int column : {1, -1, 2, 4, -2, 3, -4, -3, 1, 4}) {
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return RemoteRowLess(byIndex[a], byIndex[b], column); });
        f.model.Sort(column);
        int first = -1;
        for (int r = 0; r < n && first < 0; ++r)
            if (f.model.ListingIndex(r) != expected[r])
                first = r;
        EXPECT_EQ(first, -1) << "column " << column << ", row " << first;
    }
}

// Keys made on several threads are the keys made one by one, also around keys
// added singly before and after them.
TEST(SortKeys, NamesOnThreadsGiveTheSameKeys)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 90000; ++i)
        texts.push_back((i % 7 ? "Name " : "n\u00e4me ") + std::to_string(i * 7919 % 100003));
    TSortKeys one(QStringLiteral("en_US")), many(QStringLiteral("en_US"));
    for (const std::string& t : texts)
        one.Add(QString::fromStdString(t));
    auto name = [&](int offset) {
        return [&texts, offset](int i, std::string&) -> std::string_view { return texts[offset + i]; };
    };
    many.Add(QString::fromStdString(texts[0]));
    many.Add(QString::fromStdString(texts[1]));
    EXPECT_EQ(many.AddNames(50000, name(2)), 2);
    many.Add(QString::fromStdString(texts[50002]));
    EXPECT_EQ(many.AddNames(39997, name(50003), 30), 50003);
    ASSERT_EQ(many.Count(), one.Count());
    int differs = -1;
    for (int i = 0; i < one.Count() && differs < 0; ++i)
        if (one.Key(i) != many.Key(i))
            differs = i;
    EXPECT_EQ(differs, -1);
}

TEST(RemoteListModel, SelectionFollowsSort)
{
    SortFixture f;
    f.Add("b", 0, 1, 0);
    f.Add("a", 0, 2, 0);
    f.model.SetRows(f.listing, {0, 1});
    QPersistentModelIndex b = f.model.index(0, 0);
    f.model.Sort(1);
    EXPECT_EQ(b.row(), 1);
    EXPECT_EQ(f.model.data(b, Qt::DisplayRole).toString(), "b");
}

// A listing gives times to the minute: the host list shows none of the seconds a
// locale's short time form may carry, whatever the locale.
TEST(HostRowTexts, DateTimeStopsAtTheMinute)
{
    const QLocale previous;
    const double at = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 28)) + (23 * 60 + 58) / 1440.0;
    const struct {
        QLocale locale;
        const char* time;
    } cases[] = {
        {QLocale::c(), " 23:58"},
        {QLocale(QLocale::English, QLocale::UnitedStates), " 11:58 PM"},
        {QLocale(QLocale::German, QLocale::Germany), " 23:58"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        const QString text = HostDateText(at);
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(text, c.locale.toString(QDate(2026, 12, 28), QLocale::ShortFormat) + QString::fromUtf8(c.time));
        EXPECT_FALSE(text.contains(QLatin1String(":00")));
    }
    QLocale::setDefault(previous);
}

// An entry whose listing gave a day without a time ("Mon DD YYYY") shows the date
// alone in the Modified column; one with a time keeps it. Seen through the model, in
// each locale's own date form.
TEST(HostRowTexts, DateOnlyEntriesShowNoTime)
{
    const QLocale previous;
    const double day = QDate(1899, 12, 30).daysTo(QDate(2019, 3, 5));
    SortFixture f;
    f.Add("old.txt", engine::RemoteAttrDateOnly | 0x1A4, 10, day);
    f.Add("new.txt", 0x1A4, 10, day + (14 * 60 + 7) / 1440.0);
    f.Add("old folder", engine::RemoteAttrDateOnly | RemoteAttrFolder, 0, day);
    f.model.SetRows(f.listing, {0, 1, 2});
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        const QString date = locale.toString(QDate(2019, 3, 5), QLocale::ShortFormat);
        auto shown = [&](int row) {
            return f.model.data(f.model.index(row, TRemoteListModel::ColModified), Qt::DisplayRole).toString();
        };
        EXPECT_EQ(shown(0).toStdString(), date.toStdString());
        EXPECT_EQ(shown(2).toStdString(), date.toStdString());
        const QString timed = shown(1);
        EXPECT_TRUE(timed.startsWith(date + QLatin1Char(' '))) << timed.toStdString();
        EXPECT_TRUE(timed.contains(QLatin1String("14:07")) || timed.contains(QLatin1String("2:07")))
            << timed.toStdString();
    }
    QLocale::setDefault(previous);
}

} // namespace
