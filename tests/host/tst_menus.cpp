/*
 * Checks which systems, menu items and buttons UserGrants gives a user, from the user's own grants
 * joined with those of enabled roles. SetUp builds one set of commands, systems, menus and two
 * roles; the tests then add users and their grants. The menu tree is mostly compared as one line
 * of text from render(), so a missing, extra or misplaced entry shows up in a single comparison.
 */
#include "HostTestSupport.h"
#include "TestDatabase.h"

#include "host/UserGrants.h"

using namespace HostTest;

namespace {

struct Grant
{
    const char *table;
    // A system, menu or role number, depending on whether the table is emp_nav, emp_menu or
    // emp_role.
    int id;
};

struct MenuCase
{
    const char *name;
    const char *user;
    QList<Grant> grants; // of the user
    // Written as system:folder[item,item], with folders nested in brackets and systems separated
    // by " | ". A system without visible items keeps its name and colon; no system at all gives an
    // empty string.
    const char *expected;
};

// Two systems with folders, a nested folder, an empty folder and an item whose command is out of
// use; a system out of use; an enabled and a disabled role.
class MenuTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        addCommand(db(), 101, QStringLiteral("采购订单"), QStringLiteral("TfrmOrder"));
        addCommand(db(), 102, QStringLiteral("采购入库"), QStringLiteral("TfrmPurch"));
        addCommand(db(), 103, QStringLiteral("进货汇总"), QStringLiteral("TfrmReport"));
        addCommand(db(), 104, QStringLiteral("会员卡"), QStringLiteral("TfrmVipCard"));
        addCommand(db(), 105, QStringLiteral("停用功能"), QStringLiteral("TfrmOld"), 0, 1);

        addNav(db(), 2, QStringLiteral("采购管理"));
        // The numbers are system, item, parent and command. Parent 0 puts an entry at the top
        // level and command 0 makes it a folder, so 2005 runs command 103 inside 2004, which lies
        // in 2003.
        addMenu(db(), 2, 2000, 0, QStringLiteral("采购单据"), 0);
        addMenu(db(), 2, 2001, 2000, QStringLiteral("采购订单"), 101);
        addMenu(db(), 2, 2002, 2000, QStringLiteral("采购入库"), 102);
        addMenu(db(), 2, 2003, 0, QStringLiteral("统计"), 0);
        addMenu(db(), 2, 2004, 2003, QStringLiteral("报表"), 0);
        addMenu(db(), 2, 2005, 2004, QStringLiteral("进货汇总"), 103);
        addMenu(db(), 2, 2006, 0, QStringLiteral("空文件夹"), 0);
        addMenu(db(), 2, 2007, 0, QStringLiteral("停用功能"), 105);
        addNav(db(), 3, QStringLiteral("会员管理"));
        addMenu(db(), 3, 3000, 0, QStringLiteral("会员"), 0);
        addMenu(db(), 3, 3001, 3000, QStringLiteral("会员卡"), 104);
        addNav(db(), 4, QStringLiteral("停用系统"), 1);
        // Command 104 itself is in use, so this entry can be hidden by the state of its system
        // alone.
        addMenu(db(), 4, 4000, 0, QStringLiteral("会员卡"), 104);

        addRole(db(), 1, QStringLiteral("会员专员"), 0);
        grant(db(), QStringLiteral("role_nav"), 1, 3);
        grant(db(), QStringLiteral("role_menu"), 1, 3000);
        grant(db(), QStringLiteral("role_menu"), 1, 3001);
        addRole(db(), 2, QStringLiteral("停用的角色"), 1);
        // The disabled role gets a full set of grants, so that its items can be missing for no
        // reason but its state.
        grant(db(), QStringLiteral("role_nav"), 2, 2);
        for (int menu : {2000, 2001, 2002})
            grant(db(), QStringLiteral("role_menu"), 2, menu);
    }

    StaffUser user(const QString &code) { return {code, QStringLiteral("职员") + code}; }
};

} // namespace

