/*
 * Runs the administration windows against a seeded database and compares what the user sees with
 * what the tables hold. The fixture opens an administrator session and stores one small system
 * with a menu and a user grant. Tests then drive the real widgets by object name or through the
 * window's own methods and read the rows back as text. Message boxes go to a recorder, which also
 * supplies answers to questions, so an answer has to be queued before the action that asks. The
 * image path test needs no database and stands outside the fixture.
 */
#include "AdminTestSupport.h"

#include "EditorInput.h"
#include "HostWindowSupport.h"
#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "modules/admin/MenuStore.h"
#include "modules/admin/MenuTreeView.h"
#include "modules/admin/NavReach.h"
#include "modules/admin/ufrmEmpFind.h"
#include "modules/admin/ufrmMenu.h"
#include "modules/admin/ufrmNav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace AdminTest;
using namespace HostTest;

namespace {

// Seeds system 3 with the folder 单据 holding 订单. Command 12 (入库) is stored but left out of the
// menu, so a test can drop it in, and user 00001 holds a grant on item 3001 that must follow,
// vanish or stay as each test expects.
class AdminWindowTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A fatal failure or skip inside the base SetUp only leaves that function, so it has to be
        // checked here too; otherwise the seeding below would run without a usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Commands 11 and 12 end in library 2 and command 13 in library 6. The drop test counts
        // exactly two commands in library 2, so adding another one there breaks it.
        addCommand(db(), 11, QStringLiteral("订单"), QStringLiteral("TfrmOrder"), 0, 0, 2);
        addCommand(db(), 12, QStringLiteral("入库"), QStringLiteral("TfrmPurch"), 0, 0, 2);
        addCommand(db(), 13, QStringLiteral("系统菜单定义"), QStringLiteral("TfrmNav"), 0, 0, 6);
        addNav(db(), 3, QStringLiteral("采购"));
        // Command id 0 makes the item a folder, and parent 0 puts it at the top level.
        addMenu(db(), 3, 3000, 0, QStringLiteral("单据"), 0);
        addMenu(db(), 3, 3001, 3000, QStringLiteral("订单"), 11);
        addUser(db(), QStringLiteral("00001"), QStringLiteral("张三"));
        // The grant names the menu item id 3001, not command 11, so a save that renumbers the
        // items has to rewrite it.
        grant(db(), QStringLiteral("emp_menu"), QStringLiteral("00001"), 3001);
    }
    MessageBoxRecorder boxes;
};

// Returns the first match in display order, so with duplicate titles the upper item wins. The
// result is nullptr when nothing matches, and callers here pass it straight on, so the title must
// exist in the tree.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &title)
{
    for (QTreeWidgetItem *node : MenuTree::displayOrder(tree)) {
        if (MenuTree::title(node) == title)
            return node;
    }
    return nullptr;
}

} // namespace

// The seeded commands refer to window classes by text, such as TfrmNav, so the lookup is by string
// as well. The streamed name shows which class is missing.
TEST_P(AdminWindowTest, TheFourWindowsAreRegistered)
{
    for (const char *name : {"TfrmNav", "TfrmEmp", "TfrmRolePower", "TfrmEmpPower"})
        EXPECT_TRUE(ClassRegistry::instance().contains(QString::fromLatin1(name))) << name;
}

