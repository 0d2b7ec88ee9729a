// The host pane against real FTP servers on loopback: connect into a folder, the
// rows equal the server's folder, a refused change of folder shows the old one, an
// old file listed with its year shows its date without a time.
#include "engine/core/EngineSettings.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/ui/views/Screenshots.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/model/PaneState.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostView.h"

#include <QDate>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

class RealServerPane : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(GetParam());
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(GetParam());
        testsupport::ShortEngineWaits();
        namespace fs = std::filesystem;
        fs::create_directories(server->root() / "pub" / "docs");
        std::ofstream(server->root() / "pub" / "a.txt") << "abc";
        std::ofstream(server->root() / "pub" / "b.bin") << std::string(5000, 'x');
        std::ofstream(server->root() / "pub" / "docs" / "inner.txt") << "1";
        page = std::make_unique<QWidget>();
        new QVBoxLayout(page.get());
        pane = new THostView(page.get());
        pane->OnUpdateState = [this](TCustomView*, int state, int) { states.push_back(state); };
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < pane->RowCount(); ++r)
            rows.push_back(pane->GetItemName(r));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The end of a listing's data transfer reports idle before the listing
    // arrives: wait for the folder to be shown.
    bool WaitShown() { return testsupport::WaitListingShown(*pane); }

    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<QWidget> page;
    THostView* pane = nullptr;
    std::vector<int> states;
};

TEST_P(RealServerPane, ConnectListAndRefusedChange)
{
    pane->Connect(server->host(), server->port(), server->user(), server->password(), "", "pub", "");
    ASSERT_TRUE(WaitShown()) << server->log();
    const std::string pub = pane->GetFolder();
    EXPECT_EQ(pub.substr(pub.size() - 5), "/pub/");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.bin", "docs"}));
    EXPECT_EQ(pane->TotalBytes() >= 5003, true);
    bool sawCwd = false, sawPwd = false, sawList = false;
    for (int i = 0; i < pane->LogEntries().Count(); ++i) {
        const std::string& line = pane->LogEntries().Strings(i);
        sawCwd |= line.rfind("CWD pub", 0) == 0;
        sawPwd |= line.rfind("PWD", 0) == 0;
        sawList |= line.rfind("LIST", 0) == 0 || line.rfind("NLST", 0) == 0;
    }
    EXPECT_TRUE(sawCwd && sawPwd && sawList);

    // A folder the server refuses: the pane stays on its folder and shows it again.
    EXPECT_FALSE(pane->ChangeFolderAndWait(pub + "nope/"));
    EXPECT_EQ(pane->GetFolder(), pub);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.bin", "docs"}));

    EXPECT_TRUE(pane->ChangeFolderAndWait(pub + "docs/"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"inner.txt"}));
    // Back up: from the cache.
    const int logLines = pane->LogEntries().Count();
    EXPECT_TRUE(pane->ChangeFolderAndWait(pub));
    EXPECT_EQ(pane->LogEntries().Count(), logLines);

    pane->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty() && states.back() == usDisconnected; }, 20000));
    EXPECT_EQ(pane->RowCount(), 0);
}

// A listing past the engine's limit shows no rows: the pane says why, in its status
// bar and its log, and the next listing within the limit is shown as ever.
TEST_P(RealServerPane, AListingPastTheLimitSaysSoOnThePane)
{
    const int64_t limit = engine::ListingEntryLimit;
    engine::ListingEntryLimit = 2;
    struct Restore {
        int64_t value;
        ~Restore() { engine::ListingEntryLimit = value; }
    } restore{limit};
    const std::string message = "The listing was stopped after 2 entries: no real folder holds that many";
    page->resize(700, 300);
    page->show();
    pane->Connect(server->host(), server->port(), server->user(), server->password(), "", "pub", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->StatusBar()->PanelText(3).toStdString() == message; }, 20000))
        << server->log();
    EXPECT_FALSE(pane->FolderCache().HasListing(pane->GetFolder()));
    EXPECT_EQ(pane->RowCount(), 0);
    bool logged = false;
    for (int i = 0; i < pane->LogEntries().Count(); ++i)
        logged |= pane->LogEntries().Strings(i) == message;
    EXPECT_TRUE(logged);
    SaveScreenshot(*page, QStringLiteral("listing-stopped"));

    engine::ListingEntryLimit = limit;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->Busy(); }, 20000));
    pane->Refresh();
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.bin", "docs"}));
    EXPECT_NE(pane->StatusBar()->PanelText(3).toStdString(), message);
}

// A file older than half a year is listed with its year and no time ("Mar 15  2019"):
// the Details view shows its date alone, and a recent file its date and time.
TEST_P(RealServerPane, YearOnlyListingDatesShowTheDateAlone)
{
    const std::filesystem::path old = server->root() / "pub" / "old.txt";
    std::ofstream(old) << "old";
    const timespec noon[2] = {{1552651200, 0}, {1552651200, 0}}; // 2019-03-15 12:00 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), noon, 0), 0);
    page->resize(760, 260);
    page->show();
    pane->Connect(server->host(), server->port(), server->user(), server->password(), "", "pub", "");
    ASSERT_TRUE(WaitShown()) << server->log();

    auto* list = qobject_cast<QTableView*>(pane->ListView());
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->isColumnHidden(TRemoteListModel::ColModified));
    auto shown = [&](const QString& name) {
        const QAbstractItemModel* model = list->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, TRemoteListModel::ColName).data().toString() == name)
                return model->index(r, TRemoteListModel::ColModified).data().toString();
        return QStringLiteral("(not listed)");
    };
    EXPECT_EQ(shown(QStringLiteral("old.txt")).toStdString(),
              QLocale().toString(QDate(2019, 3, 15), QLocale::ShortFormat).toStdString());
    const QString recent = shown(QStringLiteral("a.txt"));
    EXPECT_TRUE(recent.contains(QLatin1Char(' ')) && recent.contains(QLatin1Char(':'))) << recent.toStdString();
    list->show();
    SaveScreenshot(*page, QStringLiteral("year-only-dates-") + QString::fromLatin1(testsupport::KindName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServerPane, ::testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const auto& info) { return std::string(testsupport::KindName(info.param)); });

} // namespace
