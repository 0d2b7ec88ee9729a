#pragma once
// The companion's one window: five stored sites on a tab control, the remote folder of
// the chosen site, and the transfer progress.
//
// Threads: the window's thread runs every handler and the remote delete; a listing, an
// upload or a download runs on a worker of its own. Only one FTP operation runs at a
// time (m_bWorkerRunning) and owns m_pConn. Workers never touch a widget: everything
// they show goes through OnUi, which runs it on the window's thread and waits for it.
// Closing the window stops a running worker first (its calls are aborted).
#include "TabPane.h"
#include "core/RemoteRules.h"
#include "inet/FtpConnection.h"
#include "inet/InternetSession.h"

#include <QDialog>
#include <QIcon>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAnimateCtrl;
class PutThread;
class QFrame;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTabBar;

using BOOL = int;

class CFtpDlg : public QDialog {
public:
    explicit CFtpDlg(QWidget* pParent = nullptr);
    ~CFtpDlg() override;

    // Runs the dialog: OnInitDialog, then the modal loop.
    int DoModal();

    // --- Application, sites and settings ---
    void LoadSettingsFromRegistry();
    void SaveSettingsToRegistry();
    void UpdateData(bool bSaveAndValidate);
    BOOL OnInitDialog();
    void OnOK();
    void OnDestroy();
    void OnSelchangeSiteTab();
    void OnAbout();
    void OnHelp();
    void UpdatePanes();

    // --- FTP operations and workers ---
    BOOL ValidateSite(BOOL bShowMessages);
    void Connect(BOOL bShowMessages);
    void Disconnect();
    void EnableControls(BOOL bEnable);
    QThread* StartListing();
    static unsigned ListThreadProc(CFtpDlg* pDlg);
    void ListRemoteDirectory();
    void OnRefresh();
    void OnHome();
    void OnDblclkRemoteList();
    void OnDropFiles(const std::vector<std::string>& paths);
    int CountFiles(const std::vector<std::string>& paths);
    void CountPath(const std::string& path);
    void InitProgressRange();
    QThread* StartUpload();
    static unsigned UploadThreadProc(CFtpDlg* pDlg);
    void UploadFiles(const std::vector<std::string>& paths);
    void UploadPath(const std::string& path);
    void OnBrowse();
    void OnDownload();
    void StartDownload();
    static unsigned DownloadThreadProc(CFtpDlg* pDlg);
    void DownloadFiles(const std::vector<std::string>& names);
    // listedOnServer: the name was in the listing taken before the fetch (for the message).
    void DownloadFile(const std::string& name, bool listedOnServer = true);
    void OnDeleteFiles();

    // Runs fn on the window's thread (at once when already there) and waits for it.
    template <typename F>
    auto OnUi(F&& fn) -> decltype(fn());
    // A message box with the window as owner; shown from any thread. While the window
    // closes, no box is shown and OK is returned.
    int Message(const QString& text, const QString& caption, unsigned type);
    bool IsWorkerRunning() const { return m_bWorkerRunning; }

    int m_nTotal = 0;
    PutThread* m_pPutThread = nullptr;
    std::vector<QIcon> m_pImageList; // 0 file, 1 folder
    const std::vector<std::string>* m_pCmdFiles = nullptr;
    QProgressBar* m_progress;
    CAnimateCtrl* m_animate;
    QPushButton* m_btnHome;
    QPushButton* m_btnDownload;
    QPushButton* m_btnRefresh;
    QLineEdit* m_editPath;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnDelete;
    QListWidget* m_list;
    QTabBar* m_tab;
    std::string m_strPath;
    std::string m_strNow;
    std::string m_strPercent;
    QIcon m_hIcon;
    int m_nCount = 0;
    std::vector<std::string> m_downloadList;
    std::string m_strCurDir;
    bool m_bEnabled = true;
    bool m_bConnected = false;
    std::string m_strWinDir; // the per-user settings folder
    std::vector<std::string> m_uploadList;
    TabPane* m_pCurPane = nullptr;
    std::unique_ptr<QThread> m_pWorker;
    std::unique_ptr<CFtpConnection> m_pConn;
    CInternetSession m_session;
    TabPane* m_panes[5];

    // Further controls of the window.
    QPushButton* m_btnQuit;
    QPushButton* m_btnAbout;
    QPushButton* m_btnHelp;
    QFrame* m_tabFrame; // the tab control's area; the panes are its children
    QLineEdit* m_editNow;
    QLineEdit* m_editPercent;
    bool m_bPassive = false; // data connections: active, as the site dialogue has no choice

protected:
    // Enter presses the default button (Quit, which asks first); Escape and the close box
    // end the dialog at once. Either way a running worker is stopped before the settings
    // are saved and anything it uses goes away.
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class PutThread;
    void CreateControls();
    void StartWorker(unsigned (*proc)(CFtpDlg*));
    void StopWorker();
    void UpdateCursor();
    bool RefuseWhileBusy() const { return m_bWorkerRunning || m_bClosing; }
    void FillList(const std::vector<RemoteEntry>& entries);
    std::vector<QListWidgetItem*> SelectedItemsInOrder() const;
    void UploadFolder(const std::string& path);
    bool ReturnTo(const std::string& folder);
    void ReportFailure(const QString& text, DWORD error);

    std::atomic<bool> m_bWorkerRunning{false};
    std::atomic<bool> m_bClosing{false};
    bool m_bDestroyed = false;
    bool m_bTransferFailed = false; // a file of the running transfer was not moved
    bool m_bUploadStopped = false;  // the remote folder is no longer known: stop putting
    std::string m_strStartDir;      // the remote folder the transfer's connection began in
    std::string m_strDownloadDir;   // absolute local folder of the running download
    int m_nProgressPos = 0;
    std::vector<std::pair<unsigned long, unsigned long>> m_walk; // folders being walked (device, inode)
};

template <typename F>
auto CFtpDlg::OnUi(F&& fn) -> decltype(fn())
{
    using Result = decltype(fn());
    if (QThread::currentThread() == thread())
        return fn();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, std::forward<F>(fn), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            this, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

// Text shown when a name holds a line break and is not sent to the server.
extern const char* const kLineBreakText;
