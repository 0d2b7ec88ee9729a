#pragma once
// What the automation target asks of the main window, as functions: the current
// panes, a new host tab, the caption, the commands, the chooser's texts, the
// transfer windows' callbacks and whether the window shows. The window's side
// (ui/app) implements it; the target reads no widget of its own.
#include "ui/commands/CommandActions.h"
#include "ui/transferwindows/TransferWindowsHost.h"

#include <QString>

#include <functional>
#include <string>

class QObject;

namespace ui {

class TCustomView;
class THostView;

// What the window tells the target.
struct TAutomationWindowEvents {
    // The end of every state handling of a host pane (Pane is the pane's object).
    std::function<void(QObject* Pane, int State, int NumSelected)> HostState;
    // Every line the log list takes.
    std::function<void(const std::string& Line)> LogLine;
    // The chooser's Open (or a double-clicked file) and Cancel.
    std::function<void()> Accept, Cancel;
};

class TAutomationWindow {
public:
    virtual ~TAutomationWindow() = default;

    // The events go to Receiver's functions while Receiver lives.
    virtual void SetEvents(QObject* Receiver, TAutomationWindowEvents Events) = 0;

    virtual THostView* CurrentHostView() const = 0;
    virtual TCustomView* CurrentLocalView() const = 0;
    // A new host tab, made current.
    virtual void NewHostView() = 0;
    virtual void SetCaption(const std::string& SiteName) = 0;
    // The commands of the menus and buttons; Connect to URL takes the address set
    // by SetCommandURL (empty: the dialog's own).
    virtual TCommandActions& Commands() = 0;
    virtual void SetCommandURL(const QString& URL) = 0;
    virtual TTransferWindowsHost& TransferHost() = 0;

    // The chooser under the host list: whether the window has one and whether its
    // name field shows, the name, the caption of its button (Open or Save) and
    // whether the name may be typed. Without a chooser the setters do nothing.
    virtual bool HasChooser() const = 0;
    virtual bool ChooserShown() const = 0;
    virtual QString ChooserName() const = 0;
    virtual void SetChooserName(const QString& Text) = 0;
    virtual void SetChooserButton(const QString& Caption) = 0;
    virtual void SetChooserNameFixed(bool Fixed) = 0;
    // No host row selected.
    virtual void ClearHostSelection() = 0;

    virtual bool Shown() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

} // namespace ui
