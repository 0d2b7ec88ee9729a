// The automation target without a main window: everything it does reaches the
// window through TAutomationWindow's functions, so a stand-in window records it.
#include "ui/automation/MainAutomationTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ui::TMainAutomationTarget;

// A window without panes: it records what the target asks of it.
class FakeWindow : public ui::TAutomationWindow {
public:
    // The callbacks the target hands over in SetEvents; tests call them directly in place of the
    // window reporting a host state, a log line, an accept or a cancel.
    ui::TAutomationWindowEvents events;
    QObject* receiver = nullptr;
    ui::TTransferWindowsHost host;
    bool hasChooser = true, chooserShown = true, shown = false;
    // The chooser's button caption starts as "Open", and a test checks it goes back to that.
    QString chooserName, button = QStringLiteral("Open");
    bool nameFixed = false;
    std::vector<std::string> calls;

    void SetEvents(QObject* Receiver, ui::TAutomationWindowEvents Events) override
    {
        receiver = Receiver;
        events = std::move(Events);
    }
    ui::THostView* CurrentHostView() const override { return nullptr; }
    ui::TCustomView* CurrentLocalView() const override { return nullptr; }
    void NewHostView() override { calls.push_back("NewHostView"); }
    void SetCaption(const std::string& SiteName) override { calls.push_back("SetCaption " + SiteName); }
    // Any test path that reaches the command actions ends the whole test process at once.
    ui::TCommandActions& Commands() override { std::abort(); } // no command runs in these tests
    void SetCommandURL(const QString& URL) override { calls.push_back("SetCommandURL " + URL.toStdString()); }
    ui::TTransferWindowsHost& TransferHost() override { return host; }
    bool HasChooser() const override { return hasChooser; }
    bool ChooserShown() const override { return chooserShown; }
    QString ChooserName() const override { return chooserName; }
    void SetChooserName(const QString& Text) override
    {
        // When hasChooser is false, this and the next two setters change nothing, as for a window
        // that has no chooser.
        if (hasChooser)
            chooserName = Text;
    }
    void SetChooserButton(const QString& Caption) override
    {
        if (hasChooser)
            button = Caption;
    }
    void SetChooserNameFixed(bool Fixed) override
    {
        if (hasChooser)
            nameFixed = Fixed;
    }
    void ClearHostSelection() override { calls.push_back("ClearHostSelection"); }
    bool Shown() const override { return shown; }
    void Show() override
    {
        shown = true;
        calls.push_back("Show");
    }
    void Hide() override
    {
        shown = false;
        calls.push_back("Hide");
    }
};

// The constructor registers the target as receiver and supplies all four callbacks. In Save mode a
// refresh report fills the name field with the save list's file names, each quoted and separated
// by a space, while a file-done report leaves the field empty. In Save As mode the client's name
// clears the host selection and fills the field, and an Accept takes whatever the field then
// holds.
TEST(MainAutomationTarget, TheChooserFollowsTheClientsDialogActionThroughTheWindowsFunctions)
{
    FakeWindow window;
    TMainAutomationTarget target(window);
    EXPECT_EQ(window.receiver, &target);
    ASSERT_TRUE(window.events.HostState && window.events.LogLine && window.events.Accept && window.events.Cancel);

    target.AddToSaveList("/home/alice/out/one.txt");
    target.AddToSaveList("/home/alice/out/two words.txt");
    target.SetDialogAction(TMainAutomationTarget::daSave);
    EXPECT_EQ(window.button, "Save");
    EXPECT_TRUE(window.nameFixed);
    // A state report fills the name field with the files on offer (a finished file does not).
    window.events.HostState(nullptr, ui::usRefresh, 0);
    EXPECT_EQ(window.chooserName, "\"one.txt\" \"two words.txt\"");
    window.chooserName.clear();
    window.events.HostState(nullptr, ui::usFileDone, 0);
    EXPECT_EQ(window.chooserName, "");

    // Save As: the client's name replaces the selection; the typed one is taken on Open.
    target.SetDialogAction(TMainAutomationTarget::daSaveAs);
    EXPECT_FALSE(window.nameFixed);
    target.SetSaveAsFileName("new.txt");
    EXPECT_EQ(window.calls, std::vector<std::string>{"ClearHostSelection"});
    EXPECT_EQ(window.chooserName, "new.txt");
    window.chooserName = QStringLiteral("edited.txt");
    window.events.Accept();
    EXPECT_EQ(target.GetSaveAsFileName(), "edited.txt");

    target.SetDialogAction(TMainAutomationTarget::daOpen);
    EXPECT_EQ(window.button, "Open");
    EXPECT_FALSE(window.nameFixed);

    // Without a chooser nothing of it changes, and nothing is cleared.
    window.hasChooser = false;
    window.calls.clear();
    target.SetDialogAction(TMainAutomationTarget::daSaveAll);
    target.SetSaveAsFileName("x.txt");
    EXPECT_EQ(window.button, "Open");
    EXPECT_FALSE(window.nameFixed);
    EXPECT_TRUE(window.calls.empty());
}

// With no host view every item, folder or transfer call throws runtime_error. A CR or LF in a text
// throws invalid_argument, and calls stays empty, so no refused call reaches the window.
TEST(MainAutomationTarget, CallsThatNeedAHostTabFailWithoutOneAndTheWindowShowsOnRequest)
{
    FakeWindow window;
    TMainAutomationTarget target(window);
    EXPECT_THROW(target.ItemCount(), std::runtime_error);
    EXPECT_THROW(target.GetCurrentFolder(), std::runtime_error);
    EXPECT_THROW(target.Upload("/etc/hostname", ""), std::runtime_error);
    EXPECT_THROW(target.Download("/tmp/"), std::runtime_error);
    // A text with a line break is refused before any pane is looked at.
    EXPECT_THROW(target.CreateFolder("a\r\nDELE b"), std::invalid_argument);
    EXPECT_THROW(target.ConnectTo("host", 21, "user\nPASS x", "", "", "/"), std::invalid_argument);
    EXPECT_TRUE(window.calls.empty());

    target.Show();
    target.Hide();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"Show", "Hide"}));
}

// The window starts hidden, so a box is not shown: Answer returns the box's safest answer and
// keeps its text. The second box's text is not kept, EndCall returns the first box's text, and a
// second EndCall returns an empty string.
TEST(MainAutomationTarget, ABoxDuringACallOfAHiddenWindowFailsTheCallWithItsText)
{
    FakeWindow window;
    TMainAutomationTarget target(window);
    platform::MessageRequest box;
    box.text = "The folder cannot be created.";
    box.type = platform::TMsgDlgType::mtError;
    box.buttons = platform::mbOK;
    target.BeginCall();
    EXPECT_EQ(target.Answer(box), platform::SafestAnswer(box));
    platform::MessageRequest second = box;
    second.text = "A second box.";
    target.Answer(second);
    EXPECT_EQ(target.EndCall(), "The folder cannot be created.");
    EXPECT_EQ(target.EndCall(), "");
}

} // namespace
