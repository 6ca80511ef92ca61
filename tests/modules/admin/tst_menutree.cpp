/*
 * Builds menu trees from flat rows, edits them by drops, new titles and new folders, and compares
 * the rendered outline. No database is involved. In the outline a folder is its title with its
 * children in brackets, and a command item is its title, # and the command number. MenuTree::load
 * fills the widget and the edits then work on the nodes of that same widget, so the expected text
 * shows both the nesting and the order of siblings.
 */
#include "AdminTestSupport.h"

#include "modules/admin/MenuTreeEdits.h"
#include "modules/admin/MenuTreeView.h"

using namespace AdminTest;

namespace {

// A folder F(100) holding commands A(1) and B(2), a command C(3) at the top, a folder G(104)
// holding folder H(105) with command D(4), and a "-" item.
QList<MenuTree::Row> sampleRows()
{
    // A row is parent id, own id, command number and title; command 0 makes a folder. The order
    // among siblings is the row order. The "-" item has command 0 as well and renders as "-[]",
    // yet it takes no drops.
    return {{0, 100, 0, "F"},   {0, 103, 3, "C"},   {0, 104, 0, "G"},   {0, 106, 0, "-"},
            {100, 101, 1, "A"}, {100, 102, 2, "B"}, {104, 105, 0, "H"}, {105, 107, 4, "D"}};
}

// Returns the first match in display order, or null. The title is compared without the command
// code that the node's text carries.
QTreeWidgetItem *find(QTreeWidget &tree, const QString &title)
{
    for (QTreeWidgetItem *node : MenuTree::displayOrder(&tree)) {
        if (MenuTree::title(node) == title)
            return node;
    }
    return nullptr;
}

} // namespace

TEST(MenuTree, LoadNestsByTheTreeRuleAndKeepsKindsInData)
{
    QTreeWidget tree;
    // Children listed before their parent and a parent with a higher id than its child.
    MenuTree::load(&tree,
                   {{0, 200, 0, "a]b"},
                    {0, 150, 7, "Top"},
                    {300, 301, 9, "Deep"},
                    {200, 300, 0, "Sub"},
                    {999, 400, 5, "Orphan"}},
                   false);
    // Row 301 names parent 300, which comes later in the list and itself hangs under 200. Parent
    // 999 does not exist, so Orphan goes to the top level.
    EXPECT_EQ(render(tree), "a]b[Sub[Deep#9]],Top#7,Orphan#5");
    QTreeWidgetItem *folder = tree.topLevelItem(0);
    EXPECT_TRUE(MenuTree::isFolder(folder));
    EXPECT_EQ(folder->text(0), "a]b");
    // A command item shows its number padded to six digits, while a folder shows the bare title.
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "[000007] Top");
    EXPECT_EQ(MenuTree::menuId(tree.topLevelItem(1)), 150);
    EXPECT_EQ(tree.currentItem(), folder);
}

TEST(MenuTree, CheckTreeIsTriStateAndPartlyCheckedCounts)
{
    QTreeWidget tree;
    QList<MenuTree::Row> rows = sampleRows();
    rows[4].granted = true; // A, not B
    MenuTree::load(&tree, rows, true);
    QTreeWidgetItem *folder = find(tree, "F");
    EXPECT_EQ(folder->checkState(0), Qt::PartiallyChecked);
    // A partly checked folder counts as checked, so granting A alone takes its folder F along.
    EXPECT_TRUE(MenuTree::isChecked(folder));
    EXPECT_FALSE(MenuTree::isChecked(find(tree, "G")));
    find(tree, "B")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(folder->checkState(0), Qt::Checked);
    folder->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(MenuTree::isChecked(find(tree, "A")));
}

