// Stop and Disconnect while a connection is refused and retried: both are on
// through the retries, and a click on either ends them.
#include "MainWindowFixture.h"
#include "tests/support/RefusingPort.h"

#include <QAction>

namespace {

using testsupport::RefusingPort;

int CountLines(const ui::THostView& Pane, const std::string& Text)
{
    int count = 0;
    for (int i = 0; i < Pane.LogEntries().Count(); ++i)
        count += Pane.LogEntries().Strings(i).find(Text) != std::string::npos;
    return count;
}

class MainWindowStop : public MainWindowTest {};

TEST_F(MainWindowStop, StopIsOnThroughTheRetriesOfARefusedConnectionAndEndsThem)
{
    const RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    QAction* stop = Find<QAction>("mnuStop");
    QAction* disconnect = Find<QAction>("mnuDisconnect");
    ASSERT_TRUE(stop && disconnect);
    EXPECT_FALSE(stop->isEnabled());

    // Tried until connected, as "until connected" in the preferences does.
    engine::ConnectRetryCount = 0;
    engine::ConnectRetryDelay = 0;
    for (const char* button : {"btnStop", "btnDisconnect"}) {
        SCOPED_TRACE(button);
        ui::TSiteConnection site;
        site.Host = "127.0.0.1";
        site.Port = refusing.Port();
        site.User = "user";
        site.Password = "secret";
        site.UseFirewall = false;
        window->ConnectToSite(site, false);
        ui::THostView* pane = window->CurrentHostView();
        ASSERT_NE(pane, nullptr);
        // The first attempt was refused and the next one is on its way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountLines(*pane, "attempt 2") > 0; }, 20000));
        EXPECT_FALSE(pane->Connected());
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_TRUE(disconnect->isEnabled());
        EXPECT_TRUE(Find("btnStop")->isEnabled());

        // The pane hears the stopped log-in's end (its refusal comes last) before the
        // next connect: the engine thread may be idle while that is still on its way.
        bool refusalHeard = false;
        const ui::TUpdateStateEvent shown = pane->OnUpdateState;
        pane->OnUpdateState = [&, shown](ui::TCustomView* Sender, int State, int Selected) {
            refusalHeard = refusalHeard || State == ui::usCantLogin;
            if (shown)
                shown(Sender, State, Selected);
        };
        QTest::mouseClick(Find(button), Qt::LeftButton);
        // The log-in command has ended (attempts are made only inside it), and the
        // commands go off with it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return refusalHeard && !pane->Connection().Busy() && !stop->isEnabled(); }, 20000));
        pane->OnUpdateState = shown;
        EXPECT_FALSE(disconnect->isEnabled());
        EXPECT_FALSE(pane->Connected());
        EXPECT_FALSE(pane->LoggingIn());
    }
}

} // namespace
