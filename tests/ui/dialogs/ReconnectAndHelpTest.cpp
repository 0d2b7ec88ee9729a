#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "controls/widgets/HelpSystem.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/dialogs/MessageRoad.h"
#include "tests/platform/config/TempFolder.h"
#include "ui/model/Options.h"
#include "ui/dialogs/CompareOptionsDialog.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/dialogs/SiteManagerDialog.h"
#include "ui/dialogs/SiteReconnect.h"
#include "ui/dialogs/URLDialog.h"

using namespace ui;
using testsupport::TempFolder;

namespace {

TEST(ReconnectMenu, ShowsOneItemPerRecentSite)
{
    QMenu file;
    QMenu* sub = file.addMenu(QStringLiteral("Reconnect"));
    TReconnectMenu menu(sub, sub->menuAction());
    EXPECT_FALSE(sub->menuAction()->isEnabled());
    int chosen = -1;
    menu.OnChosen = [&](int slot) { chosen = slot; };

    TRecentSites recent;
    recent.AddRecentSite("B&B");
    recent.AddRecentSite("Home");
    menu.Update(recent);
    EXPECT_TRUE(sub->menuAction()->isEnabled());
    EXPECT_EQ(menu.Item(0)->text(), "&1 Home");
    EXPECT_EQ(menu.Item(1)->text(), "&2 B&&B");
    EXPECT_TRUE(menu.Item(1)->isVisible());
    EXPECT_FALSE(menu.Item(2)->isVisible());
    menu.Item(1)->trigger();
    EXPECT_EQ(chosen, 1);
}

TEST(ReconnectMenu, RecentSiteBecomesAConnection)
{
    TempFolder folder;
    TSiteList sites(folder / "Sites.ini");
    TSiteEntry open;
    open.Host = "pub.example";
    open.Anonymous = true;
    sites.SaveSite("Public", open);
    TSiteEntry closed;
    closed.Host = "work.example";
    closed.User = "bob";
    closed.SavePassword = false;
    closed.Port = "2121";
    sites.SaveSite("Work", closed);

    TOptions options;
    options.EMail = "me@example.org";
    int asked = 0;
    const auto answer = [&](QString a) {
        return [&asked, a] {
            ++asked;
            return a;
        };
    };

    const auto pub = PrepareRecentConnection(sites, "Public", options, answer("unused"));
    ASSERT_TRUE(pub.has_value());
    EXPECT_EQ(pub->User, "anonymous");
    EXPECT_EQ(pub->Password, "me@example.org");
    EXPECT_EQ(asked, 0);

    const auto work = PrepareRecentConnection(sites, "Work", options, answer("typed"));
    ASSERT_TRUE(work.has_value());
    EXPECT_EQ(work->Password, "typed");
    EXPECT_EQ(work->Port, 2121);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(PrepareRecentConnection(sites, "Work", options, answer("")).has_value());
    EXPECT_FALSE(PrepareRecentConnection(sites, "Deleted", options, answer("x")).has_value());
    // Without the prompt, a site without a password is not connected either (as
    // Connect does), and the caller learns why.
    options.PromptForPass = false;
    std::string whyNot;
    const int before = asked;
    EXPECT_FALSE(PrepareRecentConnection(sites, "Work", options, answer("x"), &whyNot).has_value());
    EXPECT_EQ(asked, before);
    EXPECT_NE(whyNot.find("Not connected"), std::string::npos) << whyNot;
    whyNot.clear();
    EXPECT_TRUE(PrepareRecentConnection(sites, "Public", options, answer("x"), &whyNot).has_value());
    EXPECT_TRUE(whyNot.empty());
}

TEST(CompareFoldersCommand, AsksThenMarksTheListsAsTheyAreOnOK)
{
    TCompareLists lists{{{"a.txt", 10, 5, false, {}}}, {{"a.txt", 10, 9, false, {}}}};
    int read = 0;
    const auto listsOnOk = [&]() -> std::optional<TCompareLists> {
        ++read;
        return lists;
    };
    {
        platform::ScriptedMessages cancel;
        EXPECT_FALSE(RunCompareFolders(listsOnOk).has_value());
        EXPECT_EQ(read, 0);
    }
    // A file arrives on the host while the options are open.
    platform::SetMessageAnswerer([&](const platform::MessageRequest&) {
        lists.Host.push_back({"b.txt", 1, 1, false, {}});
        return int(platform::mrOk);
    });
    const auto result = RunCompareFolders(listsOnOk);
    platform::SetMessageAnswerer({});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(read, 1);
    EXPECT_EQ(result->Local, std::vector<bool>{false});
    EXPECT_EQ(result->Host, (std::vector<bool>{false, true})); // dates ignored by default

    // The panes went while the options were open: nothing to mark.
    platform::ScriptedMessages ok({platform::mrOk});
    EXPECT_FALSE(RunCompareFolders([] { return std::optional<TCompareLists>(); }).has_value());
}

// The Help buttons open their page of the help book in the browser.
TEST(DialogHelp, HelpButtonsOpenTheirPages)
{
    std::vector<QUrl> opened;
    const auto saved = controls::THelpSystem::OpenUrl;
    controls::THelpSystem::OpenUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    TempFolder folder;
    TOptions options;
    struct NoHost : TURLDialogHost {
        bool HasBrowser() const override { return false; }
        bool BrowserBusy() const override { return false; }
        void StopBrowser() override {}
        void NavigateBrowser(const QString&) override {}
        QString CurrentLocalFolder() const override { return {}; }
        bool QueueHttpDownload(const THttpDownload&) override { return false; }
        void ShowTransferWindow() override {}
        void HideMainWindow() override {}
    } host;
    TfrmManager sites(options, folder / "Sites.ini", folder / "Dev");
    TfrmOptions prefs(options, folder / "o.ini");
    TfrmURL url(options, host);
    TfrmCompareOptions compare;
    for (QDialog* d : std::initializer_list<QDialog*>{&sites, &prefs, &url, &compare})
        d->findChild<QPushButton*>(QStringLiteral("BitBtnHelp"))->click();
    controls::THelpSystem::OpenUrl = saved;

    ASSERT_EQ(opened.size(), 4u);
    EXPECT_TRUE(opened[0].path().endsWith("help/Wendrow/sites.html"));
    EXPECT_TRUE(opened[1].path().endsWith("help/Wendrow/preferences.html"));
    EXPECT_TRUE(opened[2].path().endsWith("help/Wendrow/connect.html"));
    EXPECT_EQ(opened[2].fragment(), "url");
    EXPECT_TRUE(opened[3].path().endsWith("help/Wendrow/compare.html"));
    // The window book is the application's again afterwards.
    EXPECT_TRUE(controls::THelpSystem::HelpFile().endsWith("Viri95.hlp"));
}

// With no program to show a page, each Help button says so in a box that carries the
// program's caption, as every other box of the program does.
TEST(DialogHelp, HelpButtonsSayWhenNoProgramCouldShowThePage)
{
    const auto saved = controls::THelpSystem::OpenUrl;
    controls::THelpSystem::OpenUrl = [](const QUrl&) { return false; };
    platform::ScriptedMessages messages;
    TempFolder folder;
    TOptions options;
    TfrmManager sites(options, folder / "Sites.ini", folder / "Dev");
    TfrmOptions prefs(options, folder / "o.ini");
    TfrmCompareOptions compare;
    for (QDialog* d : std::initializer_list<QDialog*>{&sites, &prefs, &compare})
        d->findChild<QPushButton*>(QStringLiteral("BitBtnHelp"))->click();
    controls::THelpSystem::OpenUrl = saved;

    ASSERT_EQ(messages.Asked().size(), 3u);
    for (const platform::MessageRequest& asked : messages.Asked()) {
        EXPECT_EQ(asked.type, platform::TMsgDlgType::mtError);
        EXPECT_EQ(asked.caption, "Wendrow");
        EXPECT_NE(asked.text.find("help/Wendrow/index.html"), std::string::npos) << asked.text;
    }
}

} // namespace

namespace {

TEST(DialogHelp, F1ShowsTheFocusedControlsTopic)
{
    QString shown;
    const auto saved = controls::THelpSystem::ShowPopupText;
    controls::THelpSystem::ShowPopupText = [&](const QString& text, QPoint) { shown = text; };
    TfrmCompareOptions compare;
    compare.show();
    QApplication::setActiveWindow(&compare);
    compare.cbIgnoreSize->setFocus();
    QTest::keyClick(compare.cbIgnoreSize, Qt::Key_F1);
    controls::THelpSystem::ShowPopupText = saved;
    EXPECT_EQ(shown, "Items whose only difference is their size are not selected.");
}

} // namespace
