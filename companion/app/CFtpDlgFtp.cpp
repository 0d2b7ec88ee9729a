// What the window does with the FTP server: checking the site, connecting, listing,
// uploading, downloading and deleting, and the workers that run them.
#include "CFtpDlg.h"

#include "CAnimateCtrl.h"
#include "DialogSeam.h"
#include "DownloadFailure.h"
#include "PutThread.h"
#include "SmallDialogs.h"
#include "inet/FtpFileFind.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Names checked with HasLineBreak, and any ERROR_INVALID_NAME from the connection, are reported
// with this text throughout this file.
const char* const kLineBreakText = "The name contains a line break and cannot be sent to the FTP server";

namespace {

const QString kFtpError = QStringLiteral("FTP Error");

// Stored in each list item under kKindRole; delete and double click compare it with kFolderEntry
// to choose RemoveDirectory over Remove, or whether to list.
enum : int { kFileEntry = 0, kFolderEntry = 1 };
// The shown text passes through FromBytes, so deleting, downloading and double-clicking read these
// raw bytes back and send exactly what the server listed.
constexpr int kNameRole = Qt::UserRole;     // the name's bytes as the server sent them
constexpr int kKindRole = Qt::UserRole + 1; // kFileEntry or kFolderEntry

// Trailing slashes are trimmed but a lone "/" is kept. For example, "/home/u/docs/" gives "docs",
// "notes.txt" comes back unchanged, and "/" gives an empty name.
std::string BaseName(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entries of a local folder in the order the system returns them, without "." and "..".
bool LocalEntries(const std::string& folder, std::vector<std::string>& entries)
{
    // If the folder can't be opened, false is returned and entries is left as it was, so callers
    // skip or report the folder.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Each entry is joined to the folder with one "/", so "/tmp/" and "x" give "/tmp/x".
        if (name != "." && name != "..")
            entries.push_back(folder + (folder.back() == '/' ? "" : "/") + name);
    }
    ::closedir(dir);
    return true;
}

bool IsReadableFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // O_NONBLOCK lets a FIFO or device be opened without waiting for a writer. Only whether
    // opening succeeds matters; the descriptor is closed at once. stat above follows links.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// ---------------------------------------------------------------- site and connection

BOOL CFtpDlg::ValidateSite(BOOL bShowMessages)
{
    UpdatePanes();
    struct Field {
        const std::string& value;
        QLineEdit* edit;
        const char* missing;
    };
    const Field fields[] = {
        {m_pCurPane->m_strAddress, m_pCurPane->m_editAddress, "You must supply the FTP Internet address"},
        {m_pCurPane->m_strUser, m_pCurPane->m_editUser, "You must supply the FTP username"},
        {m_pCurPane->m_strPassword, m_pCurPane->m_editPassword, "You must supply the FTP password"},
    };
    // Fields are checked in the order address, user, password. The first empty one, or one with a
    // line break, returns false and takes the focus, so at most one message is shown.
    for (const Field& field : fields) {
        if (field.value.empty() || HasLineBreak(field.value)) {
            if (bShowMessages) {
                DialogSeam().MessageBox(this, QString::fromLatin1(field.value.empty() ? field.missing : kLineBreakText),
                                        QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
                field.edit->setFocus();
            }
            return false;
        }
    }
    return true;
}

void CFtpDlg::Connect(BOOL bShowMessages)
{
    struct Site {
        std::string address, user, password, folder;
    };
    // Connect runs on the listing, upload and download workers, and on the window thread for
    // delete. The pane strings are copied through OnUi, which runs inline on the window thread.
    const Site site = OnUi([&] {
        return Site{m_pCurPane->m_strAddress, m_pCurPane->m_strUser, m_pCurPane->m_strPassword,
                    m_pCurPane->m_strFolder};
    });
    try {
        m_pConn = m_session.GetFtpConnection(site.address, site.user, site.password, INTERNET_INVALID_PORT_NUMBER,
                                             m_bPassive);
        // m_bConnected is what workers test after Connect to know whether m_pConn can be used.
        m_bConnected = true;
    } catch (const CInternetException& e) {
        m_bConnected = false;
        OnUi([&] { m_list->clear(); });
        // A cancelled call is the abort done while the window closes, so no message is shown for
        // it.
        if (bShowMessages && e.m_dwError != ERROR_INTERNET_OPERATION_CANCELLED) {
            const char* text = "Can't connect to the FTP server";
            if (e.m_dwError == ERROR_INTERNET_INCORRECT_PASSWORD)
                text = "Can't connect to FTP server - check the FTP username/password";
            else if (e.m_dwError == ERROR_INTERNET_NAME_NOT_RESOLVED)
                text = "Can't connect to FTP server - check the FTP address";
            else if (e.m_dwError == ERROR_INVALID_NAME)
                text = kLineBreakText;
            Message(QString::fromLatin1(text), kFtpError, MB_OK | MB_ICONSTOP);
        }
        return;
    }
    if (!site.folder.empty()) {
        if (!m_pConn->SetCurrentDirectory(site.folder)) {
            // The error is read before Disconnect, which resets m_pConn.
            const bool refused = m_pConn->GetLastError() == ERROR_INVALID_NAME;
            Disconnect();
            if (bShowMessages)
                Message(refused ? QString::fromLatin1(kLineBreakText)
                                : QStringLiteral("Directory is not contained on FTP server - check the Directory"),
                        kFtpError, MB_OK | MB_ICONSTOP);
            return;
        }
    } else {
        // With no folder set, the server's starting folder is written back into the pane and its
        // edit. After OnHome clears the folder, the pane therefore shows where the login landed.
        std::string folder;
        m_pConn->GetCurrentDirectory(folder);
        OnUi([&] {
            m_strCurDir = folder;
            m_pCurPane->m_strFolder = folder;
            m_pCurPane->m_editFolder->setText(FromBytes(folder));
        });
    }
    // UploadFiles returns here after each top-level folder. It is read after any folder change
    // above.
    m_pConn->GetCurrentDirectory(m_strStartDir);
}

void CFtpDlg::Disconnect()
{
    // Cleared even when m_pConn is already null, so a later test of m_bConnected never sees a
    // dropped connection.
    m_bConnected = false;
    if (m_pConn) {
        m_pConn->Close();
        m_pConn.reset();
    }
}

// ---------------------------------------------------------------- listing

QThread* CFtpDlg::StartListing()
{
    if (RefuseWhileBusy())
        return nullptr;
    // The pane's edits are copied into its strings before the worker reads them in Connect.
    m_pCurPane->UpdateData(true);
    StartWorker(&CFtpDlg::ListThreadProc);
    // nullptr when a worker runs or the window closes; otherwise the new worker.
    return m_pWorker.get();
}

unsigned CFtpDlg::ListThreadProc(CFtpDlg* pDlg)
{
    pDlg->ListRemoteDirectory();
    return 0;
}

void CFtpDlg::FillList(const std::vector<RemoteEntry>& entries)
{
    m_list->clear();
    for (const RemoteEntry& entry : entries) {
        // Index 1 is the folder icon and 0 the file icon; with no images loaded, a blank icon is
        // used.
        auto* item = new QListWidgetItem(m_pImageList.empty() ? QIcon() : m_pImageList[entry.isFolder ? 1 : 0],
                                         FromBytes(entry.name));
        item->setData(kNameRole, QByteArray::fromStdString(entry.name));
        item->setData(kKindRole, entry.isFolder ? kFolderEntry : kFileEntry);
        m_list->addItem(item);
    }
}

void CFtpDlg::ListRemoteDirectory()
{
    // OnUi waits, so the controls are disabled and the old list emptied before the connection
    // starts.
    OnUi([&] {
        m_tab->setEnabled(false);
        m_list->setEnabled(false);
        m_btnRefresh->setEnabled(false);
        m_btnHome->setEnabled(false);
        m_list->clear();
    });
    // Silent: a failed connect leaves listed false and leads to the single message below.
    Connect(false);
    bool listed = false;
    if (m_bConnected) {
        std::vector<RemoteEntry> listing;
        CFtpFileFind find(m_pConn.get());
        if (find.FindFile()) {
            for (bool more = true; more;) {
                // FindNextFile moves to the next entry and returns false when that entry is the
                // last one, which is still read. Three entries give true, true, false: three
                // pushes.
                more = find.FindNextFile();
                listing.push_back({find.GetFileName(), find.IsDirectory() != 0});
            }
        }
        // A listing the server refused is not shown as an empty folder.
        listed = !listing.empty() || m_pConn->GetLastError() == 0;
        // Each listing uses a connection of its own, dropped before the widgets are touched again.
        find.Close();
        Disconnect();
        OnUi([&] {
            m_tab->setEnabled(true);
            m_list->setEnabled(true);
            m_btnRefresh->setEnabled(true);
            m_btnHome->setEnabled(true);
            if (listed)
                FillList(BuildRemoteList(listing));
        });
    }
    // Reached also when Connect failed. The list is emptied and disabled while the other controls
    // come back.
    if (!listed) {
        Message(QStringLiteral("Can't display the remote directory"), QStringLiteral("Error"),
                MB_OK | MB_ICONEXCLAMATION);
        OnUi([&] {
            m_list->clear();
            m_list->setEnabled(false);
            m_tab->setEnabled(true);
            m_btnRefresh->setEnabled(true);
            m_btnHome->setEnabled(true);
        });
    }
}

void CFtpDlg::OnRefresh()
{
    if (RefuseWhileBusy())
        return;
    if (ValidateSite(true))
        StartListing();
}

void CFtpDlg::OnHome()
{
    if (RefuseWhileBusy())
        return;
    if (ValidateSite(true)) {
        // An empty folder makes Connect fall back to the server's starting folder and write that
        // into the pane.
        m_pCurPane->m_strFolder.clear();
        m_pCurPane->UpdateData(false);
        StartListing();
    }
}

std::vector<QListWidgetItem*> CFtpDlg::SelectedItemsInOrder() const
{
    std::vector<QListWidgetItem*> items;
    // Rows are walked top to bottom, so front() is always the topmost selected row.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            items.push_back(m_list->item(row));
    return items;
}

void CFtpDlg::OnDblclkRemoteList()
{
    if (RefuseWhileBusy())
        return;
    const std::vector<QListWidgetItem*> selected = SelectedItemsInOrder();
    if (selected.empty())
        return;
    const std::string name = selected.front()->data(kNameRole).toByteArray().toStdString();
    const bool isFolder = selected.front()->data(kKindRole).toInt() == kFolderEntry;
    m_pCurPane->UpdateData(true);
    // The pane's folder string changes even for a file, but only a folder writes it back to the
    // edit and starts a listing.
    m_pCurPane->m_strFolder = FolderAfterDoubleClick(m_pCurPane->m_strFolder, m_strCurDir, name, isFolder);
    if (!isFolder)
        return;
    m_pCurPane->UpdateData(false);
    StartListing();
}

// ---------------------------------------------------------------- upload

void CFtpDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    // m_bEnabled is false while a transfer runs, so drops are ignored then too.
    if (RefuseWhileBusy() || !m_bEnabled)
        return;
    m_nTotal = 0;
    m_uploadList = paths;
    m_nCount = 0;
    // CountFiles adds to m_nCount, which is zeroed just above. The result becomes m_nTotal, the
    // progress maximum.
    m_nTotal = CountFiles(m_uploadList);
    InitProgressRange();
    StartUpload();
    raise();
    activateWindow();
}

int CFtpDlg::CountFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // Only files that open for reading are counted. Other non-folders are passed over here,
        // yet UploadFiles still tries and reports them.
        if (IsReadableFile(path)) {
            ++m_nCount;
            continue;
        }
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        // A folder already being walked (through a link back up the tree) is not entered again.
        const std::pair<unsigned long, unsigned long> id(st.st_dev, st.st_ino);
        // A link inside /a that leads back to /a has the same (device, inode) pair as /a, which is
        // found in m_walk, so the walk ends.
        if (std::find(m_walk.begin(), m_walk.end(), id) != m_walk.end())
            continue;
        std::vector<std::string> entries;
        if (!LocalEntries(path, entries))
            continue;
        // The pair stays in m_walk only while the folder's entries are counted. The same folder
        // reached twice side by side is counted both times, and m_walk is empty again afterwards.
        m_walk.push_back(id);
        for (const std::string& entry : entries)
            CountPath(entry);
        m_walk.pop_back();
    }
    return m_nCount;
}

