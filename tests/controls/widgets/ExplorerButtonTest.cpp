// TExplorerButton: margins, latching groups, clicks, the split style's menu
// part, the hint of icon-only buttons, and the pixels of its looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "controls/widgets/ExplorerButton.h"
#include "controls/widgets/ImageListEx.h"

using namespace controls;

namespace {

QPixmap solid(int w, int h, QColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

struct Toolbar {
    QWidget bar;
    Toolbar() { bar.resize(200, 40); }
    TExplorerButton* add(int x, int group = 0)
    {
        auto* b = new TExplorerButton(&bar);
        b->move(x, 5);
        b->SetGroupIndex(group);
        return b;
    }
    void show()
    {
        bar.show();
        QCoreApplication::processEvents();
    }
};

// A click as a user makes it: the pointer arrives first.
void click(TExplorerButton* b, QPoint at = QPoint(12, 12))
{
    QTest::mouseMove(b, at);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

TEST(ExplorerButton, DefaultsAndMargin)
{
    TExplorerButton b;
    EXPECT_EQ(b.size(), QSize(25, 25));
    EXPECT_EQ(b.Margin(), -1);
    EXPECT_EQ(b.Spacing(), 4);
    EXPECT_EQ(b.Options(), boPopupMark | boShowBevel | boShowDownPattern | boSeparatorMark);
    EXPECT_TRUE(b.ShowHint());
    b.grab(); // the first paint computes and keeps the margin
    EXPECT_EQ(b.Margin(), 11);
    b.SetMargin(-2);
    EXPECT_EQ(b.Margin(), 11);
    b.SetMargin(-1);
    EXPECT_EQ(b.Margin(), -1);
}

TEST(ExplorerButton, IconOnlyTakesTheCaptionAsHint)
{
    TExplorerButton b;
    b.SetCaption(QStringLiteral("&Connect"));
    b.SetShowHint(false);
    b.SetOptions(boIconOnly | boShowBevel);
    EXPECT_EQ(b.Hint(), QStringLiteral("Connect"));
    EXPECT_TRUE(b.ShowHint());
    b.SetHint(QStringLiteral("Mine"));
    b.SetOptions(boIconOnly);
    EXPECT_EQ(b.Hint(), QStringLiteral("Mine"));
}

TEST(ExplorerButton, LatchingGroups)
{
    Toolbar t;
    TExplorerButton* lone = t.add(0, 0);
    lone->SetDown(true);
    EXPECT_FALSE(lone->Down());

    TExplorerButton* a = t.add(30, 1);
    TExplorerButton* b = t.add(60, 1);
    TExplorerButton* other = t.add(90, 2);
    other->SetDown(true);
    int clicksA = 0, clicksB = 0;
    a->OnClick = [&](QObject*) { ++clicksA; };
    b->OnClick = [&](QObject*) { ++clicksB; };
    t.show();

    click(a);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicksA, 1);
    click(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(other->Down()); // another group is left alone
    EXPECT_EQ(clicksB, 1);
    click(b); // the down one again: nothing
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicksB, 1);
    b->SetDown(false);
    EXPECT_TRUE(b->Down());

    a->SetAllowAllUp(true); // copied to the group
    EXPECT_TRUE(b->AllowAllUp());
    click(b);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicksB, 2);
    EXPECT_EQ(b->State(), bstUp);
}

TEST(ExplorerButton, ClicksAndTheFirstPressOnlyHighlights)
{
    Toolbar t;
    TExplorerButton* b = t.add(10);
    int clicks = 0, downs = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    b->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
    t.show();

    // A press without the enter notice before it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &press);
    EXPECT_TRUE(b->MouseInControl());
    EXPECT_EQ(b->State(), bstUp);
    QCoreApplication::sendEvent(b, &release);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs, 1);

    click(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), bstUp);

    // Pressed, dragged off and released outside: no click.
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    EXPECT_EQ(b->State(), bstPressed);
    QTest::mouseMove(b, QPoint(60, 12));
    EXPECT_EQ(b->State(), bstUp);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
    EXPECT_EQ(clicks, 1);

    b->setEnabled(false);
    click(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ((b->grab(), b->State()), bstDisabled);
}

