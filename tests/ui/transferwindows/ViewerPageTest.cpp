#include "ui/transferwindows/ViewerPage.h"

#include "tests/platform/config/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>

namespace {

using testsupport::TempFolder;
using testsupport::WriteText;
using ui::TViewerPage;
using Shown = TViewerPage::TShown;

// Exposes the loader to the tests.
class Viewer : public TViewerPage {
public:
    using TViewerPage::loadResource;
};

QString Q(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

void WritePng(const std::filesystem::path& path, QColor colour, int size = 40)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(Q(path), "PNG");
}

int CountPixels(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// Saves a picture of the page next to the other test output, to be looked at.
QImage Shot(QWidget& page, const char* name)
{
    const QImage image = page.grab().toImage();
    const QString folder = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/viewer");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

class ViewerPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(480, 320);
        page.show();
    }
    TempFolder folder;
    Viewer page;
};

TEST_F(ViewerPage, ShowsTextHtmlAndPictures)
{
    WriteText(folder / "notes.txt", "first line\n<b>not markup</b>\n");
    page.ShowLocalFile(Q(folder / "notes.txt"));
    EXPECT_EQ(page.Shown(), Shown::Text);
    EXPECT_TRUE(page.toPlainText().contains("<b>not markup</b>"));
    Shot(page, "text");

    WritePng(folder / "red.png", QColor(255, 0, 0));
    WriteText(folder / "page.html",
              "<html><body><h1>Hello</h1><p>A <b>bold</b> word.</p><img src=\"red.png\"></body></html>");
    page.ShowLocalFile(Q(folder / "page.html"));
    EXPECT_EQ(page.Shown(), Shown::Html);
    EXPECT_TRUE(page.toPlainText().contains("Hello"));
    EXPECT_FALSE(page.toPlainText().contains("<b>"));
    // The relative picture was read from the page's folder.
    EXPECT_GT(CountPixels(Shot(page, "html"), QColor(255, 0, 0)), 1000);

    WritePng(folder / "blue.png", QColor(0, 0, 255), 60);
    page.ShowLocalFile(Q(folder / "blue.png"));
    EXPECT_EQ(page.Shown(), Shown::Image);
    EXPECT_GT(CountPixels(Shot(page, "image"), QColor(0, 0, 255)), 3000);

    // A text file without an extension is shown as text.
    WriteText(folder / "README", "read me\n");
    EXPECT_EQ(page.ShowLocalFile(Q(folder / "README")), Shown::Text);
}

TEST_F(ViewerPage, OtherKindsGetTheCannotPreviewPage)
{
    WriteText(folder / "archive.zip", std::string("PK\x03\x04\0\0\0\0", 8));
    WriteText(folder / "clip.avi", std::string("RIFF\0\0\0\0AVI LIST", 16));
    WriteText(folder / "blob", std::string("\0\x01\x02\x03\xff\xfe", 6));
    for (const char* name : {"archive.zip", "clip.avi", "blob", "missing.txt"}) {
        EXPECT_EQ(page.ShowLocalFile(Q(folder / name)), Shown::CannotPreview) << name;
        EXPECT_TRUE(page.toPlainText().contains("cannot be previewed")) << name;
    }
    Shot(page, "cannot-preview");
    // A broken picture is not shown as one.
    WriteText(folder / "broken.png", "\x89PNG\r\n\x1a\nbroken");
    EXPECT_EQ(page.ShowLocalFile(Q(folder / "broken.png")), Shown::CannotPreview);
}

TEST_F(ViewerPage, StartsWithTheWelcomePage)
{
    page.SetWelcomePage(QStringLiteral(OSTRAND_SOURCE_DIR "/assets/welcome.html"));
    ASSERT_FALSE(page.ExistingWelcomePage().isEmpty());
    page.ShowRoute(ui::RoutePreview({}, page.ExistingWelcomePage().toStdString()));
    EXPECT_EQ(page.Shown(), Shown::Html);
    EXPECT_TRUE(page.toPlainText().contains("Viewer"));
    Shot(page, "welcome");

    // Without a start page the route goes nowhere and the page keeps what it shows.
    page.SetWelcomePage(Q(folder / "welcome.html"));
    EXPECT_TRUE(page.ExistingWelcomePage().isEmpty());
    const ui::TPreviewRoute route = ui::RoutePreview({}, page.ExistingWelcomePage().toStdString());
    EXPECT_EQ(route.kind, ui::TPreviewRoute::Kind::Nowhere);
    page.ShowRoute(route);
    EXPECT_TRUE(page.toPlainText().contains("Viewer"));
}

TEST_F(ViewerPage, ReadsNothingButLocalFiles)
{
    WriteText(folder / "style.css", "p { color: red; }");
    EXPECT_FALSE(
        page.loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(Q(folder / "style.css"))).isNull());
    for (const char* remote : {"http://127.0.0.1:9/x.png", "ftp://127.0.0.1/x.css", "https://example.invalid/a.png"})
        EXPECT_TRUE(page.loadResource(QTextDocument::ImageResource, QUrl(remote)).isNull()) << remote;
}

