/*
 * Checks what the client creates in a database when it starts: the menu's folders and order, one
 * command for each window meant for the menu, and the buttons offered for grants. SetUp runs that
 * start for each test, and the tests compare the database and UserGrants' menu with ClassRegistry.
 * The last test adds rows as an older client would have left them, makes one schema step run again
 * and checks what it removes and what it keeps.
 */
#include "InstalledClient.h"
#include "TestDatabase.h"

#include "db/SchemaMigrator.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "host/UserGrants.h"

#include <QSet>

using namespace InstalledClient;

namespace {

// Handed straight to UserGrants; no login takes place in these tests.
const StaffUser administrator{QStringLiteral("admin"), QStringLiteral("系统管理员")};
// Has to match the step's name in zu_schema_version exactly. Otherwise the delete in the last test
// would remove nothing and the step would not run again.
const QString tidyStep = QStringLiteral("1900_dialogs_work_for_their_opener");

// Lists one level in its given order and does not descend into folders.
QStringList namesOf(const QList<MenuNode> &nodes)
{
    QStringList names;
    for (const MenuNode &node : nodes)
        names.append(node.name);
    return names;
}

// Looks at the top level only. The result points into the caller's list, so it is valid no longer
// than that list exists and stays unchanged.
const MenuNode *folder(const QList<MenuNode> &menu, const QString &name)
{
    for (const MenuNode &node : menu) {
        if (node.isFolder() && node.name == name)
            return &node;
    }
    return nullptr;
}

QStringList itemsOf(const QList<MenuNode> &menu, const QString &folderName)
{
    const MenuNode *found = folder(menu, folderName);
    // A missing folder gives a list with a telling text instead of an empty one, so a failed
    // comparison names the folder that was not found.
    return found ? namesOf(found->children) : QStringList{QStringLiteral("(no folder %1)").arg(folderName)};
}

} // namespace

// What a new installation offers once its client has started: the commands and the menu that
// the client makes from the windows of its packages.
class NewInstallationTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Runs after the base class has made the database, and not at all if that failed or was
        // skipped.
        start(db());
    }
};

TEST_P(NewInstallationTest, MenuListsEachFolderInTheOrderTheStaffWork)
{
    const QList<MenuNode> menu = UserGrants(db(), administrator).menu(1);
    EXPECT_EQ(namesOf(menu), QStringList({QStringLiteral("基础设置"), QStringLiteral("基础资料"),
                                          QStringLiteral("采购库存"), QStringLiteral("会员客户"),
                                          QStringLiteral("订单发货"), QStringLiteral("供应商结算"),
                                          QStringLiteral("现金日记账"), QStringLiteral("查询选择"),
                                          QStringLiteral("系统管理"), QStringLiteral("报表设计")}));
    // Just the first six places are pinned down; further entries may follow without breaking the
    // test.
    const QStringList purchasing = itemsOf(menu, QStringLiteral("采购库存"));
    ASSERT_GE(purchasing.size(), 6);
    // Orders, receipts, returns, then their reports; the price adjustments come later.
    EXPECT_EQ(purchasing.mid(0, 6),
              QStringList({QStringLiteral("采购订单"), QStringLiteral("进货单"), QStringLiteral("供应商退货单"),
                           QStringLiteral("采购订单报表"), QStringLiteral("进货单报表"),
                           QStringLiteral("供应商退货单报表")}));
    // This also fails when the adjustment is missing: the receipt is at index 1, a missing entry
    // gives -1, and 1 < -1 is false.
    EXPECT_LT(purchasing.indexOf(QStringLiteral("进货单")), purchasing.indexOf(QStringLiteral("进价调整单")));
    EXPECT_EQ(itemsOf(menu, QStringLiteral("查询选择")),
              QStringList({QStringLiteral("选择宝贝"), QStringLiteral("选择SKU宝贝"), QStringLiteral("分销产品查询")}));
    EXPECT_EQ(itemsOf(menu, QStringLiteral("供应商结算")),
              QStringList({QStringLiteral("供应商结算单"), QStringLiteral("付款单"), QStringLiteral("结算单报表"),
                           QStringLiteral("付款单报表")}));
    // A missing folder would satisfy these two checks as well, but the list of folder names
    // compared at the top already requires it.
    const QStringList masterData = itemsOf(menu, QStringLiteral("基础资料"));
    EXPECT_FALSE(masterData.contains(QStringLiteral("组合商品编辑")));
    EXPECT_FALSE(masterData.contains(QStringLiteral("产品子料编辑")));
}

TEST_P(NewInstallationTest, WindowsAMenuOpensHaveOneCommandEachAndDialogsNone)
{
    int menuWindows = 0;
    for (const ClassRegistry::Entry &entry : ClassRegistry::instance().entries()) {
        SCOPED_TRACE(entry.className.toStdString());
        // Both sides are lowered, so a command stored with other capitals still counts and a
        // duplicate differing just in case is caught.
        const int commands =
            Sql::scalar(db(), QStringLiteral("select count(*) from zu_command where lower(from_class) = lower(:c)"),
                        {{QStringLiteral("c"), entry.className}})
                .toInt();
        const int items = Sql::scalar(db(),
                                      QStringLiteral("select count(*) from zu_menu m join zu_command c"
                                                     " on c.command_id = m.command_id"
                                                     " where lower(c.from_class) = lower(:c)"),
                                      {{QStringLiteral("c"), entry.className}})
                              .toInt();
        const bool menuWindow = entry.use == ClassRegistry::Use::Menu;
        menuWindows += menuWindow ? 1 : 0;
        // An exact count in both directions: a menu window with two commands fails just as a
        // dialog with one does.
        EXPECT_EQ(commands, menuWindow ? 1 : 0);
        EXPECT_EQ(items, menuWindow ? 1 : 0);
    }
    // The packages' module windows and the three pick dialogs the host may open by themselves.
    EXPECT_EQ(menuWindows, 78);
    // Catches commands that belong to no registered class, which the loop above cannot see: with
    // 78 menu windows, a stray row would make 79.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_command")).toInt(), menuWindows);
}

