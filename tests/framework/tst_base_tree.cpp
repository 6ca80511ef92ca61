/*
 * Checks how rows of parent and group ids become a tree, and how a row of a master grid leads to
 * its detail grid. myTreeInfo() is tried alone on plain lists; myShowTree() then reads such rows
 * from t_group and hangs them under a root made by the fixture, and render() turns the outcome
 * into one line of text to compare. Further tests follow the folder images as nodes expand, a read
 * that fails, and myDetailGrid() over linked datasets. The fixture opens the session before the
 * window is asked to read.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/DetailGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/TreeImages.h"
#include "framework/ufrmBase.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>

namespace {

QList<int> order(const TTreeInfos &infos)
{
    QList<int> ids;
    for (const TTreeInfo &info : infos)
        ids.append(info.group_id);
    return ids;
}

// The tree as text: caption[children,...], each added node's caption followed by its group id.
QString render(const QTreeWidgetItem *item)
{
    QString text = item->text(0);
    const QVariant data = item->data(0, Qt::UserRole);
    // The root made by the fixture has no group id under UserRole and prints as its caption alone;
    // a node added from a row prints as, say, 鞋#7.
    if (data.isValid())
        text += QLatin1Char('#') + QString::number(data.toInt());
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children.append(render(item->child(i)));
        text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

} // namespace

TEST(BaseTree, TreeInfoPutsEveryParentAheadOfItsChildren)
{
    struct Case
    {
        const char *name;
        TTreeInfos rows; // parent_id, group_id, group_name
        QList<int> expected;
    };
    // In the third case 9 belongs under 2 and 2 under 7, but 9 stands before 2, so its parent
    // cannot be found among the rows already passed; the result has to be 7, 2, 9. In the orphan
    // case no row has the id 99, so 50 stays in front.
    const Case cases[] = {
        {"already in order", {{0, 1, "A"}, {1, 2, "A1"}, {1, 3, "A2"}}, {1, 2, 3}},
        {"children move behind their parent, in their order",
         {{0, 1, "A"}, {0, 2, "B"}, {1, 3, "A1"}, {2, 4, "B1"}, {1, 5, "A2"}}, {1, 3, 5, 2, 4}},
        {"parent later than its child", {{0, 7, "Top"}, {2, 9, "C"}, {7, 2, "P"}}, {7, 2, 9}},
        {"orphans keep their place", {{99, 50, "O"}, {0, 1, "A"}, {1, 2, "A1"}}, {50, 1, 2}},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // myTreeInfo() reorders the list it is given, and the cases are const, so it works on a
        // copy.
        TTreeInfos rows = c.rows;
        TfrmBase::myTreeInfo(rows);
        EXPECT_EQ(order(rows), c.expected);
    }
}

class BaseTreeTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip only returns from the base SetUp(), not from this one. Without
        // the check the lines below would run against a database that may not have been set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        Sql::exec(db(), QStringLiteral("create table t_group(parent_id integer, group_id integer, "
                                       "group_name varchar(40))"));
        // myShowTree() adds its nodes below this existing item. The tree passed to the constructor
        // owns it, so nothing deletes it by hand.
        root = new QTreeWidgetItem(&tree, {QStringLiteral("所有类别")});
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    void add(int parent, int group, const QString &name)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into t_group(parent_id,group_id,group_name) values(:p,:g,:n)"),
                  {{QStringLiteral("p"), parent}, {QStringLiteral("g"), group},
                   {QStringLiteral("n"), name}});
    }

    MessageBoxRecorder boxes;
    TfrmBase window;
    QTreeWidget tree;
    QTreeWidgetItem *root = nullptr;
};

TEST_P(BaseTreeTest, RowsNestUnderTheirParentsAndOrphansUnderTheRoot)
{
    add(0, 1, QStringLiteral("服装"));
    add(1, 3, QStringLiteral("上衣"));
    add(0, 7, QStringLiteral("鞋"));
    add(7, 2, QStringLiteral("运动鞋")); // its group id is smaller than its parent's
    add(2, 9, QStringLiteral("跑鞋"));
    add(99, 50, QStringLiteral("无主"));
    // This order yields the groups 1, 7, 3, 9, 2, 50: 9 is read ahead of its parent 2, so the
    // nesting comes out right only if the rows are rearranged before the nodes are made.
    window.myShowTree(&tree, QStringLiteral("select parent_id,group_id,group_name from t_group "
                                            "order by parent_id,group_id"));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(render(root), QStringLiteral("所有类别[服装#1[上衣#3],鞋#7[运动鞋#2[跑鞋#9]],无主#50]"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Every added node carries image, selected image and state image 1 and shows the closed folder;
// a tree that follows expansion shows the open folder (2) while a node is expanded, the closed
// one again when it is collapsed. The root the window made keeps its look.
TEST_P(BaseTreeTest, AddedNodesShowTheClosedFolderAndFollowTheirExpansion)
{
    add(0, 1, QStringLiteral("服装"));
    add(1, 3, QStringLiteral("上衣"));
    window.myShowTree(&tree, QStringLiteral("select parent_id,group_id,group_name from t_group "
                                            "order by parent_id,group_id"));
    TreeImages::followExpansion(&tree);
    QTreeWidgetItem *clothes = root->child(0);
    ASSERT_NE(clothes, nullptr);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    // QIcon has no comparison of its own, so the pictures drawn at 16 pixels are compared instead.
    auto looksLike = [](const QIcon &shown, const QIcon &icon) {
        return shown.pixmap(16).toImage() == icon.pixmap(16).toImage();
    };
    for (QTreeWidgetItem *node : {clothes, clothes->child(0)}) {
        EXPECT_EQ(TreeImages::image(node), 1);
        EXPECT_EQ(TreeImages::selectedImage(node), 1);
        EXPECT_EQ(TreeImages::stateImage(node), 1);
        EXPECT_TRUE(looksLike(node->icon(0), closed));
    }
    EXPECT_EQ(TreeImages::image(root), 0);
    // If the style drew both folders alike, the picture checks below would pass whatever was
    // shown, so the test stops here.
    ASSERT_FALSE(looksLike(open, closed));
    clothes->setExpanded(true);
    EXPECT_EQ(TreeImages::image(clothes), 2);
    EXPECT_TRUE(looksLike(clothes->icon(0), open));
    clothes->setExpanded(false);
    EXPECT_EQ(TreeImages::image(clothes), 1);
    EXPECT_TRUE(looksLike(clothes->icon(0), closed));
    // myShowTree() has left the root expanded, so it is collapsed first to make both changes
    // really happen. Its image has to stay 0 through the two of them.
    root->setExpanded(false);
    root->setExpanded(true);
    EXPECT_EQ(TreeImages::image(root), 0);
}

TEST_P(BaseTreeTest, FailingStatementLeavesTheRootAloneWithOneBox)
{
    add(0, 1, QStringLiteral("服装"));
    window.myShowTree(&tree, QStringLiteral("select parent_id,group_id,group_name from no_such_group"));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(root->childCount(), 0);
    // A new tree item starts collapsed, so the root is expanded even when the read fails.
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(boxes.boxes().size(), 1);
}

// The detail grid of a master row: the row becomes the master's current one, and the first grid
// of the window over a set linked to that master is returned, holding that row's details.
TEST_P(BaseTreeTest, TheDetailGridOfAMasterRowShowsItsDetails)
{
    add(0, 1, QStringLiteral("服装"));
    add(1, 3, QStringLiteral("上衣"));
    add(1, 4, QStringLiteral("裤子"));
    add(0, 7, QStringLiteral("鞋"));
    SqlDataSet masters;
    masters.setConnectionName(database().connectionName());
    masters.setSql(QStringLiteral("select group_id,group_name from t_group where parent_id=0 order by group_id"));
    SqlDataSet children;
    children.setConnectionName(database().connectionName());
    children.setSql(QStringLiteral("select group_id,group_name from t_group where parent_id=:id order by group_id"));
    SqlDataSet unrelated;
    // The grids are children of the window, a fixture member that outlives the datasets declared
    // in this test. That is why they are deleted by hand at the end.
    auto *masterGrid = new DataGrid(&window);
    auto *otherGrid = new DataGrid(&window);
    // This grid is created before the detail grid, so a search that took the first other grid of
    // the window would return the wrong one.
    otherGrid->setDataSet(&unrelated);
    auto *detailGrid = new DataGrid(&window);
    detailGrid->setDataSet(&children);
    masterGrid->setDataSet(&masters);
    // The group_id of the current master row fills :id in the children's statement.
    children.setMasterLink(&masters, QStringLiteral("id"), QStringLiteral("group_id"));
    masters.open();

    // The masters are the groups 1 and 7, records 0 and 1. Group 1 has the children 3 and 4, hence
    // two details; group 7 has none, yet its grid is still returned, empty. Records 2 and -1 lie
    // outside the set and give null.
    const struct
    {
        int record;
        bool found;
        int details;
    } cases[] = {{0, true, 2}, {1, true, 0}, {2, false, 0}, {-1, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        DataGrid *detail = myDetailGrid(masterGrid, c.record);
        EXPECT_EQ(detail, c.found ? detailGrid : nullptr);
        if (!c.found)
            continue;
        EXPECT_EQ(masters.currentRow(), c.record);
        EXPECT_EQ(detail->model()->rowCount(), c.details);
    }
    // No set has the children as its master, so a row of the detail grid leads no further.
    EXPECT_EQ(myDetailGrid(detailGrid, 0), nullptr);
    // The grids go before the sets they show.
    delete detailGrid;
    delete otherGrid;
    delete masterGrid;
}

ZU_INSTANTIATE_BACKENDS(BaseTreeTest);
