#pragma once
// The Viewer page of the transfer manager: a preview of the selected file in a
// QTextBrowser with a loader of our own. Local files are read directly: HTML,
// plain text and pictures are shown, anything else gets a short page saying it
// cannot be previewed. Nothing is fetched from the network by the page itself: a
// remote file is asked for through OnFetchRequest, and whoever fetches it (into
// the private download folder) hands the local copy back with RemoteFetched.
#include "ui/transfer/PreviewRouting.h"

#include <QTextBrowser>

#include <functional>

namespace ui {

class TViewerPage : public QTextBrowser {
    Q_OBJECT
public:
    enum class TShown { Nothing, Html, Text, Image, CannotPreview, Loading, Failed };

    explicit TViewerPage(QWidget* Parent = nullptr);

    // The start page ("welcome.html" in the program's data folder); "" when there is none.
    void SetWelcomePage(const QString& Path);
    QString WelcomePage() const { return WelcomePage_; }
    // The start page's path when that file exists, else "" (what routing takes).
    QString ExistingWelcomePage() const;

    // Shows what a routing decision says: nothing, the start page, a local file,
    // or a host file (fetched through OnFetchRequest).
    void ShowRoute(const TPreviewRoute& Route);

    // Shows the local file at Path the way its kind allows.
    TShown ShowLocalFile(const QString& Path);

    // A remote preview: shows a waiting page, marks the page busy and asks
    // OnFetchRequest for the file. Returns the request's ticket for RemoteFetched.
    // A password in Address is dropped before anything keeps or shows it.
    int BeginRemote(const QString& Address);
    // The fetcher's answer: the local copy of the file of request Ticket. An answer
    // to a stopped or replaced request is ignored.
    void RemoteFetched(int Ticket, const QString& LocalPath);
    void RemoteFailed(int Ticket, const QString& Message);

    // Busy from BeginRemote until its answer or Stop.
    bool Busy() const { return Busy_; }
    // Ends any pending request at once; the page is idle when this returns.
    void Stop();
    // Waits (processing events) until the page is idle or TimeoutMs pass; true when idle.
    bool WaitUntilIdle(int TimeoutMs);

    TShown Shown() const { return Shown_; }
    QString ShownAddress() const { return ShownAddress_; }

    // Asks for a remote file (Address without a password); the answer comes through
    // RemoteFetched or RemoteFailed with Ticket.
    std::function<void(int Ticket, const QString& Address)> OnFetchRequest;
    // The download began / completed (the main window's activity animation follows them).
    std::function<void()> OnDownloadBegin;
    std::function<void()> OnDownloadComplete;

    // At most this much of a text or HTML file is shown.
    static constexpr qint64 MaxTextBytes = 4 * 1024 * 1024;

signals:
    void idle();

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;
    void doSetSource(const QUrl& Name, QTextDocument::ResourceType Type) override;

private:
    void ShowPage(TShown Kind, const QString& Html, const QString& Address);
    void EndBusy();

    QString WelcomePage_;
    TShown Shown_ = TShown::Nothing;
    QString ShownAddress_;
    bool Busy_ = false;
    int Ticket_ = 0;
};

// How a local file is previewed, from its name and first bytes.
TViewerPage::TShown PreviewKindOf(const QString& Path);

} // namespace ui
