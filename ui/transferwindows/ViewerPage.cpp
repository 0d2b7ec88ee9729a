/*
 * Shows local files in a QTextBrowser and handles the page's side of remote previews.
 * PreviewKindOf decides how a file is shown, first by its suffix and then by its content, and
 * ShowLocalFile renders it as HTML, text or a picture. Each remote preview gets a ticket.
 * BeginRemote hands the address out, and RemoteFetched and RemoteFailed accept an answer only
 * while the page is busy and only for the latest ticket. Stop moves the ticket on, so late answers
 * are dropped. loadResource and doSetSource keep every resource and every followed link on local
 * files.
 */
#include "ui/transferwindows/ViewerPage.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringConverter>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

namespace ui {

namespace {

// The decoded picture is stored in the document under this fixed name, and loadResource passes
// that name to the base class.
const QUrl ShownImageUrl(QStringLiteral("ostrand-preview:image"));

bool IsOneOf(const QString& Suffix, std::initializer_list<const char*> Suffixes)
{
    for (const char* s : Suffixes)
        if (Suffix == QLatin1String(s))
            return true;
    return false;
}

QByteArray ReadAtMost(const QString& Path, qint64 Limit, bool* Cut = nullptr)
{
    QFile file(Path);
    // A file that cannot be opened yields empty data, so it is shown as an empty page rather than
    // as an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most Limit bytes are read; Cut reports whether the file had more.
    QByteArray data = file.read(Limit);
    if (Cut)
        *Cut = !file.atEnd();
    return data;
}

QString DecodeHtml(const QByteArray& Data)
{
    // The encoding comes from the HTML's own declaration or byte-order mark; when there is none,
    // UTF-8 is assumed.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForHtml(Data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(Data);
}

QString Message(const QString& Title, const QString& Text)
{
    // Title and text are escaped, so a file name or a server message cannot add markup to the
    // page.
    return QStringLiteral("<html><body><h3>%1</h3><p>%2</p></body></html>")
        .arg(Title.toHtmlEscaped(), Text.toHtmlEscaped());
}

} // namespace

TViewerPage::TShown PreviewKindOf(const QString& Path)
{
    const QFileInfo info(Path);
    if (!info.isFile() || !info.isReadable())
        return TViewerPage::TShown::CannotPreview;
    const QString suffix = info.suffix().toLower();
    // The lower-cased suffix is checked first, so "PAGE.HTM" is shown as HTML whatever its bytes
    // contain.
    if (IsOneOf(suffix, {"html", "htm", "shtml"}))
        return TViewerPage::TShown::Html;
    if (IsOneOf(suffix, {"txt", "text", "css", "js", "asp", "cfm", "asi"}))
        return TViewerPage::TShown::Text;
    // Only files with other suffixes are probed as pictures, and after that by MIME type as plain
    // text; anything else cannot be previewed.
    if (QImageReader(Path).canRead())
        return TViewerPage::TShown::Image;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.inherits(QStringLiteral("text/plain")))
        return TViewerPage::TShown::Text;
    return TViewerPage::TShown::CannotPreview;
}

TViewerPage::TViewerPage(QWidget* Parent) : QTextBrowser(Parent)
{
    setObjectName(QStringLiteral("Viewer"));
    // Links are followed inside the page through doSetSource and are never handed to an outside
    // program.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

void TViewerPage::SetWelcomePage(const QString& Path)
{
    WelcomePage_ = Path;
}

QString TViewerPage::ExistingWelcomePage() const
{
    // A set path whose file is missing counts as no start page.
    return !WelcomePage_.isEmpty() && QFileInfo(WelcomePage_).isFile() ? WelcomePage_ : QString();
}

void TViewerPage::ShowRoute(const TPreviewRoute& Route)
{
    const QString address = QString::fromStdString(Route.Address);
    switch (Route.kind) {
    // Nowhere leaves the page as it is, including a remote fetch that is still running.
    case TPreviewRoute::Kind::Nowhere:
        break;
    case TPreviewRoute::Kind::Welcome:
    case TPreviewRoute::Kind::Local:
        // A local file replaces any pending remote request, and that request's answer is then
        // ignored.
        Stop();
        ShowLocalFile(address);
        break;
    case TPreviewRoute::Kind::Host:
        BeginRemote(address);
        break;
    }
}

void TViewerPage::ShowPage(TShown Kind, const QString& Html, const QString& Address)
{
    // The base URL is cleared so that relative links in the message do not resolve against a file
    // shown earlier.
    document()->setBaseUrl(QUrl());
    setHtml(Html);
    Shown_ = Kind;
    ShownAddress_ = Address;
}

TViewerPage::TShown TViewerPage::ShowLocalFile(const QString& Path)
{
    const QString name = QFileInfo(Path).fileName();
    const TShown kind = PreviewKindOf(Path);
    bool cut = false;
    switch (kind) {
    case TShown::Html: {
        const QByteArray data = ReadAtMost(Path, MaxTextBytes, &cut);
        // Relative pictures and style sheets of the page are read from its folder.
        document()->setBaseUrl(QUrl::fromLocalFile(Path));
        setHtml(DecodeHtml(data));
        break;
    }
    case TShown::Text: {
        const QByteArray data = ReadAtMost(Path, MaxTextBytes, &cut);
        document()->setBaseUrl(QUrl());
        // Text is read as UTF-8 whatever its actual encoding is.
        setPlainText(QString::fromUtf8(data));
        break;
    }
    case TShown::Image: {
        QImageReader reader(Path);
        // Auto-transform applies the picture's orientation tag.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            ShowPage(TShown::CannotPreview,
                     Message(tr("No preview"), tr("\"%1\" cannot be shown: %2").arg(name, reader.errorString())), Path);
            return Shown_;
        }
        document()->setBaseUrl(QUrl());
        // The picture is registered as a document resource, so the one-image HTML below can refer
        // to it through ShownImageUrl.
        document()->addResource(QTextDocument::ImageResource, ShownImageUrl, image);
        setHtml(QStringLiteral("<html><body><img src=\"%1\"></body></html>").arg(ShownImageUrl.toString()));
        break;
    }
    default:
        ShowPage(TShown::CannotPreview,
                 Message(tr("No preview"),
                         tr("\"%1\" cannot be previewed here. Open it with a program of your choice.").arg(name)),
                 Path);
        return Shown_;
    }
    // The note is appended after the kept bytes; with the 4 MB cap it reads "first 4 MB".
    if (cut)
        append(tr("[Only the first %1 MB are shown.]").arg(MaxTextBytes / (1024 * 1024)));
    Shown_ = kind;
    ShownAddress_ = Path;
    return Shown_;
}