void CFtpDlg::CountPath(const std::string& path)
{
    // Each entry goes back through the readable-file and folder checks of CountFiles.
    CountFiles({path});
}

void CFtpDlg::InitProgressRange()
{
    m_nProgressPos = 0;
    // With nothing counted m_nTotal is 0. max keeps the range 0..1, since a 0..0 range makes
    // QProgressBar show a busy indicator.
    m_progress->setRange(0, std::max(m_nTotal, 1));
    m_progress->setValue(0);
}

QThread* CFtpDlg::StartUpload()
{
    // The site is checked, and any message shown, before the busy test.
    const BOOL valid = ValidateSite(true);
    if (!valid || RefuseWhileBusy())
        return nullptr;
    StartWorker(&CFtpDlg::UploadThreadProc);
    return m_pWorker.get();
}

unsigned CFtpDlg::UploadThreadProc(CFtpDlg* pDlg)
{
    // Connect(true) reports connection failures itself; here only m_bConnected is tested.
    pDlg->Connect(true);
    pDlg->EnableControls(false);
    pDlg->OnUi([pDlg] { pDlg->m_animate->Play(0, -1, -1); });
    if (pDlg->m_bConnected) {
        pDlg->m_bTransferFailed = false;
        pDlg->m_bUploadStopped = false;
        pDlg->m_walk.clear();
        pDlg->UploadFiles(pDlg->m_uploadList);
    }
    pDlg->OnUi([pDlg] { pDlg->m_animate->Play(0, 0, 0); });
    // While still connected, EnableControls(true) relists and ends with a Disconnect of its own.
    // The check below acts only when that did not happen.
    pDlg->EnableControls(true);
    if (pDlg->m_pConn)
        pDlg->Disconnect();
    return 0;
}

