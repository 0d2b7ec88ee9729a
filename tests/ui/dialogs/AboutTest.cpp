/*
 * Drives the about box against throwaway program folders built by AboutFolder, each holding the
 * logo, chosen banners and a link file. showBox fixes the clock second, so the banner the box
 * picks is known in advance. The tests then check the texts, the pictures, the chosen banner, what
 * a click on the banner or the maker label opens, and which keys close the box. OpenedUrls stands
 * in for the program's URL opener while it lives, so the tests read back each address the box
 * asked to open.
 */
#include "ui/dialogs/About.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/gif/GIFImage.h"
#include "controls/widgets/HelpSystem.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "ui/services/UrlOpener.h"

namespace {

const QString AssetFolder = QStringLiteral(OSTRAND_SOURCE_DIR "/assets/about");

// A program folder with the logo, the banners numbered as asked and a link file.
class AboutFolder {
public:
    // Banner numbers get copies of the asset pictures adv1, adv2 and adv3 in turn, so {1, 3} makes
    // adv1.gif from adv1 and adv3.gif from adv2. A number left out has no file. The link file gets
    // one line per address and is written even when the list is empty. The local QFile closes when
    // the constructor returns.
    AboutFolder(std::initializer_list<int> banners, const QStringList& links)
    {
        QDir().mkpath(dir.filePath("adv"));
        QFile::copy(AssetFolder + "/drovane.grf", dir.filePath("drovane.grf"));
        int source = 1;
        for (int n : banners) {
            QFile::copy(AssetFolder + QString("/adv/adv%1.gif").arg(source),
                        dir.filePath(QString("adv/adv%1.gif").arg(n)));
            // Cycles 1, 2, 3, 1: for example 3 % 3 + 1 gives 1.
            source = source % 3 + 1;
        }
        QFile file(dir.filePath("adv/adv.txt"));
        file.open(QIODevice::WriteOnly);
        file.write(links.join("\n").toUtf8());
    }
    QString Path() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

// Records what the box would open.
class OpenedUrls {
public:
    // Keeps the opener it replaces and puts it back in the destructor. Declare it before the box
    // so it outlives any click.
    OpenedUrls()
    {
        previous = ui::SetUrlOpener([this](const QUrl& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedUrls() { ui::SetUrlOpener(std::move(previous)); }
    std::vector<QUrl> urls;

private:
    ui::TUrlOpener previous;
};

// The fixed second makes the banner choice the same on every run. It uses EXPECT rather than
// ASSERT because gtest's ASSERT macros work only in functions returning void.
std::unique_ptr<ui::TfrmAbout> showBox(const QString& folder, int second)
{
    auto box = std::make_unique<ui::TfrmAbout>(nullptr, folder);
    box->CurrentSecond = [second] { return second; };
    box->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    return box;
}

void clickBanner(ui::TfrmAbout& box)
{
    auto* banner = box.findChild<TGIFImage*>("imgSplash");
    ASSERT_NE(banner, nullptr);
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(200, 25));
}

TEST(AboutBox, TextsLogoAndHelpFile)
{
    AboutFolder folder({1, 2, 3}, {});
    auto box = showBox(folder.Path(), 7);
    EXPECT_EQ(box->windowTitle(), "About Wendrow");
    EXPECT_EQ(box->size(), QSize(491, 322));
    EXPECT_EQ(box->findChild<QLabel*>("LblName")->text(), "Wendrow for Linux");
    EXPECT_TRUE(box->findChild<QLabel*>("Lblversion")->text().startsWith("Version 1.24a - "));
    EXPECT_EQ(box->findChild<QLabel*>("LblCommandite")->text(), "Visit our sponsor:");
    EXPECT_EQ(box->findChild<QPushButton*>("BtnOk")->text(), "OK");
    EXPECT_FALSE(box->findChild<TGIFImage*>("FTPlogo")->Empty());
    EXPECT_EQ(controls::THelpSystem::HelpFile(), folder.Path() + "/Viri95.hlp");
}

TEST(AboutBox, ShippedFilesNextToTheProgram)
{
    // The build puts the logo, the banners and the link file next to the program.
    ui::TfrmAbout box; // the program's own folder
    // With the three shipped banners, second 4 gives banner 2.
    box.CurrentSecond = [] { return 4; };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.BannerNumber(), 2); // three banners ship
    EXPECT_FALSE(box.findChild<TGIFImage*>("imgSplash")->Empty());
    EXPECT_FALSE(box.findChild<TGIFImage*>("FTPlogo")->Empty());
    ASSERT_EQ(box.Links().size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(ui::BannerLink(box.Links(), n).has_value()) << n;
}

TEST(AboutBox, BannerPickedByTheSecond)
{
    struct Case {
        std::initializer_list<int> banners;
        int second;
        int number;
        bool shows;
    };
    // The expected numbers fit second % 3 + 1 for these folders: 7 gives 2, 9 gives 1, 4 gives 2
    // and 5 gives 3. A picked number with no file leaves imgSplash empty, as with {1, 3} at second
    // 4.
    const Case cases[] = {
        {{1, 2, 3}, 7, 2, true}, {{1, 2, 3}, 9, 1, true}, {{0}, 7, 1, false}, // only adv0: banner 1, which is missing
        {{}, 7, 1, false},       {{1, 3}, 4, 2, false},                       // n = 3; adv2 is missing
        {{1, 3}, 5, 3, true},
    };
    for (const Case& c : cases) {
        AboutFolder folder(c.banners, {});
        auto box = showBox(folder.Path(), c.second);
        EXPECT_EQ(box->BannerNumber(), c.number) << c.second;
        auto* banner = box->findChild<TGIFImage*>("imgSplash");
        EXPECT_EQ(!banner->Empty(), c.shows) << c.second;
        if (c.shows) {
            EXPECT_FALSE(banner->Loop()); // played once
        }
    }
}

TEST(AboutBox, DamagedPicturesLeaveTheirPlaceEmpty)
{
    AboutFolder folder({}, {});
    // Overwrites the copied logo and adds a banner 1 whose bytes start like a GIF but hold no
    // image. Second 0 picks banner 1, both pictures fail to load, and the box must still be shown.
    for (const char* name : {"drovane.grf", "adv/adv1.gif"}) {
        QFile file(folder.Path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a\x10\x00\x10\x00 this is not a picture");
    }
    auto box = showBox(folder.Path(), 0);
    EXPECT_EQ(box->BannerNumber(), 1);
    EXPECT_TRUE(box->findChild<TGIFImage*>("imgSplash")->Empty());
    EXPECT_TRUE(box->findChild<TGIFImage*>("FTPlogo")->Empty());
    EXPECT_TRUE(box->isVisible());
}

TEST(AboutBox, BannerClickOpensItsWebLinkAndCloses)
{
    AboutFolder folder({1, 2, 3}, {"https://one.example/", "https://two.example/a?b=1", "https://three.example/"});
    OpenedUrls opened;
    auto box = showBox(folder.Path(), 7); // banner 2
    QSignalSpy finished(box.get(), &QDialog::finished);
    // Second 7 picked banner 2, so the click opens the link file's second line, query and all, and
    // finishes the dialog.
    clickBanner(*box);
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl("https://two.example/a?b=1"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(box->isVisible());
}

TEST(AboutBox, BannerClickWithoutAWebLinkDoesNothing)
{
    // A banner-2 click must follow none of these: the first file has no second line, and in the
    // others the second line is a local file, a bare path or a script address. Each pass builds a
    // new folder, recorder and box.
    const QStringList linkFiles[] = {
        {"https://one.example/"},                       // fewer lines than the banner's number
        {"https://one.example/", "file:///etc/passwd"}, // not a web address
        {"https://one.example/", "/usr/bin/xterm"},
        {"https://one.example/", "javascript:alert(1)"},
    };
    for (const QStringList& links : linkFiles) {
        AboutFolder folder({1, 2, 3}, links);
        OpenedUrls opened;
        auto box = showBox(folder.Path(), 7); // banner 2
        QSignalSpy finished(box.get(), &QDialog::finished);
        clickBanner(*box);
        EXPECT_TRUE(opened.urls.empty()) << links.join(",").toStdString();
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(box->isVisible());
    }
}

TEST(AboutBox, MakerLinkOpensTheMakersPage)
{
    AboutFolder folder({}, {});
    OpenedUrls opened;
    auto box = showBox(folder.Path(), 0);
    QSignalSpy finished(box.get(), &QDialog::finished);
    QTest::mouseClick(box->findChild<QLabel*>("LblTeluran"), Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], ui::TAboutTexts::MakerPage);
    EXPECT_EQ(finished.count(), 1);
}

TEST(AboutBox, EnterAndEscapeCloseOtherKeysDoNothing)
{
    AboutFolder folder({}, {});
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Return, keypad Enter and Escape close the box through OK's click. Alt+F4, Space, A and Tab
    // neither close it nor click OK.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true}, {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_F4, Qt::AltModifier, false},
        {Qt::Key_Space, Qt::NoModifier, false}, {Qt::Key_A, Qt::NoModifier, false},
        {Qt::Key_Tab, Qt::NoModifier, false},
    };
    // Keys reach the focused OK button first, or the box itself.
    for (bool toButton : {true, false})
        for (const Case& c : cases) {
            // Each key gets a fresh box because a closing key hides the one before. OK must hold
            // focus, so keys sent to the box reach it.
            auto box = showBox(folder.Path(), 0);
            auto* ok = box->findChild<QPushButton*>("BtnOk");
            EXPECT_EQ(box->focusWidget(), ok);
            QSignalSpy finished(box.get(), &QDialog::finished);
            QSignalSpy clicked(ok, &QPushButton::clicked);
            QTest::keyClick(toButton ? static_cast<QWidget*>(ok) : box.get(), c.key, c.modifiers);
            EXPECT_EQ(finished.count(), c.closes ? 1 : 0) << c.key << " to button " << toButton;
            EXPECT_EQ(clicked.count(), c.closes ? 1 : 0) << c.key; // closing is OK's click
            EXPECT_EQ(box->isVisible(), !c.closes) << c.key;
        }
}

TEST(AboutBox, EveryControlHasItsOwnAccessibleName)
{
    AboutFolder folder({1}, {"https://example.org/one"});
    auto box = showBox(folder.Path(), 0);
    EXPECT_EQ(UnclearAccessibleNames(*box).join(u'\n').toStdString(), "");
}

TEST(AboutBox, Screenshot)
{
    AboutFolder folder({1, 2, 3}, {});
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    // Under the pattern above, seconds 0, 1 and 2 show banners 1, 2 and 3, giving one shot each.
    for (int second : {0, 1, 2}) {
        auto box = showBox(folder.Path(), second);
        // The banner's last frame: the animation is played to its end.
        auto* banner = box->findChild<TGIFImage*>("imgSplash");
        // Stopping the animation on its end frame keeps the grab independent of timing.
        banner->SetAnimate(false);
        banner->SetCurrentFrame(banner->FrameCount());
        EXPECT_TRUE(box->grab().save(dir + QString("/about-box-%1.png").arg(second + 1)));
    }
}

} // namespace
