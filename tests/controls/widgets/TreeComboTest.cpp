// TTreeCombo: opening and closing by keys and mouse, the list's click rules,
// the change events, a value whose node is removed, and a combo without a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/widgets/ImageListEx.h"
#include "controls/widgets/TreeCombo.h"

using namespace controls;

namespace {

// A window with a combo holding "/" > "pub" > ("incoming", "outgoing") and a leaf "readme".
struct Fixture {
    QWidget window;
    TTreeCombo* combo;
    TTreeNode *root, *pub, *incoming, *outgoing, *readme;
    int changes = 0, closeUps = 0, dropDowns = 0;

    Fixture()
    {
        window.resize(300, 200);
        combo = new TTreeCombo(&window);
        combo->setGeometry(10, 10, 200, 24);
        TTreeNodes& items = *combo->GetTreeItems();
        root = items.AddChild(nullptr, QStringLiteral("/"));
        pub = items.AddChild(root, QStringLiteral("pub"));
        incoming = items.AddChild(pub, QStringLiteral("incoming"));
        outgoing = items.AddChild(pub, QStringLiteral("outgoing"));
        readme = items.AddChild(root, QStringLiteral("readme"));
        root->setExpanded(true);
        combo->OnChange = [this](QObject*) { ++changes; };
        combo->OnCloseUp = [this](QObject*) { ++closeUps; };
        combo->OnDropDown = [this](QObject*) { ++dropDowns; };
        window.show();
        QApplication::setActiveWindow(&window);
        combo->setFocus();
        QCoreApplication::processEvents();
    }
    TComboTreeView* tree() { return combo->GetTree(); }
    void open()
    {
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(combo->PopupVisible());
    }
    QPoint textPoint(TTreeNode* node) { return tree()->TextRect(node).center(); }
    QPoint leftOfText(TTreeNode* node)
    {
        QRect text = tree()->TextRect(node);
        return QPoint(text.left() - 6, text.center().y());
    }
    void clickInList(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(tree()->viewport(), at);
        QTest::mouseClick(tree()->viewport(), button, Qt::NoModifier, at);
    }
};

} // namespace

TEST(TreeCombo, Defaults)
{
    TTreeCombo combo;
    EXPECT_EQ(combo.size(), QSize(121, 23));
    EXPECT_EQ(combo.DropDownRows(), 8);
    EXPECT_EQ(combo.DropDownWidth(), 0);
    EXPECT_EQ(combo.Alignment(), taLeftJustify);
    EXPECT_FALSE(combo.GetParentsSelectable());
    EXPECT_EQ(combo.GetTreeIndent(), 19);
    EXPECT_TRUE(combo.GetTreeShowRoot());
    EXPECT_FALSE(combo.PopupVisible());
    EXPECT_EQ(combo.GetValue(), nullptr);
    EXPECT_TRUE(combo.focusPolicy() & Qt::TabFocus);
}

TEST(TreeCombo, KeysOpenChooseAndCancel)
{
    Fixture f;
    f.open();
    EXPECT_EQ(f.dropDowns, 1);
    QTest::keyClick(f.tree(), Qt::Key_Down); // the list moves its selection: "/" then "pub"
    QTest::keyClick(f.tree(), Qt::Key_Down);
    QTest::keyClick(f.tree(), Qt::Key_Return);
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.combo->GetValue(), f.pub); // Enter accepts a parent whatever ParentsSelectable says

    f.open();
    EXPECT_EQ(f.tree()->Selected(), f.pub); // opening selects the value
    QTest::keyClick(f.tree(), Qt::Key_Down);
    QTest::keyClick(f.tree(), Qt::Key_Escape);
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.combo->GetValue(), f.pub);
    EXPECT_EQ(f.closeUps, 2);

    f.open();
    QTest::keyClick(f.tree(), Qt::Key_Down, Qt::AltModifier); // Alt+Down accepts too
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.changes, 2); // the same node again still changes

    // Closed: Enter is consumed and changes nothing; Esc passes on.
    QTest::keyClick(f.combo, Qt::Key_Return);
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(f.closeUps, 3);
}

TEST(TreeCombo, EmptyTreeOpensRowsTimes16)
{
    TTreeCombo combo;
    combo.SetDropDownRows(16);
    combo.show();
    int changes = 0;
    combo.OnChange = [&](QObject*) { ++changes; };
    EXPECT_EQ(combo.PopupGeometry().height(), 16 * 16 + 2);
    EXPECT_EQ(combo.PopupGeometry().width(), combo.width());
    combo.DropDown();
    EXPECT_TRUE(combo.PopupVisible());
    EXPECT_EQ(combo.Popup()->geometry(), combo.PopupGeometry());
    combo.CloseUp(true);
    EXPECT_FALSE(combo.PopupVisible());
    EXPECT_EQ(changes, 0);
    combo.SetDropDownWidth(200);
    EXPECT_EQ(combo.PopupGeometry().width(), 202);
}

