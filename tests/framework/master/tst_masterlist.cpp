/*
 * Runs a MasterListWindow built from a small MasterDescription through its work: adding goods in
 * the edit dialog, searching, and filtering by the group tree. Toolbar clicks open modal dialogs
 * and block until these close, so each test first registers a callback with whenModal, which fills
 * in and closes the dialog, and then clicks. Results are compared on two sides: rows() asks the
 * database, while listQuery() shows what the list holds, including rows and edits not yet saved.
 * The fixture opens a session over a test database with one group, 5, and one brand, 7, which the
 * dialogs then pick.
 */
#include "EditorInput.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/MasterCodes.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/master/MasterEditDialog.h"
#include "framework/master/MasterListWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A search dialog with a name and the two state boxes.
class ProbeFind : public TfrmFindBase
{
public:
    // The object names given here are the ones the conditions callback of probeDescription() and
    // the find tests look up, so they must change together.
    ProbeFind()
    {
        FindFormBuilder form(this);
        form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("名称："));
        form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("禁用")}});
    }
};

// One small description: rows of zu_goods with a group, a brand, a name and a state.
MasterDescription probeDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmProbeList");
    d.caption = QStringLiteral("probe");
    d.table = QStringLiteral("zu_goods");
    d.keyField = QStringLiteral("goods_code");
    // Left joins keep goods whose brand or group is missing. The closing where 1=1 lets further
    // conditions be joined on with a plain and. There is no order by, so tests must not rely on
    // the row order.
    d.listSql = QStringLiteral("select zu_goods.*,zu_brand.brand_name,zu_goods_group.group_name from zu_goods "
                               "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                               "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id where 1=1");
    d.columns = {{QStringLiteral("代码"), QStringLiteral("goods_code")},
                 {QStringLiteral("名称"), QStringLiteral("goods_name")}};
    d.countNoun = QStringLiteral("测试");
    d.treeSql = QStringLiteral("select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id");
    d.toolbar = {QStringLiteral("m_LBNew"), QStringLiteral("m_LBEdit"), QStringLiteral("m_LBDel"),
                 QStringLiteral("m_LBFind")};
    // Each call builds a new dialog and hands the pointer to the caller; the description keeps
    // none.
    d.createFind = [] { return new ProbeFind; };
    // Reads the dialog's editors by name and turns them into conditions. With neither or both
    // state boxes ticked, goods of both states are found.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        c.addContains(QStringLiteral("zu_goods.goods_name"), find.text(QStringLiteral("cxTextEdit2")));
        c.addStates(QStringLiteral("zu_goods.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };
    d.dialogName = QStringLiteral("frmProbeEdit");
    // A lookup editor stores the key in group_id and shows the name from lookupSql. Its object
    // name, group, is what the tests use to find the combo box.
    MasterEditor group{MasterEditor::Kind::Lookup, QStringLiteral("group"), QStringLiteral("类别"),
                       QStringLiteral("group_id")};
    group.lookupSql = QStringLiteral("select group_id,group_name from zu_goods_group order by group_id");
    group.nameField = QStringLiteral("group_name");
    MasterEditor brand{MasterEditor::Kind::Lookup, QStringLiteral("brand"), QStringLiteral("品牌"),
                       QStringLiteral("brand_id")};
    brand.lookupSql = QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id");
    brand.nameField = QStringLiteral("brand_name");
    d.editors = {group, brand,
                 {MasterEditor::Kind::Text, QStringLiteral("name"), QStringLiteral("名称"), QStringLiteral("goods_name")},
                 {MasterEditor::Kind::Check, QStringLiteral("state"), QStringLiteral("禁用"), QStringLiteral("state")}};
    // Brand has no entry here, so only a missing group or name stops a save.
    d.checks = {{QStringLiteral("group_id"), QStringLiteral("【类别】不能为空！")},
                {QStringLiteral("goods_name"), QStringLiteral("【名称】不能为空！")}};
    // The rule draws the code on the connection it is handed. This lets a number taken during a
    // save be rolled back with it, which the failed-insert test relies on.
    d.codeRule = [](const QSqlDatabase &db) { return QVariant(MasterCodes::nextGoodsCode(db)); };
    d.newRowDefaults = {{QStringLiteral("state"), 0}};
    // Key and name are kept in pairs; keeping only the key would leave the next row with a group
    // or brand but no name to show.
    d.keepOnContinue = {QStringLiteral("group_id"), QStringLiteral("group_name"), QStringLiteral("brand_id"),
                        QStringLiteral("brand_name")};
    d.insertColumns = {QStringLiteral("goods_code"), QStringLiteral("group_id"), QStringLiteral("goods_name"),
                       QStringLiteral("brand_id"), QStringLiteral("state")};
    // goods_code is in the insert list but not here: it is the key field, and editing a row must
    // not rewrite it.
    d.updateColumns = {QStringLiteral("group_id"), QStringLiteral("goods_name"), QStringLiteral("brand_id"),
                       QStringLiteral("state")};
    return d;
}

class MasterListTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be checked before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        Sql::exec(db(), QStringLiteral("insert into zu_goods_group(group_id,parent_id,group_name) values(5,0,'鞋')"));
        Sql::exec(db(), QStringLiteral("insert into zu_brand(brand_id,brand_name) values(7,'飞跃')"));
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
    }
    // The window goes first because it works on the session and the database, which are closed
    // after it.
    void TearDown() override
    {
        m_window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    // Takes the description by value, so a test can alter its own copy first. The returned
    // reference is valid until the next open() or TearDown.
    MasterListWindow &open(MasterDescription d = probeDescription())
    {
        m_window = std::make_unique<MasterListWindow>(std::move(d));
        m_window->show();
        return *m_window;
    }
    // Counts in the database itself, so a row that is only appended in the list does not count.
    // The condition is joined on as SQL text.
    int rows(const QString &where = QStringLiteral("1=1")) const
    {
        return Sql::scalar(db(), QStringLiteral("select count(*) from zu_goods where ") + where).toInt();
    }
    // Picks group and brand by key, using the ids inserted in SetUp. An empty name is allowed,
    // which the check test uses to provoke the message.
    static void fill(MasterEditDialog *d, const QString &name)
    {
        chooseKey(d->findChild<QComboBox *>(QStringLiteral("group")), 5);
        chooseKey(d->findChild<QComboBox *>(QStringLiteral("brand")), 7);
        typeInto(d->findChild<QLineEdit *>(QStringLiteral("name")), name);
    }
    // Searching for QAbstractButton covers toolbar buttons, push buttons and check boxes alike. If
    // a click opens a modal dialog, it returns only after that dialog has closed.
    static void click(QWidget *w, const QString &name)
    {
        auto *button = w->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<MasterListWindow> m_window;
};

TEST_P(MasterListTest, AnInsertTakesItsCodeFromTheCounter)
{
    MasterListWindow &w = open();
    whenModal<MasterEditDialog>([](MasterEditDialog *d) {
        // This box turns on adding further rows after a save; it has to be available for a new
        // row.
        EXPECT_TRUE(d->findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->isEnabled());
        fill(d, QStringLiteral("跑鞋"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    // The dialog was given no code. 20001 comes from the code rule, as the first number for a
    // table that has no goods yet.
    EXPECT_EQ(rows(QStringLiteral("goods_code='20001' and goods_name='跑鞋' and group_id=5 and brand_id=7")), 1);
    EXPECT_EQ(w.listQuery()->recordCount(), 1);
    // brand_name is not among the insert columns; it belongs to the joined brand, and the list
    // must show it for the new row too.
    EXPECT_EQ(w.listQuery()->value(QStringLiteral("brand_name")).toString(), QStringLiteral("飞跃"));
    EXPECT_EQ(w.countText(), QStringLiteral(" 【测试】，共 1 条记录！"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_P(MasterListTest, ContinueAddKeepsGroupAndBrandAndCancelDropsTheLastRow)
{
    MasterListWindow &w = open();
    whenModal<MasterEditDialog>([this](MasterEditDialog *d) {
        // With the box ticked, OK saves 甲 and leaves the dialog open on a fresh row that keeps
        // group 5 and brand 7 but has an empty name.
        d->findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->setChecked(true);
        fill(d, QStringLiteral("甲"));
        click(d, QStringLiteral("cxButton1"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("group"))->currentData().toInt(), 5);
        EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("brand"))->currentData().toInt(), 7);
        EXPECT_TRUE(d->findChild<QLineEdit *>(QStringLiteral("name"))->text().isEmpty());
        typeInto(d->findChild<QLineEdit *>(QStringLiteral("name")), QStringLiteral("乙"));
        click(d, QStringLiteral("cxButton1"));
        EXPECT_EQ(rows(), 2);
        // The second save has already appended a third row, so cancelling must drop that one and
        // keep the two that were saved.
        click(d, QStringLiteral("cxButton2"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    EXPECT_EQ(rows(QStringLiteral("group_id=5 and brand_id=7")), 2);
    EXPECT_EQ(w.listQuery()->recordCount(), 2);
    // An appended row left behind would still be pending here, even if the record count happened
    // to be right.
    EXPECT_FALSE(w.listQuery()->hasPendingUpdates());
}

TEST_P(MasterListTest, CancelDropsTheAppendedRow)
{
    MasterListWindow &w = open();
    whenModal<MasterEditDialog>([](MasterEditDialog *d) {
        fill(d, QStringLiteral("丙"));
        click(d, QStringLiteral("cxButton2"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    EXPECT_EQ(w.listQuery()->recordCount(), 0);
    EXPECT_EQ(rows(), 0);
}

TEST_P(MasterListTest, AChecksMessageFocusesItsEditorAndSavesNothing)
{
    MasterListWindow &w = open();
    whenModal<MasterEditDialog>([this](MasterEditDialog *d) {
        // Group is filled and the name is empty, so the first check passes and exactly the second
        // message is expected.
        fill(d, QString());
        click(d, QStringLiteral("cxButton1"));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【名称】不能为空！")});
        EXPECT_TRUE(d->isVisible());
        click(d, QStringLiteral("cxButton2"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    EXPECT_EQ(rows(), 0);
}

TEST_P(MasterListTest, AFailedInsertKeepsTheDialogOpenAndWritesNothing)
{
    MasterDescription d = probeDescription();
    // The extra statement names a table that does not exist, so the save fails even though the
    // goods row itself is valid.
    d.extraInsertSql = {QStringLiteral("insert into zu_no_such_table(code) values(:goods_code)")};
    MasterListWindow &w = open(d);
    whenModal<MasterEditDialog>([this](MasterEditDialog *dialog) {
        fill(dialog, QStringLiteral("丁"));
        click(dialog, QStringLiteral("cxButton1"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
        // Asked while the dialog is still open: the goods row must already be gone after the
        // error, not only after the cancel.
        EXPECT_EQ(rows(), 0);
        // The failed save's code went back with its transaction.
        EXPECT_TRUE(dialog->findChild<QLineEdit *>(QStringLiteral("name"))->isVisible());
        click(dialog, QStringLiteral("cxButton2"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(w.listQuery()->recordCount(), 0);
    // A null result means that no counter value for zu_goods was left behind, so the number drawn
    // for the failed save is not used up.
    EXPECT_TRUE(Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_goods'")).isNull());
}

TEST_P(MasterListTest, FindWithTheStateBoxesAndAQuoteInAName)
{
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                   "values('A1',5,'帆布鞋',7,0)"));
    // The doubled quote is SQL's way of writing one, so the stored name is O'Neil 靴.
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                   "values('A2',5,'O''Neil 靴',7,1)"));
    MasterListWindow &w = open();
    struct Case
    {
        const char *name;
        bool normal;
        bool disabled;
        QStringList expected;
    };
    // The last two cases put quotes in the search text. It must be matched as plain text: O'Neil
    // finds A2, while the or expression occurs in no name and so finds nothing instead of every
    // row.
    const QList<Case> cases{
        {"", false, false, {"A1", "A2"}},
        {"", true, false, {"A1"}},
        {"", false, true, {"A2"}},
        {"", true, true, {"A1", "A2"}},
        {"O'Neil", false, false, {"A2"}},
        {"' or '1'='1", false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.normal ? " 正常" : "") + (c.disabled ? " 禁用" : ""));
        // Capturing c by reference works because the callback runs inside the click below, within
        // the same pass of the loop.
        whenModal<TfrmFindBase>([&c](TfrmFindBase *find) {
            FindEditorText::setText(find->findChild<QWidget *>(QStringLiteral("cxTextEdit2")),
                                    QString::fromUtf8(c.name));
            find->findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->setChecked(c.normal);
            find->findChild<QCheckBox *>(QStringLiteral("cxCheckBox2"))->setChecked(c.disabled);
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        click(&w, QStringLiteral("m_LBFind"));
        QStringList shown;
        for (int row = 0; row < w.listQuery()->recordCount(); ++row)
            shown << w.listQuery()->valueAt(row, QStringLiteral("goods_code")).toString();
        // The list query sets no order, so the codes are sorted before they are compared.
        shown.sort();
        EXPECT_EQ(shown, c.expected);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A name typed into the grid and not saved yet: "查找" asks before its result replaces the rows
// (after the search dialog's OK; a cancelled search loses nothing and asks nothing).
TEST_P(MasterListTest, AFindAsksBeforeItDropsTheEditsTypedInTheGrid)
{
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                   "values('C1',5,'帆布鞋',7,0)"));
    MasterDescription d = probeDescription();
    // Column 1 is goods_name. Making it editable lets the test type into the grid itself, without
    // the edit dialog.
    d.columns[1].editable = true;
    MasterListWindow &w = open(d);
    const QModelIndex name = w.grid()->model()->index(0, w.grid()->columnOfField(QStringLiteral("goods_name")));
    ASSERT_TRUE(typeIntoCell(w.grid(), name, QStringLiteral("Canvas")));
    // Reads the list's own row, so it shows the typed name before anything is saved.
    const auto shownName = [&w] { return w.listQuery()->valueAt(0, QStringLiteral("goods_name")).toString(); };
    // Only registers the answer; the dialog appears with the next click. ok is captured by value
    // because search() has returned by the time the callback runs.
    const auto search = [](bool ok) {
        whenModal<TfrmFindBase>([ok](TfrmFindBase *find) {
            find->findChild<QPushButton *>(QString::fromLatin1(ok ? "cxButton1" : "cxButton2"))->click();
        });
    };

    search(false);
    click(&w, QStringLiteral("m_LBFind"));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(shownName(), QStringLiteral("Canvas"));

    const QString question = QStringLiteral("列表中有尚未保存的修改，查找后这些修改将丢失，真的要查找吗？");
    // The answer must be queued before the click, since the question is asked while the click is
    // still running. Refusing keeps both the typed name and its pending state.
    boxes.answerNext(false);
    search(true);
    click(&w, QStringLiteral("m_LBFind"));
    EXPECT_EQ(boxes.texts(), QStringList{question});
    EXPECT_EQ(shownName(), QStringLiteral("Canvas"));
    EXPECT_TRUE(w.listQuery()->hasPendingUpdates());

    // Clears the first question, so the comparison below sees only the one asked by this search.
    boxes.clear();
    boxes.answerNext(true);
    search(true);
    click(&w, QStringLiteral("m_LBFind"));
    EXPECT_EQ(boxes.texts(), QStringList{question});
    EXPECT_EQ(shownName(), QStringLiteral("帆布鞋"));
    EXPECT_FALSE(w.listQuery()->hasPendingUpdates());
    // The typed name never reached the database; the search dropped the edit and did not save it.
    EXPECT_EQ(rows(QStringLiteral("goods_name='帆布鞋'")), 1);
}

TEST_P(MasterListTest, TheTreeNodeFiltersOnExactlyItsGroup)
{
    // Group 6 lies below group 5, so a filter that also took in child groups would find B2 as
    // well.
    Sql::exec(db(), QStringLiteral("insert into zu_goods_group(group_id,parent_id,group_name) values(6,5,'童鞋')"));
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                   "values('B1',5,'a',7,0)"));
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                   "values('B2',6,'b',7,0)"));
    MasterListWindow &w = open();
    // MatchExactly is needed because 童鞋 also contains 鞋, and MatchRecursive because the group's
    // node need not be at the top level.
    const auto found = w.tree()->findItems(QStringLiteral("鞋"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    w.tree()->setCurrentItem(found.first());
    EXPECT_EQ(w.listQuery()->recordCount(), 1);
    EXPECT_EQ(w.listQuery()->value(QStringLiteral("goods_code")).toString(), QStringLiteral("B1"));
    EXPECT_EQ(w.currentGroup(), 5);
    // The first top-level item does not limit the list to one group, so both goods come back. This
    // also shows that the earlier filter is replaced, not added to.
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
    EXPECT_EQ(w.listQuery()->recordCount(), 2);
}

} // namespace

// GoogleTest runs TEST_P bodies only for suites that are instantiated, so without this line none
// of the tests above would run.
ZU_INSTANTIATE_BACKENDS(MasterListTest);