void CFtpDlg::ReportFailure(const QString& text, DWORD error)
{
    // A set flag keeps EnableControls from showing the transfer-done dialog.
    m_bTransferFailed = true;
    Message(error == ERROR_INVALID_NAME ? QString::fromLatin1(kLineBreakText) : text, kFtpError, MB_OK | MB_ICONSTOP);
}

bool CFtpDlg::ReturnTo(const std::string& folder)
{
    if (m_pConn->SetCurrentDirectory(folder))
        return true;
    // Where further files would land is no longer known: stop rather than put them elsewhere.
    m_bUploadStopped = true;
    // ReturnTo is used from UploadFiles and UploadFolder; both loops test m_bUploadStopped before
    // each entry.
    ReportFailure(QStringLiteral("Could not transfer file"), m_pConn->GetLastError());
    return false;
}

void CFtpDlg::UploadFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // A stop or a close ends this loop and every enclosing one, as UploadFolder tests the same
        // flags.
        if (m_bUploadStopped || m_bClosing)
            break;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            UploadFolder(path);
            // Nested calls through UploadPath always pass one path, so only a top-level call with
            // several paths returns to m_strStartDir. For example, dropping folders a and b puts b
            // beside a, not inside it.
            if (paths.size() > 1 && !m_bUploadStopped)
                ReturnTo(m_strStartDir);
            continue;
        }
        // Anything that is not a folder is sent as a file; one that can't be read fails.
        const std::string name = BaseName(path);
        m_pPutThread->SetTransferText(this, path);
        // A name with a line break is never sent; the short-circuit skips PutFile.
        const BOOL sent = !HasLineBreak(name) && m_pConn->PutFile(path, name, FTP_TRANSFER_TYPE_BINARY);
        // Progress steps once for each file tried, sent or not. Folders do not step.
        m_pPutThread->StepProgress(this, m_nTotal);
        if (!sent)
            ReportFailure(QStringLiteral("Could not transfer file"),
                          HasLineBreak(name) ? DWORD(ERROR_INVALID_NAME) : m_pConn->GetLastError());
    }
    // This also runs at the end of each nested call, clearing the text after every entry.
    m_pPutThread->SetTransferText(this, std::string());
}

