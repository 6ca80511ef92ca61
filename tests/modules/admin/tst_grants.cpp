/*
 * Checks how grants of systems, menu items, buttons and roles are stored and what a user gets from
 * them at the next login. Tests tick items in the grant windows or call the grant tables directly,
 * then compare whole tables as sorted text. Several of them build the user's grants afresh from
 * the database, which ties the editing side to the login side. Failures are provoked by a missing
 * id or by dropping a table once the window has loaded, and the stored rows must then be
 * unchanged. The last part installs a user's grants for the windows and looks at which buttons
 * appear.
 */
#include "AdminTestSupport.h"

#include "common/AppError.h"
#include "framework/GrantProvider.h"
#include "host/UserGrantProvider.h"
#include "host/UserGrants.h"
#include "modules/admin/GrantCheckList.h"
#include "modules/admin/GrantTable.h"
#include "modules/admin/ufrmMenuPower.h"
#include "modules/admin/ufrmModulePower.h"
#include "modules/admin/ufrmEmpPower.h"
#include "modules/admin/ufrmRolePower.h"
#include "framework/SqlDataSet.h"

#include <QLineEdit>
#include <QPushButton>

using namespace AdminTest;
using namespace HostTest;

namespace {

// Seeds two users, one role and a menu for system 3, but no grants, so each test states the grants
// it depends on. The menu has a folder with two items, needed for partly checked states, and an
// empty folder that must still be listed.
class GrantTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Returning from the base SetUp after a fatal failure or skip does not end this function,
        // so seeding is stopped here.
        if (HasFatalFailure() || IsSkipped())
            return;
        addUser(db(), QStringLiteral("00001"), QStringLiteral("张三"));
        addUser(db(), QStringLiteral("00002"), QStringLiteral("李四"));
        addRole(db(), 1, QStringLiteral("采购员"), 0);
        addCommand(db(), 11, QStringLiteral("订单"), QStringLiteral("TfrmOrder"));
        addCommand(db(), 12, QStringLiteral("入库"), QStringLiteral("TfrmPurch"));
        addNav(db(), 3, QStringLiteral("采购"));
        addMenu(db(), 3, 3000, 0, QStringLiteral("单据"), 0);
        addMenu(db(), 3, 3001, 3000, QStringLiteral("订单"), 11);
        addMenu(db(), 3, 3002, 3000, QStringLiteral("入库"), 12);
        // A folder without children; the grant tree shows it as 空[].
        addMenu(db(), 3, 3003, 0, QStringLiteral("空"), 0);
    }
    MessageBoxRecorder boxes;
};

// Accepts the bare title or the full text shown in the first column, and returns the first match
// in display order. An unknown title gives nullptr, which the callers dereference, so a wrong
// title crashes the test instead of failing it.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &title)
{
    for (QTreeWidgetItem *item : MenuTree::displayOrder(tree)) {
        if (MenuTree::title(item) == title || item->text(0) == title)
            return item;
    }
    return nullptr;
}

} // namespace

