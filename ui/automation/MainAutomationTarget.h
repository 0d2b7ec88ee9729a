#pragma once
// What an automation client drives: the main window's current host tab, its
// chooser values and its visibility, through the window's functions
// (TAutomationWindow) and the panes' own. The events of the current host tab
// (log-in, disconnect, log lines) go out through the service.
#include "platform/dialogs/MessageDialogs.h"
#include "ui/automation/AutomationTarget.h"
#include "ui/automation/AutomationWindow.h"

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

namespace ui {

class TAutomationService;
class THostView;

class TMainAutomationTarget : public QObject, public TAutomationTarget {
    Q_OBJECT
public:
    explicit TMainAutomationTarget(TAutomationWindow& Window, QObject* Parent = nullptr);

    // Events of the window go to this service (none: nothing is sent).
    void SetService(TAutomationService* Service) { FService = Service; }

    void ConnectTo(const std::string& Host, int32_t Port, const std::string& UserName, const std::string& Password,
                   const std::string& Account, const std::string& Folder) override;
    void Disconnect() override;
    void Abort() override;
    void RefreshFolder() override;
    void CreateFolder(const std::string& FolderName) override;
    void SelectItem(int32_t Index, bool Selected) override;
    bool ItemIsSelected(int32_t Index) override;
    bool ItemIsFolder(int32_t Index) override;
    std::string ItemName(int32_t Index) override;
    int64_t ItemSize(int32_t Index) override;
    double ItemDate(int32_t Index) override;
    void DeleteSelectedItems(bool Confirm) override;
    void RenameItem(int32_t Index, const std::string& NewName) override;
    std::string GetMask() override;
    void SetMask(const std::string& Value) override;
    std::string GetCurrentFolder() override;
    void SetCurrentFolder(const std::string& Value) override;
    void Upload(const std::string& LocalFileName, const std::string& DestFileName) override;
    void Download(const std::string& DestinationFolder) override;
    int32_t ItemCount() override;
    int32_t GetDialogAction() override { return FDialogAction; }
    // The chooser's button says Open or Save; its name field is fixed while saving given files.
    void SetDialogAction(int32_t Value) override;
    std::string GetSaveAsFileName() override { return FSaveAsFileName; }
    // Save As: the host list's selection goes and the name field shows the name.
    void SetSaveAsFileName(const std::string& Value) override;
    void Show() override;
    void Hide() override;
    void ClearSaveList() override { FSaveList.clear(); }
    void AddToSaveList(const std::string& FileName) override { FSaveList.push_back(FileName); }
    void ConnectToURL(const std::string& URL) override;


    void BeginCall() override;
    std::string EndCall() override;
    // The answer to a box or dialog of this process (installed as the message
    // seam's answerer). While the window is hidden no box opens: it is answered
    // with its safest button, and its text becomes the error of the client's call
    // it came from, else goes to standard error. While the window shows, a
    // confirmation or dialog is the user's; an error or notice during a call
    // still only fails the call.
    int Answer(const platform::MessageRequest& Request);

    // The dialog actions a client sets.
    enum TDialogAction : int32_t { daOpen = 0, daSave = 1, daSaveAs = 2, daSaveAll = 3 };

private:
    // Open pressed: folders leave the selection, Save As takes the typed name, the client hears.
    void DoAccept();
    // The chooser's name field lists the files on offer: the files to save, or the selected files.
    void FillChooserFileName(int NumSelected);
    THostView& Pane() const;
    int32_t CheckedIndex(int32_t Index) const;

    TAutomationWindow& FWindow;
    TAutomationService* FService = nullptr;
    int32_t FDialogAction = 0;
    std::string FSaveAsFileName;
    std::vector<std::string> FSaveList;
    bool FInCall = false;
    std::string FCallFailure; // the first box a call met
};

} // namespace ui