// Saving numbers the items in display order, so putting 入库 before 订单 moves 订单 from 3001 to 3002.
// The user's grant must move with it; left at 3001 it would now open 入库 instead.
TEST_P(AdminWindowTest, MenuEditorDropsACommandAndSavesWithGrantsFollowing)
{
    TfrmMenu editor;
    editor.show();
    editor.ShowTreeView(3);
    EXPECT_EQ(render(*editor.menuTree()), "单据[订单#11]");
    // The command tree lists the commands of the current library, so the library is chosen before
    // the tree is counted.
    ASSERT_TRUE(editor.libraries()->locate(QStringLiteral("lib_id"), 2));
    ASSERT_EQ(editor.commandTree()->topLevelItemCount(), 2);
    editor.commandTree()->setCurrentItem(editor.commandTree()->topLevelItem(1)); // 入库
    // Dropped onto 订单: lands before it.
    ASSERT_TRUE(editor.menuTree()->dropFrom(editor.commandTree(), find(editor.menuTree(), "订单")));
    editor.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    EXPECT_EQ(boxes.texts(), QStringList{"保存成功！"});
    // Folder first, then its children from top to bottom: 3000, 3001 for the dropped command 12,
    // 3002 for command 11, both with parent 3000.
    EXPECT_EQ(storedMenu(db(), 3), (QStringList{"3000:0:0:单据", "3001:3000:12:入库", "3002:3000:11:订单"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_menu")), QStringList{"00001:3002"});
    // A second save knows the ids the first stored.
    editor.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    // If the editor still took 3001 for the stored id of 订单, this save would look for the grant
    // under the wrong item and the row 00001:3002 could be lost or moved.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_menu")), QStringList{"00001:3002"});
}

// Forces a key collision: system 5 already owns menu id 3002, which system 3 needs as soon as it
// has a third item.
TEST_P(AdminWindowTest, AFailedMenuSaveKeepsTheTreeAndTheStoredMenu)
{
    addNav(db(), 5, QStringLiteral("其他"));
    addMenu(db(), 5, 3002, 0, QStringLiteral("占用"), 11);
    TfrmMenu editor;
    editor.ShowTreeView(3);
    editor.menuTree()->setCurrentItem(find(editor.menuTree(), "单据"));
    // The tree now has three items, so the save needs ids 3000 to 3002 and fails on the last one.
    editor.findChild<QPushButton *>(QStringLiteral("btNewSub"))->click();
    // Taken after the edit, so it includes the unsaved item. An equal text after the failure shows
    // that the user's work was not replaced by the stored menu.
    const QString shown = render(*editor.menuTree());
    EXPECT_FALSE(editor.SaveMenu(3));
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
    EXPECT_EQ(render(*editor.menuTree()), shown);
    // Both the menu rows and the grant are as seeded, so what the save had done before the
    // collision was rolled back.
    EXPECT_EQ(storedMenu(db(), 3), (QStringList{"3000:0:0:单据", "3001:3000:11:订单"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_menu")), QStringList{"00001:3001"});
}

TEST_P(AdminWindowTest, TitlesAndPreview)
{
    TfrmMenu editor;
    editor.ShowTreeView(3);
    editor.menuTree()->setCurrentItem(find(editor.menuTree(), "订单"));
    auto *title = editor.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *apply = editor.findChild<QPushButton *>(QStringLiteral("SpeedButton1"));
    EXPECT_EQ(title->text(), "订单");
    // The editor is not shown in this test, so isVisible() would be false in any case. isHidden()
    // tells whether the button itself was hidden.
    EXPECT_TRUE(apply->isHidden());
    title->setText(QStringLiteral("采购订单"));
    // QLineEdit emits textEdited only for user input, not for setText(), so the signal is raised
    // by hand to imitate typing.
    emit title->textEdited(title->text());
    EXPECT_FALSE(apply->isHidden());
    apply->click();
    // The tree shows the command id padded to six digits before the title, here 11 as 000011. The
    // preview below uses the bare title.
    EXPECT_EQ(editor.menuTree()->currentItem()->text(0), "[000011] 采购订单");
    EXPECT_TRUE(apply->isHidden());

    editor.MenuPreview();
    const QList<QAction *> entries = editor.findChild<QMenuBar *>()->actions();
    // One entry belongs to the preview itself and one to the only top-level folder. The size is
    // asserted because the lines below index into the list.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0)->text(), "预演菜单&Z");
    ASSERT_NE(entries.at(1)->menu(), nullptr);
    EXPECT_EQ(entries.at(1)->text(), "单据");
    ASSERT_EQ(entries.at(1)->menu()->actions().size(), 1);
    EXPECT_EQ(entries.at(1)->menu()->actions().at(0)->text(), "采购订单");
}

// The fixture already has a row in zu_emp_menu; the grants added here put one into each of the
// other three tables, so an empty table afterwards proves a deletion.
TEST_P(AdminWindowTest, DeletingASystemTakesItsMenuAndGrants)
{
    grant(db(), QStringLiteral("emp_nav"), QStringLiteral("00001"), 3);
    addRole(db(), 1, QStringLiteral("采购员"), 0);
    grant(db(), QStringLiteral("role_nav"), 1, 3);
    grant(db(), QStringLiteral("role_menu"), 1, 3000);
    TfrmNav window;
    window.show();
    ASSERT_TRUE(window.systems()->locate(QStringLiteral("nav_id"), 3));
    // Queued before the call, because the question is asked inside deleteCurrent().
    boxes.answerNext(true);
    EXPECT_TRUE(window.deleteCurrent());
    EXPECT_EQ(boxes.texts(), QStringList{"真的删除记录吗！"});
    for (const char *table : {"zu_emp_nav", "zu_role_nav", "zu_emp_menu", "zu_role_menu"})
        EXPECT_TRUE(rowsOf(db(), QString::fromLatin1(table)).isEmpty()) << table;
    EXPECT_TRUE(storedMenu(db(), 3).isEmpty());
    EXPECT_FALSE(Sql::exists(db(), QStringLiteral("select 1 from zu_nav where nav_id = 3")));
}

TEST_P(AdminWindowTest, TheSystemWithTheLastItemOfTheSystemsWindowStays)
{
    // Command 13 opens TfrmNav, the window under test. With its item in system 3, deleting that
    // system would take away the last menu path to the window where systems are managed.
    addMenu(db(), 3, 3002, 3000, QStringLiteral("系统菜单定义"), 13);
    TfrmNav window;
    window.show();
    ASSERT_TRUE(window.systems()->locate(QStringLiteral("nav_id"), 3));
    // The user agrees to the deletion, so a false result can only come from the refusal and not
    // from a declined question.
    boxes.answerNext(true);
    EXPECT_FALSE(window.deleteCurrent());
    EXPECT_EQ(boxes.texts().last(), NavReach::refusal);
    EXPECT_EQ(storedMenu(db(), 3).size(), 3);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_emp_menu")), QStringList{"00001:3001"});
    // System 3 and the one the database holds before the fixture adds its own.
    EXPECT_EQ(window.systems()->recordCount(), 2);
}

// Item ids of system 3 start at 3000, that is code times 1000. On that scheme 2147483 starts at
// 2147483000 and has only 647 ids left below the 32-bit limit 2147483647, while 0 would start at
// the value that marks a top-level parent.
TEST_P(AdminWindowTest, ASystemCodeMustLeaveRoomForItsItems)
{
    TfrmNav window;
    window.show();
    for (const char *code : {"0", "-1", "2147483"}) {
        SCOPED_TRACE(code);
        // The recorder keeps adding texts, so it is emptied to compare the message of this code
        // alone.
        boxes.clear();
        window.systems()->append();
        window.systems()->setValue(QStringLiteral("nav_id"), QString::fromLatin1(code));
        window.systems()->setValue(QStringLiteral("nav_name"), QStringLiteral("新系统"));
        EXPECT_FALSE(window.post());
        EXPECT_EQ(boxes.texts(), QStringList{MenuStore::badNavId});
        // Drops the rejected row; left pending, it would be posted along with the next code.
        window.systems()->cancelUpdates();
    }
    window.systems()->append();
    window.systems()->setValue(QStringLiteral("nav_id"), 7);
    window.systems()->setValue(QStringLiteral("nav_name"), QStringLiteral("新系统"));
    EXPECT_TRUE(window.post());
    // The state was not entered above, so 0 is what a new system gets by default.
    EXPECT_TRUE(Sql::exists(db(), QStringLiteral("select 1 from zu_nav where nav_id = 7 and state = 0")));
    // A stored system's code is not edited: its menu ids and grants hang on it.
    EXPECT_FALSE(window.findChild<QLineEdit *>(QStringLiteral("edNavId"))->isEnabled());
}

// Only a path that begins with the program folder, compared as a whole folder name, is shortened.
TEST(NavImage, StoredRelativeOnlyUnderTheProgramFolder)
{
    struct Case
    {
        const char *chosen;
        const char *dir;
        const char *stored;
    };
    // The second row leaves out the trailing slash and must give the same result. In the third the
    // folder occurs later in the path, in the fourth it is only the start of another name (zu2),
    // and in the last only the leading occurrence is cut.
    const Case cases[] = {
        {"/opt/zu/img/a.bmp", "/opt/zu/", "img/a.bmp"},
        {"/opt/zu/img/a.bmp", "/opt/zu", "img/a.bmp"},
        {"/data/opt/zu/a.bmp", "/opt/zu/", "/data/opt/zu/a.bmp"},
        {"/opt/zu2/a.bmp", "/opt/zu/", "/opt/zu2/a.bmp"},
        {"/opt/zu/x/opt/zu/a.bmp", "/opt/zu/", "x/opt/zu/a.bmp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmNav::storedImagePath(c.chosen, c.dir), c.stored) << c.chosen;
}

// Depth first with siblings by id: 1, 2, 3, 6, 5. Plain id order would put 分店 (5) before 仓库 (6).
// 总部 is not inserted here, it is in the database already.
TEST_P(AdminWindowTest, TheSearchListsDepartmentsInTreeOrder)
{
    Sql::exec(db(), QStringLiteral("insert into zu_department (depart_id, parent_id, depart_name)"
                                   " values (5, 0, '分店'), (2, 1, '采购'), (3, 2, '一组'), (6, 1, '仓库')"));
    // Declared before the dialog so that it outlives it. The scheme file lies in this temporary
    // folder, so schemes saved elsewhere cannot fill the fields.
    QTemporaryDir dir;
    TfrmEmpFind dialog;
    dialog.setSchemeFilePath(dir.filePath(QStringLiteral("FindDef.xml")));
    dialog.show();
    auto *departments = dialog.findChild<QComboBox *>(QStringLiteral("cxLookupComboBox1"));
    ASSERT_NE(departments, nullptr);
    QStringList names;
    for (int i = 0; i < departments->count(); ++i)
        names.append(departments->itemText(i));
    EXPECT_EQ(names, (QStringList{"总部", "采购", "一组", "仓库", "分店"}));
    QVariantMap params;
    // The text starts with " and" because it is appended to an existing where clause; values
    // travel separately as named parameters.
    EXPECT_EQ(dialog.conditions(&params), " and e.state = :f_state") << "no department chosen yet";
    EXPECT_EQ(params.value("f_state").toInt(), 0);
    params.clear();
    // Chosen by department id: 2 is 采购, which stands at index 1, while index 2 would be 一组.
    chooseKey(departments, 2);
    EXPECT_EQ(departments->currentText(), QStringLiteral("采购"));
    EXPECT_EQ(dialog.conditions(&params), " and e.depart_id = :f_depart and e.state = :f_state");
    EXPECT_EQ(params.value("f_depart").toInt(), 2);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// What was typed and saved as a scheme comes back at the next opening and gives the same
// conditions; the department is kept by its id, not by its place in the list.
TEST_P(AdminWindowTest, TheUserSearchKeepsItsConditionsInSchemes)
{
    Sql::exec(db(), QStringLiteral("insert into zu_department (depart_id, parent_id, depart_name)"
                                   " values (2, 1, '采购'), (3, 2, '一组')"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("FindDef.xml"));
    QVariantMap saved;
    QString savedSql;
    {
        // The inner scope destroys this dialog, so the second one can get the conditions only from
        // the scheme file.
        TfrmEmpFind dialog;
        dialog.setSchemeFilePath(file);
        dialog.show();
        auto *departments = dialog.findChild<QComboBox *>(QStringLiteral("cxLookupComboBox1"));
        chooseKey(departments, 3);
        // The blanks are trimmed before the wildcards are added, giving %张%. The phone number
        // below is compared exactly.
        dialog.findChild<QLineEdit *>(QStringLiteral("cxTextEdit2"))->setText(QStringLiteral(" 张 "));
        dialog.findChild<QLineEdit *>(QStringLiteral("cxTextEdit4"))->setText(QStringLiteral("139"));
        dialog.findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->setChecked(true);
        dialog.myNewFind(QStringLiteral("采购一组"));
        savedSql = dialog.conditions(&saved);
    }
    EXPECT_EQ(savedSql, " and e.depart_id = :f_depart and e.emp_name like :f_name and e.phone = :f_phone"
                        " and e.state = :f_state");
    EXPECT_EQ(saved.value("f_depart").toInt(), 3);
    EXPECT_EQ(saved.value("f_name").toString(), QStringLiteral("%张%"));
    EXPECT_EQ(saved.value("f_phone").toString(), QStringLiteral("139"));
    EXPECT_EQ(saved.value("f_state").toInt(), 1);

    // A department added since sorts into the tree and does not move the kept choice.
    Sql::exec(db(), QStringLiteral("insert into zu_department (depart_id, parent_id, depart_name)"
                                   " values (4, 1, '财务')"));
    TfrmEmpFind dialog;
    dialog.setSchemeFilePath(file);
    dialog.show();
    auto *schemes = dialog.findChild<QListWidget *>(QStringLiteral("cxListView1"));
    ASSERT_NE(schemes, nullptr);
    const QList<QListWidgetItem *> found = schemes->findItems(QStringLiteral("采购一组"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QVariantMap params;
    EXPECT_EQ(dialog.conditions(&params), " and e.state = :f_state") << "the default scheme is empty";
    // The maps are compared as a whole later, so no key from the earlier call may remain.
    params.clear();
    // Selecting the entry is enough to load the scheme; no click is needed.
    found.first()->setSelected(true);
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cxLookupComboBox1"))->currentText(),
              QStringLiteral("一组"));
    // Check boxes are not part of a scheme: the state is the user's choice at each opening.
    dialog.findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->setChecked(true);
    EXPECT_EQ(dialog.conditions(&params), savedSql);
    EXPECT_EQ(params, saved);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// TEST_P only defines the tests; this line makes them run, with the database backend as parameter.
ZU_INSTANTIATE_BACKENDS(AdminWindowTest);