int TViewerPage::BeginRemote(const QString& Address)
{
    Stop();
    // The password is stripped before the address is shown, stored in ShownAddress_ or handed to
    // OnFetchRequest.
    const QString shown = QUrl(Address).toString(QUrl::RemovePassword);
    Busy_ = true;
    // Each request gets a new ticket, so any older ticket no longer matches Ticket_.
    const int ticket = ++Ticket_;
    ShowPage(TShown::Loading, Message(tr("Loading"), tr("Fetching %1 ...").arg(shown)), shown);
    if (OnDownloadBegin)
        OnDownloadBegin();
    // With no fetcher, the request fails at once, within this same call, through RemoteFailed with
    // the new ticket.
    if (OnFetchRequest)
        OnFetchRequest(ticket, shown);
    else
        RemoteFailed(ticket, tr("Remote files cannot be previewed here."));
    return ticket;
}

void TViewerPage::RemoteFetched(int Ticket, const QString& LocalPath)
{
    if (!Busy_ || Ticket != Ticket_)
        return;
    // ShowLocalFile sets ShownAddress_ to the local copy's path, so the remote address is saved
    // here and put back afterwards.
    const QString address = ShownAddress_;
    EndBusy();
    ShowLocalFile(LocalPath);
    ShownAddress_ = address;
}

void TViewerPage::RemoteFailed(int Ticket, const QString& MessageText)
{
    if (!Busy_ || Ticket != Ticket_)
        return;
    const QString address = ShownAddress_;
    EndBusy();
    ShowPage(TShown::Failed, Message(tr("No preview"), MessageText), address);
}

void TViewerPage::EndBusy()
{
    Busy_ = false;
    if (OnDownloadComplete)
        OnDownloadComplete();
    emit idle();
}

void TViewerPage::Stop()
{
    // Stopping while idle does nothing and leaves the ticket unchanged.
    if (!Busy_)
        return;
    ++Ticket_; // a late answer to the stopped request is ignored
    EndBusy();
}

bool TViewerPage::WaitUntilIdle(int TimeoutMs)
{
    if (!Busy_)
        return true;
    // A nested event loop lets the fetcher's answers and timers run. It quits on idle or when the
    // timer runs out, whichever comes first.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &TViewerPage::idle, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    loop.exec();
    // Busy_ is read after the loop, so a timeout that leaves the page still busy returns false.
    return !Busy_;
}

QVariant TViewerPage::loadResource(int Type, const QUrl& Name)
{
    // The shown picture comes from the document's resources rather than from a file.
    if (Name == ShownImageUrl)
        return QTextBrowser::loadResource(Type, Name);
    // Only local files, resolved against the shown page; nothing goes to the network.
    const QUrl url = Name.isRelative() ? document()->baseUrl().resolved(Name) : Name;
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile())
        return {};
    // Resources are capped at MaxTextBytes, the same as the page itself. Style sheets and HTML are
    // returned as UTF-8 text, and everything else as raw bytes.
    const QByteArray data = ReadAtMost(path, MaxTextBytes);
    if (Type == QTextDocument::StyleSheetResource || Type == QTextDocument::HtmlResource)
        return QString::fromUtf8(data);
    return data;
}

void TViewerPage::doSetSource(const QUrl& Name, QTextDocument::ResourceType)
{
    // A followed link: a place in the shown page, or another local file.
    if (Name.isRelative() && Name.path().isEmpty() && Name.hasFragment()) {
        scrollToAnchor(Name.fragment());
        return;
    }
    const QUrl url = Name.isRelative() ? document()->baseUrl().resolved(Name) : Name;
    // Links to anything that is not a local file, such as http addresses, are ignored, and the
    // page stays as it is.
    if (url.isLocalFile()) {
        Stop();
        ShowLocalFile(url.toLocalFile());
        if (url.hasFragment())
            scrollToAnchor(url.fragment());
    }
}

} // namespace ui
