#pragma once
// The main window as the automation target sees it: its functions behind
// TAutomationWindow, and the target made for a window.
#include "ui/automation/AutomationWindow.h"

#include <QObject>

namespace ui {

class TfrmMain;
class TMainAutomationTarget;

class TMainAutomationWindow final : public QObject, public TAutomationWindow {
    Q_OBJECT
public:
    explicit TMainAutomationWindow(TfrmMain& Window);

    void SetEvents(QObject* Receiver, TAutomationWindowEvents Events) override;
    THostView* CurrentHostView() const override;
    TCustomView* CurrentLocalView() const override;
    void NewHostView() override;
    void SetCaption(const std::string& SiteName) override;
    TCommandActions& Commands() override;
    void SetCommandURL(const QString& URL) override;
    TTransferWindowsHost& TransferHost() override;
    bool HasChooser() const override;
    bool ChooserShown() const override;
    QString ChooserName() const override;
    void SetChooserName(const QString& Text) override;
    void SetChooserButton(const QString& Caption) override;
    void SetChooserNameFixed(bool Fixed) override;
    void ClearHostSelection() override;
    bool Shown() const override;
    void Show() override;
    void Hide() override;

private:
    TfrmMain& FWindow;
};

// An automation target driving Window, owned by it (through its TMainAutomationWindow).
TMainAutomationTarget* NewMainAutomationTarget(TfrmMain& Window);

} // namespace ui