TEST_F(ViewerPage, FollowsLinksToLocalFilesOnly)
{
    WriteText(folder / "other.txt", "the other file");
    WriteText(folder / "index.html", "<a href=\"other.txt\">other</a> <a href=\"http://127.0.0.1:9/\">away</a>");
    page.ShowLocalFile(Q(folder / "index.html"));
    page.setSource(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_EQ(page.Shown(), Shown::Html); // stays
    page.setSource(QUrl(QStringLiteral("other.txt")));
    EXPECT_EQ(page.Shown(), Shown::Text);
    EXPECT_TRUE(page.toPlainText().contains("the other file"));
}

TEST_F(ViewerPage, RemoteFilesComeThroughTheFetchHook)
{
    std::vector<QString> requests;
    int begun = 0, completed = 0;
    int ticket = 0;
    page.OnFetchRequest = [&](int t, const QString& address) {
        ticket = t;
        requests.push_back(address);
    };
    page.OnDownloadBegin = [&] { ++begun; };
    page.OnDownloadComplete = [&] { ++completed; };

    const int first = page.BeginRemote(QStringLiteral("ftp://user:secret@127.0.0.1:2121/pub/a.txt"));
    EXPECT_EQ(first, ticket);
    EXPECT_TRUE(page.Busy());
    EXPECT_EQ(page.Shown(), Shown::Loading);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].contains("secret")); // the password is never kept or shown
    EXPECT_FALSE(page.toPlainText().contains("secret"));
    EXPECT_FALSE(page.ShownAddress().contains("secret"));

    // No answer: the wait ends after its time.
    EXPECT_FALSE(page.WaitUntilIdle(50));
    EXPECT_TRUE(page.Busy());

    // The fetched copy arrives while the page waits.
    WriteText(folder / "a.txt", "fetched text");
    QTimer::singleShot(0, &page, [&] { page.RemoteFetched(first, Q(folder / "a.txt")); });
    EXPECT_TRUE(page.WaitUntilIdle(5000));
    EXPECT_EQ(page.Shown(), Shown::Text);
    EXPECT_TRUE(page.toPlainText().contains("fetched text"));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(completed, 1);

    // Stop ends the wait at once; a late answer is ignored.
    const int second = page.BeginRemote(QStringLiteral("ftp://127.0.0.1/pub/b.html"));
    page.Stop();
    EXPECT_FALSE(page.Busy());
    EXPECT_TRUE(page.WaitUntilIdle(0));
    page.RemoteFetched(second, Q(folder / "a.txt"));
    EXPECT_EQ(page.Shown(), Shown::Loading);
    EXPECT_EQ(completed, 2);

    // A new request replaces an older one; the older answer is ignored.
    const int third = page.BeginRemote(QStringLiteral("ftp://127.0.0.1/pub/c.txt"));
    const int fourth = page.BeginRemote(QStringLiteral("ftp://127.0.0.1/pub/d.txt"));
    page.RemoteFetched(third, Q(folder / "a.txt"));
    EXPECT_TRUE(page.Busy());
    page.RemoteFailed(fourth, QStringLiteral("550 No such file."));
    EXPECT_FALSE(page.Busy());
    EXPECT_EQ(page.Shown(), Shown::Failed);
    EXPECT_TRUE(page.toPlainText().contains("550 No such file."));
}

TEST_F(ViewerPage, WithoutAFetcherARemoteFileFailsAtOnce)
{
    page.BeginRemote(QStringLiteral("ftp://127.0.0.1/pub/a.txt"));
    EXPECT_FALSE(page.Busy());
    EXPECT_EQ(page.Shown(), Shown::Failed);
}

} // namespace
