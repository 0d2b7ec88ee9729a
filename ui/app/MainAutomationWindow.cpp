/*
 * Exposes the main window to automation through TAutomationWindow. Each method passes straight to
 * TfrmMain, and the chooser methods do nothing or return empty when the window has no chooser
 * widgets. SetEvents ties a client's callbacks to its Receiver's lifetime, and
 * NewMainAutomationTarget builds the target on top of this adapter.
 */
#include "ui/app/MainAutomationWindow.h"

#include "ui/app/MainWindow.h"
#include "ui/automation/MainAutomationTarget.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace ui {

TMainAutomationWindow::TMainAutomationWindow(TfrmMain& Window) : QObject(&Window), FWindow(Window)
{}

void TMainAutomationWindow::SetEvents(QObject* Receiver, TAutomationWindowEvents Events)
{
    // With Receiver as the connection's context, Qt drops the connection when Receiver is
    // destroyed.
    if (Events.HostState)
        connect(&FWindow, &TfrmMain::hostStateReported, Receiver, std::move(Events.HostState));
    if (Events.LogLine)
        connect(&FWindow, &TfrmMain::logLineAdded, Receiver,
                [logLine = std::move(Events.LogLine)](const QString& Line, int) { logLine(Line.toStdString()); });
    // Accept and Cancel are stored in the window as plain functions, not connections, so each is
    // wrapped to check that Receiver still exists. If Receiver is deleted, a later cancel does
    // nothing.
    QPointer<QObject> alive(Receiver);
    auto whileAlive = [alive](std::function<void()> Call) -> std::function<void()> {
        // An empty callback stays empty, so the window still sees that none was given.
        if (!Call)
            return {};
        return [alive, Call = std::move(Call)] {
            if (alive)
                Call();
        };
    };
    FWindow.SetAutomationCallbacks(whileAlive(std::move(Events.Accept)), whileAlive(std::move(Events.Cancel)));
}

THostView* TMainAutomationWindow::CurrentHostView() const
{
    return FWindow.CurrentHostView();
}
TCustomView* TMainAutomationWindow::CurrentLocalView() const
{
    return FWindow.CurrentLocalView();
}
void TMainAutomationWindow::NewHostView()
{
    FWindow.NewHostView();
}
void TMainAutomationWindow::SetCaption(const std::string& SiteName)
{
    FWindow.SetCaption(SiteName);
}
TCommandActions& TMainAutomationWindow::Commands()
{
    return FWindow.Commands();
}
void TMainAutomationWindow::SetCommandURL(const QString& URL)
{
    FWindow.SetAutomationURL(URL);
}
TTransferWindowsHost& TMainAutomationWindow::TransferHost()
{
    return FWindow.TransferHost();
}

bool TMainAutomationWindow::HasChooser() const
{
    // A chooser needs both the name field and the open button.
    return FWindow.ChooserFileName() && FWindow.ChooserOpenButton();
}
bool TMainAutomationWindow::ChooserShown() const
{
    // A chooser that is missing counts as not shown.
    return FWindow.ChooserFileName() && FWindow.ChooserFileName()->isVisible();
}
QString TMainAutomationWindow::ChooserName() const
{
    return FWindow.ChooserFileName() ? FWindow.ChooserFileName()->text() : QString();
}
void TMainAutomationWindow::SetChooserName(const QString& Text)
{
    if (FWindow.ChooserFileName())
        FWindow.ChooserFileName()->setText(Text);
}
void TMainAutomationWindow::SetChooserButton(const QString& Caption)
{
    if (FWindow.ChooserOpenButton())
        FWindow.ChooserOpenButton()->setText(Caption);
}
void TMainAutomationWindow::SetChooserNameFixed(bool Fixed)
{
    if (FWindow.ChooserFileName())
        FWindow.ChooserFileName()->setReadOnly(Fixed);
}
void TMainAutomationWindow::ClearHostSelection()
{
    if (FWindow.CurrentHostList())
        FWindow.CurrentHostList()->clearSelection();
}

bool TMainAutomationWindow::Shown() const
{
    return FWindow.isVisible();
}
void TMainAutomationWindow::Show()
{
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
}
void TMainAutomationWindow::Hide()
{
    FWindow.hide();
}

TMainAutomationTarget* NewMainAutomationTarget(TfrmMain& Window)
{
    auto* frame = new TMainAutomationWindow(Window);
    // The target is parented to the adapter and the adapter to the window, so Qt deletes both with
    // the window.
    return new TMainAutomationTarget(*frame, frame);
}

} // namespace ui