void CFtpDlg::UploadFolder(const std::string& path)
{
    const std::string name = BaseName(path);
    if (HasLineBreak(name)) {
        ReportFailure(QStringLiteral("Could not transfer file"), ERROR_INVALID_NAME);
        return;
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The pair is compared with the folders being sent above this one.
    const std::pair<unsigned long, unsigned long> id(st.st_dev, st.st_ino);
    if (std::find(m_walk.begin(), m_walk.end(), id) != m_walk.end())
        return; // a link back into a folder being sent: it is not sent again

    // Its result is ignored; the SetCurrentDirectory below decides.
    m_pConn->CreateDirectory(name); // it may exist already
    if (!m_pConn->SetCurrentDirectory(name)) {
        // Its files are not put into the folder above instead.
        m_pPutThread->SetTransferText(this, path);
        ReportFailure(QStringLiteral("Could not transfer file"), m_pConn->GetLastError());
        return;
    }
    std::string remoteFolder;
    // A subfolder leaves the connection inside itself, so this absolute remote folder is where
    // ReturnTo goes after each one.
    m_pConn->GetCurrentDirectory(remoteFolder);

    std::vector<std::string> entries;
    // By now the remote folder has been created and entered. The caller's ReturnTo, or UploadFiles
    // for a top-level path, moves back out.
    if (!LocalEntries(path, entries)) {
        ReportFailure(QStringLiteral("Could not transfer file"), ERROR_ACCESS_DENIED);
        return;
    }
    m_walk.push_back(id);
    for (const std::string& entry : entries) {
        if (m_bUploadStopped || m_bClosing)
            break;
        struct stat entrySt {};
        // stat runs before UploadPath so that only subfolders are followed by a ReturnTo.
        const bool isFolder = ::stat(entry.c_str(), &entrySt) == 0 && S_ISDIR(entrySt.st_mode);
        UploadPath(entry);
        // A failed return has already set m_bUploadStopped through ReturnTo.
        if (isFolder && !m_bUploadStopped && !ReturnTo(remoteFolder))
            break;
    }
    m_walk.pop_back();
}

void CFtpDlg::UploadPath(const std::string& path)
{
    UploadFiles({path});
}

// ---------------------------------------------------------------- download

void CFtpDlg::OnBrowse()
{
    if (!m_bEnabled)
        return;
    const QString folder =
        DialogSeam().BrowseForFolder(this, QStringLiteral("Choose A Directory For FTP Download"), m_editPath->text());
    // An empty result is a cancelled browse; the current path stays.
    if (folder.isEmpty())
        return;
    m_strPath = ToBytes(folder);
    m_editPath->setText(folder);
}

void CFtpDlg::OnDownload()
{
    if (RefuseWhileBusy())
        return;
    UpdateData(true);
    std::string folder = m_strPath;
    // Trailing slashes are trimmed but "/" is kept, so "/tmp//" becomes "/tmp".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        DialogSeam().MessageBox(this, QStringLiteral("Invalid directory for download, please reselect"),
                                QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // On failure the trimmed path is used as given. free of nullptr does nothing.
    char* absolute = ::realpath(folder.c_str(), nullptr);
    m_strDownloadDir = absolute ? absolute : folder;
    ::free(absolute);

    m_downloadList.clear();
    m_nTotal = 0;
    // Names are taken in row order as raw bytes, and m_nTotal counts them. With no selection,
    // nothing starts.
    for (QListWidgetItem* item : SelectedItemsInOrder()) {
        ++m_nTotal;
        m_downloadList.push_back(item->data(kNameRole).toByteArray().toStdString());
    }
    if (m_nTotal > 0) {
        InitProgressRange();
        StartDownload();
    }
}

void CFtpDlg::StartDownload()
{
    if (ValidateSite(true) && !RefuseWhileBusy())
        StartWorker(&CFtpDlg::DownloadThreadProc);
}

unsigned CFtpDlg::DownloadThreadProc(CFtpDlg* pDlg)
{
    pDlg->m_bTransferFailed = false;
    // Unlike the upload, controls are disabled before connecting.
    pDlg->EnableControls(false);
    pDlg->Connect(true);
    pDlg->OnUi([pDlg] { pDlg->m_animate->Play(0, -1, -1); });
    if (pDlg->m_bConnected)
        pDlg->DownloadFiles(pDlg->m_downloadList);
    pDlg->OnUi([pDlg] { pDlg->m_animate->Play(0, 0, 0); });
    pDlg->EnableControls(true);
    if (pDlg->m_pConn)
        pDlg->Disconnect();
    return 0;
}

void CFtpDlg::DownloadFiles(const std::vector<std::string>& names)
{
    // One fresh listing tells folders from files; a name is matched exactly, so another
    // entry that merely begins with it never stands in for it.
    std::vector<FtpListEntry> listing;
    // The listing of the connection's current folder is taken once, before any fetch.
    CFtpFileFind find(m_pConn.get());
    if (find.FindFile()) {
        for (bool more = true; more;) {
            more = find.FindNextFile();
            listing.push_back({find.GetFileName(), find.IsDirectory() != 0});
        }
    }
    find.Close();
    bool triedAny = false;
    bool skippedFolder = false;
    std::vector<std::string> unusable; // names no file here may have: left out, and said so
    for (const std::string& name : names) {
        if (m_bClosing)
            break;
        const auto entry =
            std::find_if(listing.begin(), listing.end(), [&](const FtpListEntry& e) { return e.name == name; });
        const bool listed = entry != listing.end();
        // "." and ".." count as folders even when unlisted, so they are never fetched.
        const bool isFolder = (listed && entry->isDirectory) || name == "." || name == "..";
        if (!isFolder && IsPlainFileName(name)) {
            // An unlisted name is still fetched; listed only chooses the failure text.
            DownloadFile(name, listed);
            triedAny = true;
        } else if (!isFolder) {
            unusable.push_back(name);
        }
        skippedFolder = skippedFolder || isFolder;
        // Every name steps the progress, including folders and refused names, so the bar reaches
        // m_nTotal.
        m_pPutThread->StepProgress(this, m_nTotal);
    }
    m_pPutThread->SetTransferText(this, std::string());
    // The unusable-names message comes first; the folders message shows only when nothing was
    // tried. For example, {"sub"} with sub a folder gives it, but {"a.txt","sub"} does not.
    // Clearing m_bConnected makes EnableControls skip both the relisting and the done dialog.
    if (!unusable.empty() && !m_bClosing) {
        // A file left out is no transfer to report as complete.
        m_bTransferFailed = true;
        m_bConnected = false;
        Message(FromBytes(UnusableNamesText(unusable)), QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
    } else if (!triedAny && !names.empty() && !m_bClosing) {
        // Nothing was tried: that is no transfer to report as complete.
        m_bTransferFailed = true;
        m_bConnected = false;
        Message(QString::fromLatin1(kFoldersNotDownloadedText), QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CFtpDlg::DownloadFile(const std::string& name, bool listedOnServer)
{
    m_pPutThread->SetTransferText(this, name);
    // "/" and "a.txt" give "/a.txt"; "/dl" and "a.txt" give "/dl/a.txt".
    const std::string local = m_strDownloadDir + (m_strDownloadDir.back() == '/' ? "" : "/") + name;
    if (m_pConn->GetFile(name, local, true, FTP_TRANSFER_TYPE_BINARY))
        return;
    // Clearing m_bConnected stops the relisting and the done dialog. m_pConn stays open, so the
    // remaining names are still fetched.
    m_bTransferFailed = true;
    m_bConnected = false;
    Message(QString::fromLatin1(DownloadFailureText(m_pConn->GetLastError(), listedOnServer)), kFtpError,
            MB_OK | MB_ICONSTOP);
}

// ---------------------------------------------------------------- end of a transfer

void CFtpDlg::EnableControls(BOOL bEnable)
{
    OnUi([&] {
        // m_bEnabled is written on the window thread, where OnDropFiles and OnBrowse read it.
        m_bEnabled = bEnable;
        UpdateCursor();
    });
    // After a transfer that still counts as connected, the folder is relisted on a fresh
    // connection. ListRemoteDirectory ends disconnected, so m_bConnected is set back to true for
    // the block below.
    if (bEnable && m_bConnected && !m_bClosing) {
        Disconnect();
        ListRemoteDirectory();
        m_bConnected = true;
    }
    OnUi([&] {
        setAcceptDrops(bEnable);
        m_pCurPane->SetReadOnly(!bEnable);
        m_editPath->setReadOnly(!bEnable);
        // The list is only re-enabled when connected, so after a failed listing it stays disabled.
        if (m_bConnected)
            m_list->setEnabled(bEnable);
        for (QWidget* control :
             {static_cast<QWidget*>(m_btnRefresh), static_cast<QWidget*>(m_btnHome), static_cast<QWidget*>(m_btnDelete),
              static_cast<QWidget*>(m_btnDownload), static_cast<QWidget*>(m_btnBrowse), static_cast<QWidget*>(m_tab)})
            control->setEnabled(bEnable);
    });
    if (bEnable) {
        if (m_bConnected) {
            // Cleared so the next EnableControls neither relists nor shows the dialog again.
            m_bConnected = false;
            // A transfer with a file that was not moved is never reported as complete.
            if (!m_bTransferFailed)
                OnUi([&] {
                    // Checked on the window thread, since closing may begin while the worker
                    // waits.
                    if (m_bClosing)
                        return;
                    CTransferDoneDlg done(this);
                    DialogSeam().DoModal(done);
                });
            OnUi([&] { UpdateCursor(); });
        }
        // Progress is reset on every enable, failed transfers included.
        m_pPutThread->ResetProgress(this);
    }
}

// ---------------------------------------------------------------- delete

void CFtpDlg::OnDeleteFiles()
{
    // Runs on the window thread, where OnUi inside Connect runs inline.
    if (RefuseWhileBusy() || SelectedItemsInOrder().empty())
        return;
    if (DialogSeam().MessageBox(this, QStringLiteral("Delete the file(s)?"), QStringLiteral("Delete Confirm"),
                                MB_YESNO | MB_ICONQUESTION)
        == IDYES) {
        // Silent: if connecting fails, m_pConn stays null and the loop is skipped.
        Connect(false);
        while (m_pConn) {
            // The selection is read again on each pass, since deleting an item removes its row.
            // The loop ends when none is left or at the first failure.
            const std::vector<QListWidgetItem*> selected = SelectedItemsInOrder();
            if (selected.empty())
                break;
            QListWidgetItem* item = selected.front();
            const std::string name = item->data(kNameRole).toByteArray().toStdString();
            const bool isFolder = item->data(kKindRole).toInt() == kFolderEntry;
            // "." and ".." are never sent to be removed.
            const bool dots = name == "." || name == "..";
            const BOOL removed = !dots && (isFolder ? m_pConn->RemoveDirectory(name) : m_pConn->Remove(name));
            if (!removed) {
                const bool refused = !dots && m_pConn->GetLastError() == ERROR_INVALID_NAME;
                DialogSeam().MessageBox(this,
                                        refused    ? QString::fromLatin1(kLineBreakText)
                                        : isFolder ? QStringLiteral("The directory contains files")
                                                   : QStringLiteral("Could not delete file"),
                                        QStringLiteral("Error"), MB_OK | MB_ICONEXCLAMATION);
                // Rows below the one that failed stay selected and are not tried.
                break;
            }
            delete item;
        }
    }
    // Also reached after a failed connect, when nothing is open.
    if (m_pConn)
        Disconnect();
}
