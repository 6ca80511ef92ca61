/*
 * Saves whole menus through MenuStore and compares the menu rows and the user and role grants with
 * what is expected. An item carries its present id or 0 when new, the list position of its parent
 * or -1 for the top, a command number or 0 for a folder, and a title. Ids are dealt out again from
 * the list position at a save, so the main concern is that a grant follows its item to the new id.
 * Refused and failed saves must leave the tables as they were.
 */
#include "AdminTestSupport.h"

#include "common/AppError.h"
#include "host/UserGrants.h"
#include "modules/admin/MenuStore.h"
#include "modules/admin/NavReach.h"

using namespace AdminTest;
using namespace HostTest;

namespace {

using Item = MenuStore::Item;

class MenuStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        addCommand(db(), 11, QStringLiteral("订单"), QStringLiteral("TfrmOrder"));
        addCommand(db(), 12, QStringLiteral("入库"), QStringLiteral("TfrmPurch"));
        addCommand(db(), 13, QStringLiteral("系统菜单定义"), QStringLiteral("TfrmNav"));
        addNav(db(), 3, QStringLiteral("采购"));
        addUser(db(), QStringLiteral("00001"), QStringLiteral("张三"));
        addRole(db(), 1, QStringLiteral("采购员"), 0);
    }
    // The grants on a system's items as "emp/role:subject:menu_id" lines.
    QStringList grants()
    {
        QStringList rows;
        for (const QString &row : rowsOf(db(), QStringLiteral("zu_emp_menu")))
            rows.append(QStringLiteral("emp:") + row);
        for (const QString &row : rowsOf(db(), QStringLiteral("zu_role_menu")))
            rows.append(QStringLiteral("role:") + row);
        return rows;
    }
    // System 3 as the first save writes it: folder 3000 with commands 11 (3001) and 12 (3002);
    // the user holds 3001, the role 3002.
    void storeFirstMenu()
    {
        // The save has to come first, because the grants name ids 3001 and 3002 that it creates: 3
        // * 1000 plus list positions 1 and 2.
        MenuStore(db()).save(3, {{0, -1, 0, "单据"}, {0, 0, 11, "订单"}, {0, 0, 12, "入库"}});
        grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00001"), 3001);
        grant(db(), QStringLiteral("role_menu"), 1, 3002);
    }
};

} // namespace

TEST_P(MenuStoreTest, SavesAsTable)
{
    struct Case
    {
        const char *name;
        QList<Item> items;
        QStringList menu;
        QStringList grants;
    };
    // In the move case 入库 sits at position 1 and becomes 3001, while 订单 at position 2 becomes
    // 3002. The user's grant on 订单 is therefore expected to go from 3001 to 3002 and the role's
    // grant the other way.
    const Case cases[] = {
        {"first save numbers in display order from nav_id * 1000",
         {{0, -1, 0, "单据"}, {0, 0, 11, "订单"}, {0, 0, 12, "入库"}},
         {"3000:0:0:单据", "3001:3000:11:订单", "3002:3000:12:入库"},
         {}},
        {"unchanged menu keeps ids and grants",
         {{3000, -1, 0, "单据"}, {3001, 0, 11, "订单"}, {3002, 0, 12, "入库"}},
         {"3000:0:0:单据", "3001:3000:11:订单", "3002:3000:12:入库"},
         {"emp:00001:3001", "role:1:3002"}},
        {"a command moved before the other keeps each grant on its command",
         {{3000, -1, 0, "单据"}, {3002, 0, 12, "入库"}, {3001, 0, 11, "订单"}},
         {"3000:0:0:单据", "3001:3000:12:入库", "3002:3000:11:订单"},
         {"emp:00001:3002", "role:1:3001"}},
        {"a new item ahead of the others shifts their ids and grants",
         {{0, -1, 0, "新"}, {3000, -1, 0, "单据"}, {3001, 1, 11, "订单"}, {3002, 1, 12, "入库"}},
         {"3000:0:0:新", "3001:0:0:单据", "3002:3001:11:订单", "3003:3001:12:入库"},
         {"emp:00001:3002", "role:1:3003"}},
        {"a removed item's grants go",
         {{3000, -1, 0, "单据"}, {3002, 0, 12, "入库"}},
         {"3000:0:0:单据", "3001:3000:12:入库"},
         {"role:1:3001"}},
        {"everything removed", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), QStringLiteral("delete from zu_emp_menu"));
        Sql::exec(db(), QStringLiteral("delete from zu_role_menu"));
        Sql::exec(db(), QStringLiteral("delete from zu_menu"));
        // The first-save case is picked out by its name and starts with no stored menu; the text
        // here must stay equal to the one in the table.
        if (QString::fromUtf8(c.name) !=
            QLatin1String("first save numbers in display order from nav_id * 1000"))
            storeFirstMenu();
        const QList<int> ids = MenuStore(db()).save(3, c.items);
        EXPECT_EQ(ids.size(), c.items.size());
        EXPECT_EQ(storedMenu(db(), 3), c.menu);
        EXPECT_EQ(grants(), c.grants);
    }
}