// Covers the four combinations of stored row and tick. Only the two where they differ may change
// the table.
TEST_P(GrantTest, CheckListSaveWritesOnlyTheDifference)
{
    struct Case
    {
        const char *name;
        bool hadRow;
        bool ticked;
        bool hasRow;
    };
    const Case cases[] = {
        {"ticked, no row: inserted", false, true, true},
        {"ticked, row: kept", true, true, true},
        {"unticked, row: deleted", true, false, false},
        {"unticked, no row: nothing", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows left by the previous case are removed first.
        Sql::exec(db(), QStringLiteral("delete from zu_role_nav"));
        grant(db(), QStringLiteral("role_nav"), 1, 1); // another system, untouched
        if (c.hadRow)
            grant(db(), QStringLiteral("role_nav"), 1, 3);
        // Only system 3 is passed, so the row for system 1 must survive: the save works on the
        // listed items and not on everything the role holds.
        GrantTable::roleNav().save(db(), 1, {{{3}, c.ticked}});
        // Columns come in table order, system before role, so 3:1 is system 3 for role 1.
        const QStringList expected = c.hasRow ? QStringList{"1:1", "3:1"} : QStringList{"1:1"};
        EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_role_nav")), expected);
    }
}

TEST_P(GrantTest, AFailureInTheMiddleWritesNothing)
{
    // Stored beforehand so that the second item has a row to delete, and the rollback has to undo
    // both an insert and a delete.
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00001"), 3002);
    const QStringList before = rowsOf(db(), QStringLiteral("zu_emp_menu"));
    // The third item has no id: its insert fails after the first two have run.
    EXPECT_THROW(GrantTable::empMenu().save(db(), QStringLiteral("00001"),
                                            {{{3001}, true}, {{3002}, false}, {{QVariant()}, true}}),
                 AppError);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_menu")), before);
}

// Item 3002 is granted to another user and to a role. Neither row may list the item twice or tick
// it for user 00001.
TEST_P(GrantTest, MenuTreeListsEveryItemOnceWithTheSubjectsGrants)
{
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00001"), 3001);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00002"), 3002); // another user's
    grant(db(), QStringLiteral("role_menu"), 1, 3002);
    TfrmMenuPower dialog;
    dialog.ShowTreeEmp(3, QStringLiteral("00001"));
    EXPECT_EQ(render(*dialog.tree()), "单据[订单#11,入库#12],空[]");
    // The folder's state follows from its children: one of two is ticked.
    EXPECT_EQ(node(dialog.tree(), "单据")->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(node(dialog.tree(), "订单")->checkState(0), Qt::Checked);
    EXPECT_EQ(node(dialog.tree(), "入库")->checkState(0), Qt::Unchecked);
    // The same dialog is filled a second time. The equal text shows that the tree was replaced and
    // not appended to, and the ticks swap because the role holds 3002 instead of 3001.
    dialog.ShowTreeRole(3, 1);
    EXPECT_EQ(render(*dialog.tree()), "单据[订单#11,入库#12],空[]");
    EXPECT_EQ(node(dialog.tree(), "订单")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(node(dialog.tree(), "入库")->checkState(0), Qt::Checked);
}

// The folder has to be granted along with the item, because the user's menu is built from granted
// items and 入库 hangs under 单据.
TEST_P(GrantTest, MenuTreeSaveGrantsAPartlyCheckedFolderAndTheNextLoginSeesIt)
{
    // The system is granted separately from its menu items; the ticks below only write item rows.
    grant(db(), QStringLiteral("emp_nav"), QStringLiteral("00001"), 3);
    TfrmMenuPower dialog;
    dialog.ShowTreeEmp(3, QStringLiteral("00001"));
    node(dialog.tree(), "入库")->setCheckState(0, Qt::Checked);
    dialog.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    EXPECT_EQ(boxes.texts(), QStringList{"保存成功！"});
    // 入库 is 3002 and its partly checked folder is 3000. The unticked 订单 (3001) and the empty
    // folder (3003) get no row.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_menu")), (QStringList{"00001:3000", "00001:3002"}));
    const StaffUser user{QStringLiteral("00001"), QStringLiteral("张三")};
    EXPECT_EQ(render(UserGrants(db(), user).systems()), "采购:单据[入库]");

    // Unticking the folder unticks its children as well, so the save removes both rows.
    node(dialog.tree(), "单据")->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(dialog.mySaveTreeEmp(QStringLiteral("00001")));
    EXPECT_TRUE(rowsOf(db(), QStringLiteral("zu_emp_menu")).isEmpty());
    EXPECT_TRUE(UserGrants(db(), user).systems().value(0).menu.isEmpty());
}

TEST_P(GrantTest, AFailedTreeSaveSaysSoAndKeepsTheTree)
{
    TfrmMenuPower dialog;
    dialog.ShowTreeRole(3, 1);
    node(dialog.tree(), "订单")->setCheckState(0, Qt::Checked);
    // Dropped only now, because filling the tree reads this table.
    Sql::exec(db(), QStringLiteral("drop table zu_role_menu"));
    dialog.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, "保存失败！");
    EXPECT_EQ(boxes.boxes().first().kind, MessageBoxPresenter::Kind::Error);
    // The tick is still there, so the user can try again without repeating the work.
    EXPECT_EQ(node(dialog.tree(), "订单")->checkState(0), Qt::Checked);
}

