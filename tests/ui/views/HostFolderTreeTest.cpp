// The folder tree of the drop-down the host tabs share, without a pane: two trees
// taking turns in one drop-down, and a drop-down that goes away.
#include "ui/views/HostFolderTree.h"

#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

TFolderCache Known(std::initializer_list<const char*> Folders)
{
    TFolderCache cache;
    for (const char* f : Folders)
        cache.AddKnown(f);
    return cache;
}

std::vector<std::string> NodeTexts(controls::TTreeCombo& Combo)
{
    std::vector<std::string> texts;
    for (QTreeWidgetItemIterator it(Combo.GetTreeItems()->GetFirstNode()->treeWidget()); *it; ++it)
        texts.push_back((*it)->text(0).toStdString());
    return texts;
}

TEST(HostFolderTree, TwoTreesTakeTurnsInOneDropDown)
{
    controls::TTreeCombo combo;
    int changes = 0;
    combo.OnChange = [&](QObject*) { ++changes; };
    const TFolderCache knownA = Known({"/", "/pub/", "/pub/sub/"});
    const TFolderCache knownB = Known({"/", "/srv/"});
    TFolderCache listed;
    listed.SetListing("/pub/", std::make_shared<TRemoteListing>());

    THostFolderTree a, b;
    a.SetCombo(&combo);
    b.SetCombo(&combo);
    a.Show(knownA, listed, "/pub/", '/');
    EXPECT_EQ(NodeTexts(combo), (std::vector<std::string>{"Server", "pub", "sub"}));
    EXPECT_EQ(a.ChosenFolder(), "/pub/");
    const QColor dimmed = combo.palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(combo.GetTreeItems()->GetFirstNode()->foreground(0).color(), dimmed);
    EXPECT_EQ(combo.GetValue()->foreground(0).style(), Qt::NoBrush);

    b.Show(knownB, listed, "/srv/", '/');
    EXPECT_EQ(NodeTexts(combo), (std::vector<std::string>{"Server", "srv"}));
    EXPECT_EQ(b.ChosenFolder(), "/srv/");
    // The first tree's folders have not changed, but the drop-down shows another
    // tree: it is filled again, not merely given a new choice among foreign nodes.
    a.Show(knownA, listed, "/pub/sub/", '/');
    EXPECT_EQ(NodeTexts(combo), (std::vector<std::string>{"Server", "pub", "sub"}));
    EXPECT_EQ(a.ChosenFolder(), "/pub/sub/");
    EXPECT_EQ(changes, 0) << "filling is no choice of the user";

    a.Clear();
    EXPECT_EQ(combo.GetTreeItems()->Count(), 0);
    EXPECT_EQ(a.ChosenFolder(), std::nullopt);
    // The handler detached while filling and clearing is back.
    ASSERT_TRUE(combo.OnChange);
}

TEST(HostFolderTree, ADropDownThatWentAwayIsLeftAlone)
{
    THostFolderTree tree;
    auto combo = std::make_unique<controls::TTreeCombo>();
    tree.SetCombo(combo.get());
    const TFolderCache known = Known({"/", "/pub/"});
    tree.Show(known, TFolderCache(), "/pub/", '/');
    combo.reset();
    EXPECT_EQ(tree.Combo(), nullptr);
    tree.Show(known, TFolderCache(), "/", '/');
    tree.Clear();
    EXPECT_EQ(tree.ChosenFolder(), std::nullopt);
}

} // namespace
