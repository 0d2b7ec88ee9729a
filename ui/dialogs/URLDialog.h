#pragma once
// TfrmURL, "Connection to URL": the user types or picks a URL, or fills in its parts.
// On OK the URL joins the history and, by type, is opened in the transfer manager's
// browser, queued as an HTTP download, or handed back for an FTP connection.
#include <QDialog>
#include <functional>

#include "ui/model/URLModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

struct TOptions;

// One HTTP download for the default queue.
struct THttpDownload {
    QString URL;
    QString DestFolder; // ends in "/"
    QString DestName;
};

// What the dialog needs of the main window and the transfer manager.
class TURLDialogHost {
public:
    virtual ~TURLDialogHost() = default;
    virtual bool HasBrowser() const = 0;
    virtual bool BrowserBusy() const = 0;
    virtual void StopBrowser() = 0;
    virtual void NavigateBrowser(const QString& url) = 0;
    virtual QString CurrentLocalFolder() const = 0;
    // False when the queue refuses the item as a duplicate.
    virtual bool QueueHttpDownload(const THttpDownload& item) = 0;
    virtual void ShowTransferWindow() = 0;
    virtual void HideMainWindow() = 0; // automation mode
};

// What OK did.
enum class TURLOutcome { None, Browser, HttpQueued, HttpNotSaved, FtpConnect };

// Why OK refuses an https URL that would be downloaded.
inline constexpr const char* HttpsRefused =
    "Secure (https) downloads are not supported: only http:// and ftp:// addresses can be downloaded.";

class TfrmURL : public QDialog {
    Q_OBJECT
public:
    TfrmURL(TOptions& options, TURLDialogHost& host, bool automationMode = false, const QString& automationURL = {},
            QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    const TURLModel& Model() const { return FModel; }
    TURLOutcome Outcome() const { return FOutcome; }

    // How the HTTP download's file is chosen (tests replace it): the full path, or
    // empty when cancelled.
    std::function<QString(QWidget*, const QString& folder, const QString& name)> ChooseSaveFile;
    // The longest wait for a busy browser to stop.
    int BrowserWaitMs = 5000;

    QComboBox* cmboURL = nullptr;
    QRadioButton *ChkFTP = nullptr, *ChkFTPAn = nullptr, *ChkHTTP = nullptr;
    QLineEdit *editUserName = nullptr, *editPassword = nullptr, *editHost = nullptr, *editPort = nullptr,
              *editFolder = nullptr, *editFileName = nullptr;
    QCheckBox* cbUseExplorer = nullptr;
    QPushButton* btnOK = nullptr;
    // Beside the buttons: why OK is disabled.
    QLabel* lblProblem = nullptr;

private:
    QLineEdit* partEdit(TURLPart part) const;
    void showModel(QLineEdit* sender);
    bool waitForBrowser();

    TOptions& FOptions;
    TURLDialogHost& FHost;
    bool FAutomation;
    TURLModel FModel;
    TURLOutcome FOutcome = TURLOutcome::None;
};

} // namespace ui