TEST_P(MenuStoreTest, SwapLeavesOtherSystemsAndStaleGrantsAreNotInherited)
{
    addNav(db(), 4, QStringLiteral("会员"));
    addMenu(db(), 4, 4000, 0, QStringLiteral("会员"), 11);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00001"), 4000);
    // A grant left on an id of system 3 that no item holds any more.
    grant(db(), QStringLiteral("role_menu"), 1, 3005);
    // Six items take ids 3000 to 3005, so the new item F lands on the id of the stale role grant.
    // That grant must be gone afterwards, or the role would gain F without anyone granting it.
    MenuStore(db()).save(3, {{0, -1, 0, "A"},
                             {0, 0, 11, "B"},
                             {0, 0, 12, "C"},
                             {0, 0, 11, "D"},
                             {0, 0, 12, "E"},
                             {0, 0, 11, "F"}});
    EXPECT_EQ(grants(), QStringList{"emp:00001:4000"});
    EXPECT_EQ(storedMenu(db(), 4), QStringList{"4000:0:11:会员"});
}

TEST_P(MenuStoreTest, FailurePartWayLeavesMenuAndGrantsAsTheyWere)
{
    storeFirstMenu();
    // Another system's row on an id system 3 needs: the fourth insert fails.
    addNav(db(), 5, QStringLiteral("其他"));
    // The fourth item sits at position 3 and needs 3 * 1000 + 3 = 3003, which this row already
    // holds.
    addMenu(db(), 5, 3002 + 1, 0, QStringLiteral("占用"), 11);
    const QStringList menuBefore = storedMenu(db(), 3);
    const QStringList grantsBefore = grants();
    // The list also swaps 订单 and 入库, so ids and grants would differ if part of the save stayed
    // behind.
    EXPECT_THROW(
        MenuStore(db()).save(
            3, {{3000, -1, 0, "单据"}, {3002, 0, 12, "入库"}, {3001, 0, 11, "订单"}, {0, 0, 11, "第四"}}),
        AppError);
    EXPECT_EQ(storedMenu(db(), 3), menuBefore);
    EXPECT_EQ(grants(), grantsBefore);
}

TEST_P(MenuStoreTest, RefusedBeforeAnythingIsWritten)
{
    storeFirstMenu();
    const QStringList before = storedMenu(db(), 3);
    QList<Item> tooMany;
    // One system has 1000 ids, 3000 to 3999 for system 3; item 1001 would need 4000, the first id
    // of system 4.
    for (int i = 0; i < 1001; ++i)
        tooMany.append({0, -1, 11, QStringLiteral("x")});
    struct Case
    {
        const char *name;
        int navId;
        QList<Item> items;
        QString message;
    };
    // For 2147483 the last id of the block would be 2147483999, above the 32-bit limit of
    // 2147483647. The block of 2147482 ends at 2147482999 and fits.
    const Case cases[] = {
        {"1001 items", 3, tooMany, MenuStore::tooManyItems},
        {"system 0", 0, {{0, -1, 11, "x"}}, MenuStore::badNavId},
        {"negative system", -2, {{0, -1, 11, "x"}}, MenuStore::badNavId},
        {"ids past the integer range", 2147483, {{0, -1, 11, "x"}}, MenuStore::badNavId},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            MenuStore(db()).save(c.navId, c.items);
            ADD_FAILURE() << "not refused";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(storedMenu(db(), 3), before);
        EXPECT_TRUE(storedMenu(db(), c.navId).isEmpty() || c.navId == 3);
    }
    QList<Item> exactly = tooMany.mid(0, 1000);
    EXPECT_NO_THROW(MenuStore(db()).save(3, exactly));
    EXPECT_TRUE(MenuStore::validNavId(2147482));
    EXPECT_FALSE(MenuStore::validNavId(2147483));
}

TEST_P(MenuStoreTest, TheLastItemOpeningTheSystemsWindowCannotGo)
{
    MenuStore(db()).save(3, {{0, -1, 0, "管理"}, {0, 0, 13, "系统菜单定义"}});
    EXPECT_EQ(NavReach::itemsOpeningNav(db()), 1);
    const QStringList before = storedMenu(db(), 3);
    try {
        // Leaving out item 3001 would bring the count of items with command 13 from one to zero,
        // which the save refuses.
        MenuStore(db()).save(3, {{3000, -1, 0, "管理"}});
        ADD_FAILURE() << "not refused";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), NavReach::refusal);
    }
    EXPECT_EQ(storedMenu(db(), 3), before);
    // With a second item elsewhere, this one may go.
    addNav(db(), 4, QStringLiteral("会员"));
    addMenu(db(), 4, 4000, 0, QStringLiteral("系统菜单定义"), 13);
    EXPECT_NO_THROW(MenuStore(db()).save(3, {{3000, -1, 0, "管理"}}));
}

TEST_P(MenuStoreTest, TheNextLoginSeesTheEditedMenu)
{
    storeFirstMenu();
    grant(db(), QStringLiteral("emp_nav"), QStringLiteral("00001"), 3);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00001"), 3000);
    const StaffUser user{QStringLiteral("00001"), QStringLiteral("张三")};
    // 入库 is granted to the role only, and this test does not give the user that role, so the
    // folder shows 订单 alone.
    EXPECT_EQ(render(UserGrants(db(), user).systems()), "采购:单据[订单]");
    // 订单 moves out of the folder to the top, after it; 入库 stays inside.
    MenuStore(db()).save(3, {{3000, -1, 0, "单据"}, {3002, 0, 12, "入库"}, {3001, -1, 11, "订单"}});
    // The grant followed 订单 to its new id 3002. The user still holds folder 3000 but nothing
    // inside it, and such a folder is not shown.
    EXPECT_EQ(render(UserGrants(db(), user).systems()), "采购:订单");
    const StaffUser admin{QStringLiteral("ADMIN"), QStringLiteral("系统管理员")};
    EXPECT_EQ(render(UserGrants(db(), admin).systems()), "系统: | 采购:单据[入库],订单");
}

ZU_INSTANTIATE_BACKENDS(MenuStoreTest);