TEST(TreeCombo, MouseRulesWithoutParentsSelectable)
{
    Fixture f;
    f.open();
    f.clickInList(f.textPoint(f.pub)); // a parent toggles and the list stays open
    EXPECT_TRUE(f.pub->isExpanded());
    EXPECT_TRUE(f.combo->PopupVisible());
    f.clickInList(f.textPoint(f.pub));
    EXPECT_FALSE(f.pub->isExpanded());
    EXPECT_EQ(f.changes, 0);

    f.clickInList(f.textPoint(f.readme)); // a leaf is chosen
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.combo->GetValue(), f.readme);

    f.open();
    f.clickInList(f.textPoint(f.readme)); // the current value again still fires
    EXPECT_EQ(f.changes, 2);

    f.open();
    f.clickInList(f.textPoint(f.root), Qt::RightButton); // a right click closes without a change
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(f.combo->GetValue(), f.readme);
}

TEST(TreeCombo, MouseRulesWithParentsSelectable)
{
    Fixture f;
    f.combo->SetParentsSelectable(true);
    f.open();
    f.clickInList(f.leftOfText(f.pub)); // left of the text: toggles
    EXPECT_TRUE(f.pub->isExpanded());
    EXPECT_TRUE(f.combo->PopupVisible());
    f.clickInList(f.textPoint(f.pub)); // on the text: chosen
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.combo->GetValue(), f.pub);
    EXPECT_EQ(f.changes, 1);
}

TEST(TreeCombo, FacePressOpensAndClosesWithoutReopening)
{
    Fixture f;
    QTest::mouseClick(f.combo, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_TRUE(f.combo->PopupVisible());
    // The second press comes through the window system: the open list sees it first and closes.
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      f.combo->mapTo(&f.window, QPoint(20, 12)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.combo->PopupVisible());
    EXPECT_EQ(f.dropDowns, 1);
    EXPECT_EQ(f.changes, 0);
    EXPECT_FALSE(f.combo->ButtonPressed());
}

TEST(TreeCombo, SetValueAndReading)
{
    Fixture f;
    f.combo->SetValue(f.incoming);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.tree()->Selected(), f.incoming);
    f.combo->SetValue(f.incoming);
    EXPECT_EQ(f.changes, 2); // unchanged still fires
    f.combo->SetValue(nullptr);
    EXPECT_EQ(f.changes, 3);
    EXPECT_EQ(f.combo->GetValue(), nullptr);

    // Reading the value schedules a repaint of the face.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QCoreApplication::processEvents();
    f.combo->installEventFilter(&counter);
    f.combo->GetValue();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    f.combo->removeEventFilter(&counter);
}

TEST(TreeCombo, RemovedNodeLeavesTheFaceEmpty)
{
    Fixture f;
    TCustomImageList images(16, 16);
    QPixmap folder(16, 16);
    folder.fill(Qt::darkYellow);
    images.Add(folder);
    f.combo->SetTreeImages(&images);
    f.combo->SetValue(f.outgoing);
    f.changes = 0;
    delete f.outgoing; // the node goes: the value must not point at it
    EXPECT_EQ(f.combo->GetValue(), nullptr);
    f.combo->grab();

    f.combo->SetValue(f.incoming);
    f.changes = 0;
    f.combo->GetTreeItems()->Clear(); // the host pane clears its folder tree
    EXPECT_EQ(f.combo->GetValue(), nullptr);
    QImage face = f.combo->grab().toImage();
    EXPECT_EQ(f.changes, 0);
    EXPECT_FALSE(face.isNull());
    f.combo->DropDown();
    f.combo->CloseUp(true); // nothing selected: no change
    EXPECT_EQ(f.changes, 0);
}

TEST(TreeCombo, ComboWithoutAListNeverOpens)
{
    std::vector<QString> reported;
    auto saved = ReportTreeComboError;
    ReportTreeComboError = [&](const QString& m) { reported.push_back(m); };
    {
        TCustomTreeViewCombo bare;
        bare.DropDown();
        EXPECT_FALSE(bare.PopupVisible());
        EXPECT_EQ(bare.GetTreeItems(), nullptr);
        EXPECT_EQ(bare.GetTreeIndent(), 0);
        bare.SetTreeIndent(5);
        EXPECT_EQ(bare.GetValue(), nullptr);
        bare.grab();
    }
    ReportTreeComboError = saved;
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], QStringLiteral("Exception in TCustomTreeViewCombo.GetTreeItems"));
    EXPECT_EQ(reported[1], QStringLiteral("Exception in TCustomTreeViewCombo.GetTreeIndent"));
    EXPECT_EQ(reported[2], QStringLiteral("Exception in TCustomTreeViewCombo.SetTreeIndent"));
}