TEST(MenuTree, DropsAndMovesFollowTheTargetsKind)
{
    struct Case
    {
        const char *name;
        const char *source; // a title in the tree, or "cmd" for command 9 "N" from the command list
        const char *target;
        bool lands;
        const char *expected;
    };
    const Case cases[] = {
        {"command onto a folder: its last child", "cmd", "F", true, "F[A#1,B#2,N#9],C#3,G[H[D#4]],-[]"},
        {"command onto a command item: before it", "cmd", "B", true, "F[A#1,N#9,B#2],C#3,G[H[D#4]],-[]"},
        {"command onto a top item: before it", "cmd", "C", true, "F[A#1,B#2],N#9,C#3,G[H[D#4]],-[]"},
        {"command onto \"-\": refused", "cmd", "-", false, "F[A#1,B#2],C#3,G[H[D#4]],-[]"},
        {"item onto a folder: last child", "C", "H", true, "F[A#1,B#2],G[H[D#4,C#3]],-[]"},
        {"item before another", "B", "A", true, "F[B#2,A#1],C#3,G[H[D#4]],-[]"},
        {"folder with subtree before an item", "G", "A", true, "F[G[H[D#4]],A#1,B#2],C#3,-[]"},
        {"folder into its own subtree: refused", "G", "H", false, "F[A#1,B#2],C#3,G[H[D#4]],-[]"},
        {"onto itself: refused", "F", "F", false, "F[A#1,B#2],C#3,G[H[D#4]],-[]"},
        {"item onto \"-\": refused", "A", "-", false, "F[A#1,B#2],C#3,G[H[D#4]],-[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuTreeView view;
        QTreeWidget commands;
        // The view must know the command list before a drop from it, as dropFrom is given only the
        // source tree and the target.
        view.setCommandTree(&commands);
        commands.addTopLevelItem(MenuTree::newCommand(9, QStringLiteral("N")));
        MenuTree::load(&view, sampleRows(), false);
        QTreeWidget *source = &view;
        if (QString::fromLatin1(c.source) == QLatin1String("cmd")) {
            source = &commands;
            // The item dropped is the current one of the source tree, so it is set before the
            // call.
            commands.setCurrentItem(commands.topLevelItem(0));
        } else {
            view.setCurrentItem(find(view, QString::fromLatin1(c.source)));
        }
        EXPECT_EQ(view.dropFrom(source, find(view, QString::fromLatin1(c.target))), c.lands);
        EXPECT_EQ(render(view), QString::fromUtf8(c.expected));
    }
}

TEST(MenuTree, RetitleKeepsTheCodeOfACommandItem)
{
    struct Case
    {
        const char *name;
        MenuTree::Row row;
        const char *title;
        const char *text;
    };
    // Blanks at the ends are cut and a "]" inside the title is kept: " Renamed " on command 42
    // gives "[000042] Renamed".
    const Case cases[] = {
        {"folder", {0, 1, 0, "Old"}, "  New ]name ", "New ]name"},
        {"command item", {0, 1, 42, "Old"}, " Renamed ", "[000042] Renamed"},
        {"command item with a bracket in its title", {0, 1, 42, "Old"}, "a]b", "[000042] a]b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget tree;
        MenuTree::load(&tree, {c.row}, false);
        MenuTreeEdits::retitle(tree.topLevelItem(0), QString::fromUtf8(c.title));
        EXPECT_EQ(tree.topLevelItem(0)->text(0), QString::fromUtf8(c.text));
        EXPECT_EQ(MenuTree::isFolder(tree.topLevelItem(0)), c.row.commandId == 0);
    }
}

TEST(MenuTree, NewFoldersOnlyBesideOrUnderAFolder)
{
    QTreeWidget tree;
    QTreeWidgetItem *first = MenuTreeEdits::addFolder(&tree, nullptr, false);
    ASSERT_NE(first, nullptr);
    MenuTreeEdits::retitle(first, QStringLiteral("F"));
    // With true the new folder goes under the given node, with false beside it.
    MenuTreeEdits::retitle(MenuTreeEdits::addFolder(&tree, first, true), QStringLiteral("Sub"));
    MenuTreeEdits::retitle(MenuTreeEdits::addFolder(&tree, first, false), QStringLiteral("G"));
    MenuTreeEdits::dropCommand(&tree, 5, QStringLiteral("X"), find(tree, "Sub"));
    // X is a command item, so addFolder returns null and adds nothing.
    EXPECT_EQ(MenuTreeEdits::addFolder(&tree, find(tree, "X"), false), nullptr);
    EXPECT_EQ(render(tree), "F[Sub[X#5]],G[]");
}