// The rows around the revoked one differ from it in a single respect: another button, another
// window class, or a user instead of the role. A delete with too loose a condition would take one
// of them along.
TEST_P(GrantTest, ButtonTreeRevokesExactlyOneRow)
{
    grantButton(db(), 1, QStringLiteral("TfrmEmp"), QStringLiteral("m_LBNew"), true);
    grantButton(db(), 1, QStringLiteral("TfrmEmp"), QStringLiteral("m_LBEdit"), true);
    grantButton(db(), 1, QStringLiteral("TfrmNav"), QStringLiteral("m_LBEdit"), true);
    grantButton(db(), QStringLiteral("00001"), QStringLiteral("TfrmEmp"), QStringLiteral("m_LBEdit"));
    TfrmModulePower dialog;
    dialog.ShowTreeRole(1);
    QTreeWidget *tree = dialog.tree();
    // One node per window class with buttons in use; other packages' windows may be listed too.
    QTreeWidgetItem *emp = nullptr;
    QStringList classes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // The class name is kept as item data, since the visible text is the window's title, such
        // as 用户管理 for TfrmEmp.
        const QString name = tree->topLevelItem(i)->data(0, TfrmModulePower::ClassRole).toString();
        classes << name;
        if (name == "TfrmEmp")
            emp = tree->topLevelItem(i);
    }
    for (const char *name : {"TfrmEmp", "TfrmEmpPower", "TfrmNav", "TfrmRolePower"})
        EXPECT_EQ(classes.count(QString::fromLatin1(name)), 1) << name;
    ASSERT_NE(emp, nullptr);
    EXPECT_EQ(emp->text(0), "用户管理");
    // Two buttons of this class are granted and the others are not.
    EXPECT_EQ(emp->checkState(0), Qt::PartiallyChecked);
    for (int i = 0; i < emp->childCount(); ++i) {
        if (emp->child(i)->data(0, TfrmModulePower::ButtonRole).toString() == "m_LBEdit")
            emp->child(i)->setCheckState(0, Qt::Unchecked);
    }
    EXPECT_TRUE(dialog.mySaveTreeRole(1));
    // Only m_LBEdit of TfrmEmp is gone. The same button of TfrmNav stays, and so does the user's
    // own grant in the other table.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_role_buttons")),
              (QStringList{"1:TfrmEmp:m_LBNew", "1:TfrmNav:m_LBEdit"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_buttons")), QStringList{"00001:TfrmEmp:m_LBEdit"});

    // User 00002 has no button rows of its own, so what it gets below comes through role 1.
    grant(db(), QStringLiteral("emp_role"), QStringLiteral("00002"), 1);
    const StaffUser user{QStringLiteral("00002"), QStringLiteral("李四")};
    EXPECT_EQ(UserGrants(db(), user).buttonCodes(QStringLiteral("TfrmEmp")), QStringList{"m_LBNew"});
}

// A button is matched to its stored row by name: the widget's object name must equal button_code.
// A button added to the toolbar needs a row in zu_buttons and an entry in this list.
TEST_P(GrantTest, EveryToolbarButtonOfTheWindowsIsListed)
{
    const QStringList roleButtons = {"m_LBAdd",       "m_LBDel",         "m_LBSave",
                                     "m_LBMenuPower", "m_LBModulePower", "m_LBClose"};
    TfrmRolePower window;
    for (const QString &name : roleButtons) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(window.findChild<QPushButton *>(name), nullptr);
        EXPECT_TRUE(Sql::exists(db(),
                                QStringLiteral("select 1 from zu_buttons where from_class = 'TfrmRolePower'"
                                               " and button_code = :code and state = 0"),
                                {{QStringLiteral("code"), name}}));
    }
    EXPECT_TRUE(
        Sql::exists(db(), QStringLiteral("select 1 from zu_buttons where from_class = 'TfrmEmpPower'"
                                         " and button_code = 'm_LBRole' and button_name = '角色管理'")));
}