TEST_P(NewInstallationTest, ButtonsUnderGrantsAreThoseOfWindowsCommandsOpen)
{
    QSqlQuery classes = Sql::exec(db(), QStringLiteral("select distinct from_class from zu_buttons"));
    int count = 0;
    while (classes.next()) {
        const QString className = classes.value(0).toString();
        SCOPED_TRACE(className.toStdString());
        ++count;
        bool found = false;
        for (const ClassRegistry::Entry &entry : ClassRegistry::instance().entries()) {
            // No break after a match, so if a class were registered in more than one entry, each
            // of them would be checked.
            if (entry.className.compare(className, Qt::CaseInsensitive) == 0) {
                found = true;
                EXPECT_NE(entry.use, ClassRegistry::Use::OpenedByWindows);
            }
        }
        EXPECT_TRUE(found) << "no window a command opens";
    }
    // Guards against an empty table, with which the loop would check nothing and the test would
    // still pass.
    EXPECT_GT(count, 50);
}

// An installation whose client made a command of every class before: the schema step takes the
// dialogs' commands out of use and their buttons out of the grant editor, and leaves the rest.
TEST_P(NewInstallationTest, OlderInstallationKeepsItsMenuButLosesTheDialogsCommands)
{
    // The client assigned this id when it started, so it is looked up by name rather than assumed.
    const int folderId = Sql::scalar(db(), QStringLiteral("select menu_id from zu_menu where nav_id = 1"
                                                          " and menu_name = '查询选择'"))
                             .toInt();
    // A missing folder reads as 0, and the items below would then hang under no folder.
    ASSERT_GT(folderId, 0);
    // Two dialog commands from different libraries, 7 and 1, each with a menu item below. The ids
    // 900, 901, 1900 and 1901 must not collide with those the client has already given out.
    Sql::exec(db(), QStringLiteral("insert into zu_command (lib_id, command_id, command_name, from_class,"
                                   " from_params, is_modal, command_type, state)"
                                   " values (7, 900, '选择商品', 'TfrmCommoditySelected', '', 0, 0, 0)"));
    Sql::exec(db(), QStringLiteral("insert into zu_command (lib_id, command_id, command_name, from_class,"
                                   " from_params, is_modal, command_type, state)"
                                   " values (1, 901, '组合商品编辑', 'TfrmGroupCommodityEdit', '', 0, 0, 0)"));
    Sql::exec(db(), QStringLiteral("insert into zu_menu (nav_id, menu_id, parent_id, menu_name, command_id, state)"
                                   " values (1, 1900, :folder, '选择商品', 900, 0)"),
              {{QStringLiteral("folder"), folderId}});
    Sql::exec(db(), QStringLiteral("insert into zu_menu (nav_id, menu_id, parent_id, menu_name, command_id, state)"
                                   " values (1, 1901, :folder, '组合商品编辑', 901, 0)"),
              {{QStringLiteral("folder"), folderId}});
    // Only the first of the two dialogs gets a button, which is why the count later drops by one
    // and not by two.
    Sql::exec(db(), QStringLiteral("insert into zu_buttons (from_class, from_name, button_code, button_name, state)"
                                   " values ('TfrmCommoditySelected', '选择商品', 'm_LBSelected', '选择好了', 0)"));
    // The counts are taken after the inserts and before the migration, so the differences below
    // come from the schema step alone.
    const int commandsInUse =
        Sql::scalar(db(), QStringLiteral("select count(*) from zu_command where state = 0")).toInt();
    const int menuRows = Sql::scalar(db(), QStringLiteral("select count(*) from zu_menu")).toInt();
    const int buttons = Sql::scalar(db(), QStringLiteral("select count(*) from zu_buttons")).toInt();
    // Makes sure the dialog does show in the menu beforehand; otherwise its absence at the end
    // would prove nothing.
    ASSERT_TRUE(itemsOf(UserGrants(db(), administrator).menu(1), QStringLiteral("查询选择"))
                    .contains(QStringLiteral("选择商品")));

    // Removing the record of the step makes migrate treat it as not yet done and run it on the
    // rows just added.
    Sql::exec(db(), QStringLiteral("delete from zu_schema_version where step = :step"),
              {{QStringLiteral("step"), tidyStep}});
    SchemaMigrator::migrate(db());

    // The two commands remain as rows but no longer have state 0, so the count in use falls by
    // exactly two.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_command where state = 0")).toInt(),
              commandsInUse - 2);
    // The menu rows stay, including the two added here. They vanish from the user's menu because
    // their commands are out of use, not because they were deleted.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_menu")).toInt(), menuRows);
    // The button row, in contrast, is really deleted, as this count has no condition on state.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_buttons")).toInt(), buttons - 1);
    const QList<MenuNode> menu = UserGrants(db(), administrator).menu(1);
    // The folder again shows the same three entries as in a new installation, so neither added
    // item is left.
    EXPECT_EQ(itemsOf(menu, QStringLiteral("查询选择")),
              QStringList({QStringLiteral("选择宝贝"), QStringLiteral("选择SKU宝贝"), QStringLiteral("分销产品查询")}));
}

// Without this line the TEST_P cases of the fixture would never run.
ZU_INSTANTIATE_BACKENDS(NewInstallationTest);
