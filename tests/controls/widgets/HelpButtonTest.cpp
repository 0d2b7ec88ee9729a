// THelpButton and the help books: where the button goes, clicks, context-help
// mode, and the topics and pages of the project's help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include "controls/widgets/ExplorerButton.h"
#include "controls/widgets/HelpButton.h"
#include "controls/widgets/HelpButtonGeometry.h"
#include "controls/widgets/HelpSystem.h"

using namespace controls;

namespace {

// Test assets live under the source tree; the trailing slash lets every file name below be
// appended directly.
const QString ProgramDir = QStringLiteral(OSTRAND_SOURCE_DIR "/assets/");

// Records what the help system would show.
struct HelpRecorder {
    // Each popup keeps the help file in force at the moment it was shown, so tests can tell which
    // book was active during the call.
    std::vector<std::pair<QString, QString>> popups; // text, help file in force
    std::vector<QUrl> opened;
    // The real hooks are saved here and restored in the destructor, so every test that makes a
    // recorder leaves the global hooks as it found them.
    decltype(THelpSystem::ShowPopupText) savedPopup = THelpSystem::ShowPopupText;
    decltype(THelpSystem::OpenUrl) savedOpen = THelpSystem::OpenUrl;
    HelpRecorder()
    {
        // The lambdas capture this, so the recorder must outlive any help shown while it is
        // installed.
        THelpSystem::ShowPopupText = [this](const QString& text, QPoint) {
            popups.emplace_back(text, THelpSystem::HelpFile());
        };
        THelpSystem::OpenUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
    }
    ~HelpRecorder()
    {
        THelpSystem::ShowPopupText = savedPopup;
        THelpSystem::OpenUrl = savedOpen;
    }
};

// A form with a button that has help context 45, a plain widget with no context, and a help button
// carrying its own help file.
struct Form {
    QWidget form;
    THelpButton* help;
    TExplorerButton* connect;
    QWidget* plain;
    Form()
    {
        form.resize(300, 120);
        connect = new TExplorerButton(&form);
        connect->setGeometry(10, 40, 25, 25);
        connect->SetHelpContext(45);
        plain = new QWidget(&form);
        plain->setGeometry(60, 40, 40, 25);
        help = new THelpButton(&form);
        help->SetHelpFile(ProgramDir + QStringLiteral("Viri95.hlp"));
        // Showing the form and draining events lets geometry and layout settle before any click.
        form.show();
        QCoreApplication::processEvents();
    }
    // Clicks at (5, 5) in the target's own coordinates, inside every control the form makes.
    void clickAt(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
};

} // namespace

TEST(HelpButton, Placement)
{
    // 300 − 24 − 2 = 274, so the button's right() is 274 + 24 − 1 = 297, that is, width − 3. The
    // live form below checks the same before and after a resize.
    EXPECT_EQ(HelpButtonRect(QSize(300, 200), QSize(24, 22), true, false), QRect(274, 2, 24, 22));
    EXPECT_EQ(HelpButtonRect(QSize(300, 200), QSize(24, 22), false, false), QRect()); // no title bar, no button
    EXPECT_EQ(HelpButtonRect(QSize(300, 200), QSize(24, 22), true, true), QRect(0, 0, 24, 22));

    Form f;
    const QRect r = f.help->Button()->geometry();
    EXPECT_EQ(r.right(), f.form.width() - 3);
    EXPECT_EQ(r.top(), 2);
    f.form.resize(400, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.help->Button()->geometry().right(), 400 - 3);

    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&File"));
    // On a main window with a menu bar, the button becomes the menu bar's top-right corner widget
    // instead of a child placed by rectangle.
    THelpButton mainHelp(&main);
    EXPECT_EQ(main.menuBar()->cornerWidget(Qt::TopRightCorner), mainHelp.Button());

    // A frameless window has no title bar, matching the empty rectangle above, so the button stays
    // hidden.
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    THelpButton none(&frameless);
    frameless.show();
    EXPECT_FALSE(none.Button()->isVisible());
}

// An OnClick handler takes the click in place of help mode. While disabled, even a direct Click()
// does nothing.
TEST(HelpButton, ClickWithHandlerNeverEntersHelpMode)
{
    Form f;
    int clicks = 0;
    f.help->OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(f.help->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.help->HelpMode());
    f.help->SetEnabled(false);
    f.help->Click();
    EXPECT_EQ(clicks, 1);
}

TEST(HelpButton, ContextHelpMode)
{
    HelpRecorder rec;
    // The global help file differs from the button's own, so the popup check below can tell which
    // one was in force.
    THelpSystem::SetHelpFile(ProgramDir + QStringLiteral("Wendrow.hlp"));
    Form f;
    f.help->SetHint(QStringLiteral("Help"));
    EXPECT_EQ(f.help->Button()->toolTip(), QStringLiteral("Help"));

    // Without a handler, a click enters help mode: the What's This cursor is overridden and the
    // button is held down until the mode ends.
    QTest::mouseClick(f.help->Button(), Qt::LeftButton);
    ASSERT_TRUE(f.help->HelpMode());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    EXPECT_TRUE(f.help->Button()->isDown());

    f.clickAt(f.plain); // no topic: the mode ends and nothing shows
    EXPECT_FALSE(f.help->HelpMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(rec.popups.empty());

    int connectClicks = 0;
    f.connect->OnClick = [&](QObject*) { ++connectClicks; };
    // Disabled controls must still answer the help click, which only works if the pick does not go
    // through the control's own mouse handling.
    f.connect->setEnabled(false); // disabled controls have help too
    f.help->Click();
    f.clickAt(f.connect);
    ASSERT_EQ(rec.popups.size(), 1u);
    EXPECT_TRUE(rec.popups[0].first.startsWith(QStringLiteral("The e-mail address")));
    // While the popup shows, the button's own file is in force; afterwards the global file is
    // restored.
    EXPECT_EQ(rec.popups[0].second, ProgramDir + QStringLiteral("Viri95.hlp"));     // the button's own file
    EXPECT_EQ(THelpSystem::HelpFile(), ProgramDir + QStringLiteral("Wendrow.hlp")); // put back
    f.connect->setEnabled(true);
    EXPECT_EQ(connectClicks, 0); // the click was for the help

    // A topic the book lacks shows nothing and still puts the help file back.
    f.connect->SetHelpContext(99999);
    f.help->Click();
    f.clickAt(f.connect);
    EXPECT_EQ(rec.popups.size(), 1u);
    EXPECT_EQ(THelpSystem::HelpFile(), ProgramDir + QStringLiteral("Wendrow.hlp"));

    // Esc leaves the mode as well.
    f.help->Click();
    QTest::keyClick(&f.form, Qt::Key_Escape);
    EXPECT_FALSE(f.help->HelpMode());

    // SetVisible is passed straight through to the button widget.
    f.help->SetVisible(false);
    EXPECT_FALSE(f.help->Button()->isVisible());
    f.help->SetVisible(true);
    EXPECT_TRUE(f.help->Button()->isVisible());
}

TEST(HelpButton, TheHelpClicksReleaseNeverReachesTheClickedControl)
{
    // A control that acts on releases (as lists do) must see neither half of
    // the click that asked for its help, and later clicks reach it whole.
    struct ReleaseCounter : QWidget {
        using QWidget::QWidget;
        int releases = 0;
        void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    };
    HelpRecorder rec;
    Form f;
    auto* list = new ReleaseCounter(&f.form);
    list->setGeometry(110, 40, 40, 25);
    // The context is read from the dynamic "HelpContext" property, so any widget can carry one.
    list->setProperty("HelpContext", 45);
    list->show();

    f.help->Click();
    f.clickAt(list);
    EXPECT_FALSE(f.help->HelpMode());
    EXPECT_EQ(rec.popups.size(), 1u);
    // Both the press and the release of the help click are kept from the control; the following
    // click reaches it normally.
    EXPECT_EQ(list->releases, 0);

    f.clickAt(list);
    EXPECT_EQ(list->releases, 1);
}

TEST(HelpSystem, TopicsAndPages)
{
    HelpRecorder rec;
    THelpSystem::SetHelpFile(ProgramDir + QStringLiteral("Wendrow.hlp"));
    // A book's folder is help/<name> beside its .hlp file.
    EXPECT_EQ(THelpSystem::BookFolder(THelpSystem::HelpFile()), ProgramDir + QStringLiteral("help/Wendrow"));
    // Topic 8 is opened as a URL through the hook, with the page file and the anchor as the
    // fragment.
    ASSERT_TRUE(THelpSystem::ShowTopic(8));
    ASSERT_EQ(rec.opened.size(), 1u);
    EXPECT_EQ(rec.opened[0].fileName(), QStringLiteral("connect.html"));
    EXPECT_EQ(rec.opened[0].fragment(), QStringLiteral("url"));
    EXPECT_FALSE(THelpSystem::ShowTopic(12345));
    EXPECT_TRUE(THelpSystem::ShowContents());
    EXPECT_EQ(rec.opened.back().fileName(), QStringLiteral("index.html"));
    // When the help file is missing, the contents and the context popup both report failure.
    THelpSystem::SetHelpFile(ProgramDir + QStringLiteral("Missing.hlp"));
    EXPECT_FALSE(THelpSystem::ShowContents());
    EXPECT_FALSE(THelpSystem::ContextPopup(45, QPoint()));
}

// Checks each book's topics.txt: lines that are empty or start with # are skipped. Every other
// line must have three tab-separated fields. The second is a page with an optional #anchor, and
// the third must not be empty.
TEST(HelpSystem, EveryTopicPointsIntoAPageThatExists)
{
    for (const QString& book : {QStringLiteral("Viri95"), QStringLiteral("Wendrow")}) {
        const QString folder = ProgramDir + QStringLiteral("help/") + book;
        QFile topics(folder + QStringLiteral("/topics.txt"));
        ASSERT_TRUE(topics.open(QIODevice::ReadOnly | QIODevice::Text)) << book.toStdString();
        int count = 0;
        QTextStream in(&topics);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(u'#') || line.isEmpty())
                continue;
            const QStringList fields = line.split(u'\t');
            ASSERT_EQ(fields.size(), 3) << line.toStdString();
            // The page is the text before the first #, and the anchor is everything after it.
            const QString page = fields[1].section(u'#', 0, 0), anchor = fields[1].section(u'#', 1);
            QFile html(folder + u'/' + page);
            ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << fields[1].toStdString();
            if (!anchor.isEmpty()) {
                // An anchor counts only when the page contains it as id="anchor".
                EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                    << fields[1].toStdString();
            }
            EXPECT_FALSE(fields[2].isEmpty());
            ++count;
        }
        // Guards against a topics file that is only comments.
        EXPECT_GT(count, 0);
    }
}

TEST(HelpButton, GoesWithItsForm)
{
    // Owned by the form, as the windows create it: the form's destruction takes both.
    auto* main = new QMainWindow;
    main->menuBar()->addMenu(QStringLiteral("&File"));
    auto* help = new THelpButton(main);
    // The form is deleted while help mode is active, so the mode's override cursor must be undone
    // by the destruction itself.
    help->Click(); // even in help mode
    ASSERT_TRUE(help->HelpMode());
    delete main;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    auto* form = new QWidget;
    // Has no expectation: the test passes if the form and its parented help button are destroyed
    // without failing.
    new THelpButton(form);
    form->show();
    delete form;
}