// A new role gets the id after the highest one stored. Once role 2 is deleted the next role is 2
// again, and any grant row left behind would silently become its own.
TEST_P(GrantTest, RoleIdsComeFromTheStoreAndADeletedRoleTakesItsGrantsAlong)
{
    // Role 2 gets one row in each of the four grant tables, so an empty table later proves that
    // the deletion reached it.
    addRole(db(), 2, QStringLiteral("仓管"), 0);
    grant(db(), QStringLiteral("role_nav"), 2, 3);
    grant(db(), QStringLiteral("role_menu"), 2, 3001);
    grantButton(db(), 2, QStringLiteral("TfrmEmp"), QStringLiteral("m_LBNew"), true);
    grant(db(), QStringLiteral("emp_role"), QStringLiteral("00001"), 2);

    TfrmRolePower window;
    window.show();
    SqlDataSet *roles = window.roles();
    ASSERT_EQ(roles->recordCount(), 2);
    roles->last();
    // Queued first, since deleteRole() asks before it deletes.
    boxes.answerNext(true);
    ASSERT_TRUE(window.deleteRole()); // role 2, the highest id
    for (const char *table : {"zu_role_nav", "zu_role_menu", "zu_role_buttons", "zu_emp_role"})
        EXPECT_TRUE(rowsOf(db(), QString::fromLatin1(table)).isEmpty()) << table;

    // The new role takes id 2 again: it must start with no grants.
    window.addRole();
    roles->setValue(QStringLiteral("role_name"), QStringLiteral("新角色"));
    ASSERT_TRUE(window.save());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_role")), (QStringList{"1:采购员:0", "2:新角色:0"}));
    EXPECT_TRUE(rowsOf(db(), QStringLiteral("zu_role_nav")).isEmpty());
}

// Gives one save three kinds of change: a new role, a renamed role and the systems of role 1. The
// last kind fails, so the first two must be undone with it.
TEST_P(GrantTest, RoleSaveIsOneTransaction)
{
    TfrmRolePower window;
    window.show();
    window.systems()->itemOf(3)->setCheckState(Qt::Checked);
    window.addRole();
    window.roles()->setValue(QStringLiteral("role_name"), QStringLiteral("新角色"));
    // Adding a role made the new one current; going back to the first record makes the rename and
    // the system tick apply to role 1.
    window.roles()->first();
    window.roles()->setValue(QStringLiteral("role_name"), QStringLiteral("改名"));
    // The systems of role 1 fail to save: neither the new role nor the rename stays.
    Sql::exec(db(), QStringLiteral("drop table zu_role_nav"));
    // Ticked again after the return to role 1, so that the save has a system row to write for it.
    window.systems()->itemOf(3)->setCheckState(Qt::Checked);
    EXPECT_FALSE(window.save());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_role")), QStringList{"1:采购员:0"});
    // The screen keeps the unsaved tick although the database was rolled back.
    EXPECT_EQ(window.systems()->itemOf(3)->checkState(), Qt::Checked);
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
}

