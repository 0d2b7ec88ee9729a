/*
 * Fetches a remote file for the Viewer page and builds the FTP address a file is known by. Prepare
 * stores the file the next request is for. When the page calls OnFetchRequest, Fetch takes that
 * prepared file, checks that its address matches the one asked for, and starts an HTTP or FTP
 * download into the action download folder while a timer runs. Succeed and Fail answer the page
 * with the request's ticket and emit finished; Cancel ends a request without answering. Running_
 * makes Fail and Cancel do nothing once a request has ended.
 */
#include "ui/transferwindows/ViewerFetcher.h"

#include "engine/files/FTPUtils.h"
#include "ui/transfer/PrivateTempFolder.h"
#include "ui/transferwindows/ViewerPage.h"

#include <QTimer>

#include <filesystem>

namespace ui {

std::string TRemoteFile::Address() const
{
    // An HTTP address takes precedence over all the FTP fields.
    if (!HttpURL.empty())
        return HttpURL;
    std::string a = "ftp://";
    if (!UserName.empty())
        a += UserName + "@";
    // A host containing a colon is put in brackets, so "::1" becomes "[::1]" before any port is
    // added.
    a += Host.find(':') != std::string::npos ? "[" + Host + "]" : Host; // an IPv6 address
    if (Port != 21)
        a += ":" + std::to_string(Port);
    // The folder always gets a leading and a trailing slash: "pub" and "/pub" both become "/pub/",
    // and an empty folder becomes "/".
    std::string folder = Folder.empty() || Folder.front() != '/' ? "/" + Folder : Folder;
    if (folder.back() != '/')
        folder += '/';
    return a + folder + Name;
}

engine::TLoginRecord TRemoteFile::LoginRecord() const
{
    engine::TLoginRecord login;
    login.Host = Host;
    login.Port = Port;
    login.UserName = UserName;
    login.Password = Password;
    login.Account = Account;
    return login;
}

void TRemoteFile::SetLoginRecord(const engine::TLoginRecord& Login)
{
    Host = Login.Host;
    Port = Login.Port;
    UserName = Login.UserName;
    Password = Login.Password;
    Account = Login.Account;
}

TViewerFetcher::TViewerFetcher(TViewerPage& Page, QObject* Parent) : QObject(Parent), Page_(Page)
{
    Limit_ = new QTimer(this);
    Limit_->setSingleShot(true);
    // The single-shot timer is armed in Fetch and fails the request when it runs out. If the
    // request has already ended, Fail ignores it.
    connect(Limit_, &QTimer::timeout, this,
            [this] { Fail("The file did not arrive within " + std::to_string(TimeLimitMs / 1000) + " seconds."); });
    // The page's requests go straight to Fetch; the destructor clears this hook before the fetcher
    // goes away.
    Page_.OnFetchRequest = [this](int Ticket, const QString& Address) { Fetch(Ticket, Address); };
}

TViewerFetcher::~TViewerFetcher()
{
    Page_.OnFetchRequest = nullptr;
    DropConnection();
}

void TViewerFetcher::Prepare(const TRemoteFile& File)
{
    Prepared_ = File;
}

void TViewerFetcher::Fetch(int Ticket, const QString& Address)
{
    // A new request first cancels any running one, which also removes that request's partial copy.
    Cancel();
    Ticket_ = Ticket;
    // Each request uses up the prepared file, so a second request without a new Prepare finds no
    // file and fails.
    Current_ = std::move(Prepared_);
    Prepared_.reset();
    // The page passes the address without a password, and Address never includes one, so the two
    // strings are compared exactly as they are.
    if (!Current_ || Current_->Address() != Address.toStdString()) {
        Current_.reset();
        Page_.RemoteFailed(Ticket, QStringLiteral("No connection is known for %1.").arg(Address));
        return;
    }
    std::string reason;
    std::string name = Current_->Name;
    if (name.empty() && !Current_->HttpURL.empty()) {
        // The address's last component, without a query.
        const std::string url = Current_->HttpURL.substr(0, Current_->HttpURL.find_first_of("?#"));
        name = LastPathComponent(url);
        if (name.empty() || url.find("://") + 2 == url.find_last_of('/'))
            name = "index.html";
    }
    // PathFor either gives a place in the private folder for this name or leaves its reason in
    // reason.
    std::optional<std::string> path = ActionDownloadFolder().PathFor(name, &reason);
    if (!path) {
        Current_.reset();
        Page_.RemoteFailed(Ticket, QString::fromStdString(reason.empty() ? "No room for the preview copy." : reason));
        return;
    }
    // The size known in advance is checked before any connection is made; the Progress callback
    // checks again while data arrives.
    if (Current_->Size > MaxBytes) {
        Current_.reset();
        Page_.RemoteFailed(Ticket, QString::fromStdString(TooLarge()));
        return;
    }
    LocalPath_ = *path;
    LastError_.clear();
    Running_ = true;

    TFileFetchConnection::TCallbacks callbacks;
    // Errors are only recorded here; Completed turns the last one into the failure message.
    callbacks.Error = [this](const std::string& Text) { LastError_ = Text; };
    callbacks.Progress = [this](std::int64_t Position) {
        if (Position > MaxBytes)
            Fail(TooLarge());
    };
    callbacks.Completed = [this](bool Success) {
        if (Success)
            Succeed();
        else
            Fail(LastError_.empty() ? "The file could not be fetched." : LastError_);
    };
    callbacks.CantLogIn = [this] { Fail("Could not log in to " + (Current_ ? Current_->Host : std::string()) + "."); };
    // The timer is started before the download begins, so the time limit also covers connecting
    // and logging in.
    Limit_->start(TimeLimitMs);

    if (!Current_->HttpURL.empty()) {
        // callbacks is moved into the connection and is not used here afterwards.
        Connection_.FetchHttp(Current_->HttpURL, LocalPath_, std::move(callbacks));
        return;
    }
    Connection_.FetchFtp(Current_->LoginRecord(), Current_->Passive, Current_->Folder, Current_->Name, LocalPath_,
                         Current_->Size, std::move(callbacks));
}

std::string TViewerFetcher::TooLarge() const
{
    return "The file is too large to preview (more than " + std::to_string(MaxBytes) + " bytes).";
}

void TViewerFetcher::Succeed()
{
    // Progress is only reported now and then: a copy that grew past the cap meanwhile is refused too.
    std::error_code ec;
    // A size that cannot be read is not counted as too large.
    if (const auto size = std::filesystem::file_size(LocalPath_, ec);
        !ec && static_cast<std::int64_t>(size) > MaxBytes) {
        Fail(TooLarge());
        return;
    }
    // The ticket and the path are taken before DropConnection clears the request.
    const int ticket = Ticket_;
    const QString path = QString::fromStdString(LocalPath_);
    DropConnection();
    Running_ = false;
    Page_.RemoteFetched(ticket, path);
    emit finished(true);
}

void TViewerFetcher::Fail(const std::string& Message)
{
    if (!Running_)
        return;
    const int ticket = Ticket_;
    DropConnection();
    std::error_code ec;
    // Errors from the removal are ignored, including the case where no copy was ever made.
    std::filesystem::remove(LocalPath_, ec);
    Running_ = false;
    Page_.RemoteFailed(ticket, QString::fromStdString(Message));
    emit finished(false);
}

void TViewerFetcher::Cancel()
{
    if (!Running_)
        return;
    DropConnection();
    std::error_code ec;
    std::filesystem::remove(LocalPath_, ec);
    Running_ = false;
}

void TViewerFetcher::DropConnection()
{
    // The timer is stopped first, so it cannot fire for a request that has already ended.
    Limit_->stop();
    // The log-in details leave memory with the request.
    Current_.reset();
    Connection_.Drop();
}

} // namespace ui