TEST(ExplorerButton, SplitStyleMenuPart)
{
    Toolbar t;
    TExplorerButton* b = t.add(10);
    b->resize(36, 25);
    b->SetStyle(bsSplitMenu);
    QMenu menu;
    menu.addAction(QStringLiteral("Large Icons"));
    b->SetDropDownMenu(&menu);
    int clicks = 0, shown = 0;
    TButtonState stateWhileOpen = bstUp;
    QPoint openedAt;
    b->OnClick = [&](QObject*) { ++clicks; };
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        stateWhileOpen = b->State();
        QTimer::singleShot(0, &menu, [&] {
            openedAt = menu.pos();
            menu.close();
        });
    });
    t.show();

    click(b, QPoint(30, 12)); // the arrow part
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(stateWhileOpen, bstUp); // the left part is not drawn pressed
    EXPECT_EQ(openedAt, b->mapToGlobal(QPoint(-1, b->height())));
    EXPECT_EQ(clicks, 0);

    click(b, QPoint(8, 12)); // the left part
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(clicks, 1);

    // Without the split style the whole button opens the menu and does not click.
    b->SetStyle(bsNormal);
    click(b, QPoint(8, 12));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), bstUp);
}

TEST(ExplorerButton, LooksPixelByPixel)
{
    TCustomImageList normal(16, 16), hot(16, 16), disabled(16, 16);
    normal.Add(solid(16, 16, Qt::blue));
    hot.Add(solid(16, 16, Qt::red));
    disabled.Add(solid(16, 16, Qt::gray));
    Toolbar t;
    TExplorerButton* b = t.add(10, 1);
    b->SetImages(&normal);
    b->SetHotImages(&hot);
    b->SetDisabledImages(&disabled);
    b->SetOptions(boShowBevel | boShowDownPattern | boPopupMark);
    QMenu menu;
    b->SetDropDownMenu(&menu);
    const QPalette pal = b->palette();

    // Up, not hot: no bevel, the normal image with room for the mark, then the arrow.
    QImage up = b->grab().toImage();
    EXPECT_EQ(up.pixel(0, 0), pal.color(QPalette::Window).rgb());
    EXPECT_EQ(up.pixel(1 + 8, 4 + 8), QColor(Qt::blue).rgb());
    for (QPoint px : PopupArrowPixels(QPoint(18, 12)))
        EXPECT_EQ(up.pixel(px), pal.color(QPalette::ButtonText).rgb()) << px.x() << "," << px.y();
    EXPECT_NE(up.pixel(18, 13 + 3), pal.color(QPalette::ButtonText).rgb());

    // Latched and not hot: sunken edge, checker, the hot image one pixel down-right.
    b->SetDown(true);
    QImage latched = b->grab().toImage();
    EXPECT_EQ(latched.pixel(0, 0), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(latched.pixel(24, 24), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(latched.pixel(1, 1), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(latched.pixel(2, 1), pal.color(QPalette::Button).rgb());
    EXPECT_EQ(latched.pixel(2 + 8, 5 + 8), QColor(Qt::red).rgb());

    b->setEnabled(false);
    QImage off = b->grab().toImage();
    EXPECT_EQ(off.pixel(1 + 8, 4 + 8), QColor(Qt::gray).rgb());
    EXPECT_NE(off.pixel(0, 0), pal.color(QPalette::Dark).rgb()); // no bevel when disabled
    EXPECT_NE(off.pixel(0, 0), pal.color(QPalette::Light).rgb());
}

TEST(ExplorerButton, DividerDrawsItsSeparatorLine)
{
    TExplorerButton d;
    d.resize(8, 22);
    d.SetStyle(bsDivider);
    d.setEnabled(false);
    d.SetMargin(3);
    QImage img = d.grab().toImage();
    const int margin = 3;
    // Anchor: image left (width 8 / 2 - 0 / 2 + 1 inset) + 0 + 1, image top margin + 1.
    const QPoint anchor(3 + 0 + 1 + 1, margin + 1);
    const int length = SeparatorLength(22, margin);
    ASSERT_GT(length, 0);
    EXPECT_EQ(img.pixel(anchor), d.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(img.pixel(anchor + QPoint(1, 1)), d.palette().color(QPalette::Light).rgb());
}

TEST(ExplorerButton, AcceleratorClicksAnEnabledButton)
{
    Toolbar t;
    TExplorerButton* b = t.add(10);
    b->SetCaption(QStringLiteral("&Connect"));
    int clicks = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    t.show();
    QApplication::setActiveWindow(&t.bar);
    QTest::keyClick(&t.bar, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    b->setEnabled(false);
    QTest::keyClick(&t.bar, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST(ExplorerButton, PressThatClosesTheMenuDoesNotReopenIt)
{
    Toolbar t;
    TExplorerButton* b = t.add(10);
    QMenu menu;
    menu.addAction(QStringLiteral("Details"));
    b->SetDropDownMenu(&menu);
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        if (shown == 1) // the user clicks the button again while its menu is open
            QTimer::singleShot(0, [&] {
                // Through the window system, as a real click comes, so the open menu sees it first.
                QTest::mouseClick(t.bar.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  b->mapTo(&t.bar, QPoint(12, 12)));
            });
        else
            QTimer::singleShot(0, &menu, &QMenu::close);
    });
    t.show();
    click(b);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(menu.isVisible());
}