// The menu items belong to role 1 and the system to the user, so the login result is right only if
// both lists were stored.
TEST_P(GrantTest, UserSystemsAndRolesAreSavedTogetherAndReachTheNextLogin)
{
    grant(db(), QStringLiteral("role_menu"), 1, 3000);
    grant(db(), QStringLiteral("role_menu"), 1, 3002);
    grant(db(), QStringLiteral("emp_nav"), QStringLiteral("00001"), 1);
    TfrmEmpPower window;
    window.show();
    EXPECT_EQ(window.users()->recordCount(), 2); // the administrator is not listed
    auto *code = window.findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"));
    code->setText(QStringLiteral("nobody"));
    // setText() does not raise returnPressed, so the signal is emitted by hand to start the
    // search.
    emit code->returnPressed();
    EXPECT_EQ(boxes.texts(), QStringList{"此操作员不存在吗！"});
    // The blanks around the code are ignored by the search.
    code->setText(QStringLiteral(" 00001 "));
    emit code->returnPressed();
    EXPECT_EQ(window.users()->value(QStringLiteral("emp_code")).toString(), "00001");
    // The system list has followed the found user, who was granted system 1 above.
    EXPECT_EQ(window.systems()->itemOf(1)->checkState(), Qt::Checked);

    window.systems()->itemOf(1)->setCheckState(Qt::Unchecked);
    window.systems()->itemOf(3)->setCheckState(Qt::Checked);
    window.roles()->itemOf(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(window.save());
    // Unticking system 1 removed its row and ticking system 3 added one, in the same save.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_nav")), QStringList{"3:00001"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_role")), QStringList{"1:00001"});
    const StaffUser user{QStringLiteral("00001"), QStringLiteral("张三")};
    // System 3 comes from the user's own row, and the folder 3000 with item 3002 comes from the
    // role.
    EXPECT_EQ(render(UserGrants(db(), user).systems()), "采购:单据[入库]");

    // The roles fail after the systems have been written: neither stays.
    window.systems()->itemOf(1)->setCheckState(Qt::Checked);
    window.roles()->itemOf(1)->setCheckState(Qt::Unchecked);
    Sql::exec(db(), QStringLiteral("drop table zu_emp_role"));
    EXPECT_FALSE(window.save());
    // System 1 was ticked and written before the roles failed, yet only the row of the earlier
    // save remains.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_nav")), QStringList{"3:00001"});
}

// Instantiation covers the whole suite, so the GrantTest test further down runs as well and needs
// no second line.
ZU_INSTANTIATE_BACKENDS(GrantTest);

namespace {

// The grants the host gives a logged-in user, installed for the windows as the host does.
class InstalledGrants
{
public:
    InstalledGrants(const QSqlDatabase &db, const StaffUser &user)
        : m_grants(db, user)
        , m_provider(m_grants)
    {
        // Hands out a pointer to a member, so this object must stay in place and outlive the
        // windows that ask for grants.
        GrantProvider::install(&m_provider);
    }
    // The destructor body runs before the members are destroyed, so the provider is withdrawn
    // while it is still valid.
    ~InstalledGrants() { GrantProvider::uninstall(&m_provider); }

private:
    // Declared before the provider, which is built from it: members are initialised in declaration
    // order and destroyed in reverse.
    UserGrants m_grants;
    UserGrantProvider m_provider;
};

} // namespace

// Being able to save in the user rights window does not open the role window; m_LBRole has to be
// granted by itself. The administrator gets it without any row.
TEST_P(GrantTest, OpeningTheRoleWindowFromTheUserGrantsNeedsAGrantOfItsOwn)
{
    struct Case
    {
        const char *name;
        const char *user;
        QStringList granted; // TfrmEmpPower buttons of 00001
        bool roleButton;
    };
    const Case cases[] = {
        {"the administrator", "admin", {}, true},
        {"granted the save only", "00001", {"m_LBSave"}, false},
        {"granted the role window", "00001", {"m_LBSave", "m_LBRole"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), QStringLiteral("delete from zu_emp_buttons"));
        for (const QString &code : c.granted)
            grantButton(db(), QStringLiteral("00001"), QStringLiteral("TfrmEmpPower"), code);
        // Built after the rows are written and before the window, so the grants include them and
        // are still installed when the window is destroyed. The session stays the administrator's
        // in each case; the rights follow the user given here.
        InstalledGrants grants(db(), {QString::fromLatin1(c.user), QStringLiteral("x")});
        TfrmEmpPower window;
        window.show();
        auto *role = window.findChild<QPushButton *>(QStringLiteral("m_LBRole"));
        // The visible button and the answer of isGranted() are checked against the same value, so
        // the two cannot drift apart.
        EXPECT_EQ(!role->isHidden() && role->isEnabled(), c.roleButton);
        EXPECT_EQ(window.isGranted(QStringLiteral("m_LBRole")), c.roleButton);
        const bool admin = QString::fromLatin1(c.user) == QLatin1String("admin");
        // No case grants m_LBMenuPower, so only the administrator sees it.
        EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("m_LBMenuPower"))->isHidden(), !admin);
    }
}