TEST_P(MenuTest, UserSeesOwnGrantsAndThoseOfEnabledRoles)
{
    // An item needs its system, its folders and its command in use: 2001 without a grant for 2000
    // stays hidden, and so do folders 2003 and 2004 when 2005 below them is not granted.
    const MenuCase cases[] = {
        {"own system and items",
         "10001",
         {{"emp_nav", 2}, {"emp_menu", 2000}, {"emp_menu", 2001}},
         "采购管理:采购单据[采购订单]"},
        {"enabled role", "10002", {{"emp_role", 1}}, "会员管理:会员[会员卡]"},
        {"disabled role grants nothing", "10003", {{"emp_role", 2}}, ""},
        {"disabled role's items on an own system", "10004", {{"emp_nav", 2}, {"emp_role", 2}}, "采购管理:"},
        {"own and role together",
         "10005",
         {{"emp_role", 1}, {"emp_nav", 2}, {"emp_menu", 2003}, {"emp_menu", 2004}, {"emp_menu", 2005}},
         "采购管理:统计[报表[进货汇总]] | 会员管理:会员[会员卡]"},
        {"folders without a visible item",
         "10006",
         {{"emp_nav", 2}, {"emp_menu", 2000}, {"emp_menu", 2003}, {"emp_menu", 2004}, {"emp_menu", 2006}},
         "采购管理:"},
        {"item whose folder is not granted", "10007", {{"emp_nav", 2}, {"emp_menu", 2001}}, "采购管理:"},
        {"items of a system not granted", "10008", {{"emp_menu", 3000}, {"emp_menu", 3001}}, ""},
        {"command out of use", "10009", {{"emp_nav", 2}, {"emp_menu", 2007}}, "采购管理:"},
        {"system out of use", "10010", {{"emp_nav", 4}, {"emp_menu", 4000}}, ""},
        {"nothing granted", "10011", {}, ""},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.user);
        // Each case has its own user code, as the grants stay in the database for the cases that
        // follow.
        addUser(db(), code, QStringLiteral("职员"));
        for (const Grant &g : c.grants)
            grant(db(), QString::fromLatin1(g.table), code, g.id);
        EXPECT_EQ(render(UserGrants(db(), user(code)).systems()).toStdString(), std::string(c.expected));
    }
}

TEST_P(MenuTest, AdministratorSeesEveryItemInUse)
{
    // No grants are added for this user, and the code counts in either letter case. Left out even
    // so are the empty folder 2006, item 2007 with its disabled command, and system 4.
    for (const QString &code : {QStringLiteral("admin"), QStringLiteral("ADMIN")}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(
            render(UserGrants(db(), user(code)).systems()).toStdString(),
            std::string(
                "系统: | 采购管理:采购单据[采购订单,采购入库],统计[报表[进货汇总]] | 会员管理:会员[会员卡]"));
    }
}

TEST_P(MenuTest, ItemsCarryTheirCommands)
{
    const QList<MenuNode> menu = UserGrants(db(), user(QStringLiteral("admin"))).menu(2);
    // Of the four top-level entries of system 2, just folders 2000 and 2003 remain.
    ASSERT_EQ(menu.size(), 2);
    ASSERT_EQ(menu.at(0).children.size(), 2);
    EXPECT_EQ(menu.at(0).menuId, 2000);
    EXPECT_EQ(menu.at(0).commandId, 0);
    EXPECT_EQ(menu.at(0).children.at(1).menuId, 2002);
    EXPECT_EQ(menu.at(0).children.at(1).commandId, 102);
}

TEST_P(MenuTest, ButtonCodesOfOwnGrantsAndEnabledRolesForOneClass)
{
    addUser(db(), QStringLiteral("20001"), QStringLiteral("钱七"));
    grant(db(), QStringLiteral("emp_role"), QStringLiteral("20001"), 1);
    grant(db(), QStringLiteral("emp_role"), QStringLiteral("20001"), 2);
    grantButton(db(), QStringLiteral("20001"), QStringLiteral("TfrmPurch"), QStringLiteral("m_LBSave"));
    grantButton(db(), QStringLiteral("20001"), QStringLiteral("TfrmOther"), QStringLiteral("m_LBPrint"));
    // A role's grant, as the trailing true says, with the class name in lower case: it must still
    // count for TfrmPurch.
    grantButton(db(), 1, QStringLiteral("tfrmpurch"), QStringLiteral("m_LBAudit"), true);
    // The user already has this button directly; it must appear once in the result.
    grantButton(db(), 1, QStringLiteral("TfrmPurch"), QStringLiteral("m_LBSave"), true);
    // Role 2 is disabled, so this button must not appear although the user holds the role.
    grantButton(db(), 2, QStringLiteral("TfrmPurch"), QStringLiteral("m_LBDelItem"), true);

    const UserGrants grants(db(), user(QStringLiteral("20001")));
    // In alphabetical order, not in the order of granting: m_LBSave was granted first.
    const QStringList expected{QStringLiteral("m_LBAudit"), QStringLiteral("m_LBSave")};
    EXPECT_EQ(grants.buttonCodes(QStringLiteral("TfrmPurch")), expected);
    EXPECT_EQ(grants.buttonCodes(QStringLiteral("TFRMPURCH")), expected);
    EXPECT_EQ(grants.buttonCodes(QStringLiteral("TfrmOther")), QStringList{QStringLiteral("m_LBPrint")});
    EXPECT_TRUE(grants.buttonCodes(QStringLiteral("TfrmNone")).isEmpty());
}

ZU_INSTANTIATE_BACKENDS(MenuTest);
