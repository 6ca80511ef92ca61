/*
 * Drives the goods, commodity, supplier and member card pick dialogs through their own widgets,
 * found by object name, and checks which rows they show and hand back. A test shows a dialog with
 * open(), narrows it through the category tree or the modal search, then ticks rows or relies on
 * the current one and confirms with m_LBSelected. shownKeys() tells what the result grid offers,
 * chosenRows() what the opener would receive. Changes an opener makes to the statement or the
 * select mode go through open()'s hook, because they must be in place before the dialog shows.
 * Messages land in boxes, so a test can demand an exact text or none.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickTestData.h"

#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmGoodsSelected.h"
#include "dialogs/ufrmSupplierSelected.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/ColumnLayoutStore.h"
#include "framework/grid/ufrmColumn.h"
#include "common/AppPaths.h"
#include "tests/framework/RecordingOutput.h"

#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

// Fixture shared by the pick dialog tests. SetUp fills the tables, opens the session and redirects
// the program folder; TearDown undoes these in reverse before the base class takes the database
// down.
class PickDialogTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Placed after the guard, since a return from a failed or skipped base SetUp does not stop
        // this function by itself.
        insertPickRows(db());
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // Column layouts and search schemes go to a program folder of the test's own.
        AppPaths::setProgramDir(programDir.path());
    }
    void TearDown() override
    {
        // The program folder is static state that outlives the test, while programDir deletes its
        // directory when the fixture is destroyed. Without the reset a later test would inherit a
        // path that is gone.
        AppPaths::setProgramDir(QString());
        Session::close();
        DatabaseTest::TearDown();
    }
    // Shows the dialog as its opener's modal loop would hold it, without blocking the test.
    template <class T>
    std::unique_ptr<T> open(const std::function<void(T &)> &beforeShow = {})
    {
        auto dialog = std::make_unique<T>();
        // The hook runs on a constructed but hidden dialog, the moment at which an opener may
        // still replace the statement, bind values or set the select mode for the first load.
        if (beforeShow)
            beforeShow(*dialog);
        // Modality has to be set before show(), as Qt does not apply a change to a window already
        // visible. Unlike exec(), show() returns at once, so the test can go on clicking.
        dialog->setModal(true);
        dialog->show();
        return dialog;
    }
    // Chooses a tree node by its exact caption at any depth. A caption found twice or not at all
    // fails the test, but the ASSERT leaves only this helper, so the caller's next lines still
    // run.
    static void chooseCategory(PickDialog &dialog, const QString &caption)
    {
        auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("cxTreeView1"));
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        tree->setCurrentItem(found.first());
    }
    // Text of the label that states how many records the grid shows; the tests compare it whole,
    // including its leading blank.
    static QString countText(const PickDialog &dialog)
    {
        return dialog.findChild<QLabel *>(QStringLiteral("Panel6"))->text();
    }

    MessageBoxRecorder boxes;
    // Created with the fixture and deleted with it, so layouts written by one test are not seen by
    // the next.
    QTemporaryDir programDir;
};

TEST_P(PickDialogTest, GoodsTreeFiltersByTheChosenCategoryOnly)
{
    auto dialog = open<TfrmGoodsSelected>();
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001", "G002", "G003", "G004"}));
    EXPECT_EQ(countText(*dialog), QStringLiteral(" 主商品资料，共 4 条记录！"));

    chooseCategory(*dialog, QStringLiteral("男装")); // not its sub-category 衬衫
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G002", "G004"}));
    EXPECT_EQ(countText(*dialog), QStringLiteral(" 主商品资料，共 2 条记录！"));
    // G001 and G003 sit in 衬衫, which lies under 男装. Together with the two rows of 男装 itself they
    // make up the four goods, so no row is counted in both.
    chooseCategory(*dialog, QStringLiteral("衬衫"));
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001", "G003"}));
    chooseCategory(*dialog, QStringLiteral("所有类别"));
    EXPECT_EQ(shownKeys(*dialog).size(), 4);

    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("cxTreeView1"));
    const auto shirts = tree->findItems(QStringLiteral("衬衫"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(shirts.size(), 1);
    EXPECT_EQ(shirts.first()->parent()->text(0), QStringLiteral("男装"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_P(PickDialogTest, TickingSeveralAndOkReturnsExactlyTheTickedRows)
{
    auto dialog = open<TfrmGoodsSelected>();
    tickRow(*dialog, "G001", true);
    tickRow(*dialog, "G001", false);
    tickRow(*dialog, "G001", true); // tick, untick, tick: one copy
    tickRow(*dialog, "G004", true);
    // G002 is ticked and unticked again, so it must leave no row behind: G001 and G004 are the two
    // that remain.
    tickRow(*dialog, "G002", true);
    tickRow(*dialog, "G002", false);
    EXPECT_EQ(dialog->selectedQuery()->recordCount(), 2);

    // A QPointer turns null when its object is deleted. It proves that accepting only hides the
    // dialog: the opener still has to read chosenRows(), and the unique_ptr would otherwise delete
    // it a second time.
    QPointer<TfrmGoodsSelected> alive(dialog.get());
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    ASSERT_TRUE(alive);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QList<QVariantMap> rows = dialog->chosenRows();
    EXPECT_EQ(keysOf(rows, "goods_code"), (QStringList{"G001", "G004"}));
    ASSERT_EQ(rows.size(), 2);
    // The brand name comes from a joined table, so these checks show that a ticked row is handed
    // over with its descriptive columns and not just its key.
    EXPECT_EQ(rows[0].value("goods_name").toString(), QStringLiteral("白衬衫"));
    EXPECT_EQ(rows[0].value("brand_name").toString(), QStringLiteral("海澜"));
    EXPECT_DOUBLE_EQ(rows[1].value("price").toDouble(), 59.0);
}

TEST_P(PickDialogTest, OkWithNothingTickedIsRefused)
{
    auto dialog = open<TfrmGoodsSelected>();
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    // A refusal keeps the dialog on screen, so the user can still tick something after the
    // message.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择好记录!")});
}

TEST_P(PickDialogTest, UntickingFromTheSelectionListKeepsTheCategoryFilter)
{
    auto dialog = open<TfrmGoodsSelected>();
    tickRow(*dialog, "G001", true);
    tickRow(*dialog, "G002", true);
    chooseCategory(*dialog, QStringLiteral("衬衫"));
    SqlDataSet *selected = dialog->selectedQuery();
    // The row is looked up by key because its position in the selection list is not the point
    // here. It is made current first, as a real double click would do, and then the signal is
    // emitted by hand.
    selected->setCurrentRow(selected->find(QStringList{"goods_code"}, QVariantList{"G001"}));
    emit dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2"))->rowDoubleClicked(selected->currentRow());

    EXPECT_EQ(keysOf(dialog->chosenRows(), "goods_code"), QStringList{"G002"});
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001", "G003"})) << "the filter is back as it was";
    // Removing a row from the selection must also clear the tick in the result grid; otherwise
    // G001 would look chosen while chosenRows() lacks it.
    const int row = dialog->mainQuery()->find(QStringList{"goods_code"}, QVariantList{"G001"});
    EXPECT_FALSE(dialog->mainQuery()->valueAt(row, "selected").toBool());

    // From the root, unticking leaves the grid unfiltered.
    chooseCategory(*dialog, QStringLiteral("所有类别"));
    // Row 0 is G002, the only row left after G001 was removed above.
    emit dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2"))->rowDoubleClicked(0);
    EXPECT_EQ(shownKeys(*dialog).size(), 4);
    EXPECT_TRUE(dialog->selectedQuery()->isEmpty());
}

// Each search runs through the search dialog's editors; the user's text is bound, so quotes, "%"
// and SQL find exactly what they say.
TEST_P(PickDialogTest, GoodsSearchBindsWhatTheUserTyped)
{
    // One search: texts to enter by editor name, check boxes to tick, and the goods codes that
    // must remain. name goes into the failure trace, as the cases share one loop.
    struct Case
    {
        const char *name;
        QList<std::pair<QString, QString>> editors;
        QList<QString> checks;
        QStringList expected;
    };
    // The "%" case separates literal text from a pattern: as a wildcard it would return all four
    // goods, but only G004 has the sign in its name. In the same way "' or 1=1 --" would return
    // everything if it were run as SQL, and must return nothing.
    const QList<Case> cases{
        {"name with a quote", {{"cxTextEdit2", "o'neil"}}, {}, {"G003"}},
        {"name with a percent sign", {{"cxTextEdit2", "100%"}}, {}, {"G004"}},
        {"a percent sign alone matches no wildcard", {{"cxTextEdit2", "%"}}, {}, {"G004"}},
        {"SQL in the name", {{"cxTextEdit2", "' or 1=1 --"}}, {}, {}},
        {"code with SQL", {{"cxTextEdit1", "G001' or '1'='1"}}, {}, {}},
        {"code", {{"cxTextEdit1", "G002"}}, {}, {"G002"}},
        {"category", {{"cxLookupComboBox1", "3"}}, {}, {"G001", "G003"}},
        {"brand and platform id", {{"cxLookupComboBox2", "1"}, {"cxTextEdit3", "504"}}, {}, {"G004"}},
        {"only disabled", {}, {"cxCheckBox2"}, {"G003"}},
        {"only normal", {}, {"cxCheckBox1"}, {"G001", "G002", "G004"}},
        {"both states", {}, {"cxCheckBox1", "cxCheckBox2"}, {"G001", "G002", "G003", "G004"}},
        {"blanks only add nothing", {{"cxTextEdit1", "   "}}, {}, {"G001", "G002", "G003", "G004"}},
    };
    // One dialog serves the whole list, so a search has to replace the conditions of the one
    // before. If they added up, "code" could not find G002 right after a search that found
    // nothing.
    auto dialog = open<TfrmGoodsSelected>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda captures c by reference, which holds because the search is over before the
        // loop moves to the next case.
        searchWith(*dialog, [&c](TfrmFindBase *find) {
            for (const auto &[editor, text] : c.editors)
                setEditor(find, editor, text);
            for (const QString &check : c.checks)
                find->findChild<QCheckBox *>(check)->setChecked(true);
        });
        EXPECT_EQ(shownKeys(*dialog), c.expected);
    }
    // Checked once after the loop: a case that finds nothing must not raise a message either, as
    // an empty result is a valid answer.
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(PickDialogTest, ACancelledSearchChangesNothing)
{
    auto dialog = open<TfrmGoodsSelected>();
    // The code is typed before the search is rejected, so a dialog that applied its editors
    // regardless of the outcome would show only G001 instead of four rows.
    whenModal<TfrmFindBase>([](TfrmFindBase *find) {
        setEditor(find, "cxTextEdit1", "G001");
        find->reject();
    });
    clickButton(*dialog, "lbfind");
    EXPECT_EQ(shownKeys(*dialog).size(), 4);
}

TEST_P(PickDialogTest, SingleModeReturnsTheCurrentRow)
{
    // The mode is set in the hook, so the dialog already shows without the selection grid and the
    // tick column.
    auto dialog = open<TfrmGoodsSelected>([](TfrmGoodsSelected &d) { d.setSelectMode("single"); });
    auto *grid = dialog->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
    EXPECT_FALSE(dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2"))->isVisible());
    EXPECT_TRUE(grid->isColumnHidden(grid->columnOfField("selected")));

    // In single mode the answer is the current row, so the row is positioned first and the signal
    // then carries the same row number. The double click alone accepts the dialog, without the OK
    // button.
    dialog->mainQuery()->locate("goods_code", "G002");
    emit grid->rowDoubleClicked(dialog->mainQuery()->currentRow());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(keysOf(dialog->chosenRows(), "goods_code"), QStringList{"G002"});
}

TEST_P(PickDialogTest, SingleModeWithAnEmptyResultRefusesOk)
{
    auto dialog = open<TfrmGoodsSelected>([](TfrmGoodsSelected &d) { d.setSelectMode("single"); });
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit1", "NONE"); });
    ASSERT_TRUE(dialog->mainQuery()->isEmpty());
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    EXPECT_TRUE(dialog->isVisible());
    // 0 is both the initial value and QDialog::Rejected, so the visibility check above is what
    // tells an open dialog from a rejected one.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择好记录!")});
    EXPECT_TRUE(dialog->chosenRows().isEmpty());
}

// An opener narrows the statement with a value of its own; the dialog's columns, tree and search
// keep working on it.
TEST_P(PickDialogTest, AnOpenersReplacedStatementKeepsTheDialogsColumns)
{
    auto dialog = open<TfrmGoodsSelected>([](TfrmGoodsSelected &d) {
        // The replacement returns the field names the grid columns are bound to, with the constant
        // 0 as the tick column, and ends in its where clause so that search conditions can be
        // added behind it.
        d.mainQuery()->setSql(QStringLiteral(
            "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
            "zu_goods.num_iid,zu_goods.group_id,zu_goods.price,zu_goods.cost,zu_brand.brand_name,"
            "zu_goods_group.group_name from zu_goods left join zu_goods_group on "
            "zu_goods_group.group_id=zu_goods.group_id left join zu_brand on "
            "zu_brand.brand_id=zu_goods.brand_id "
            "where zu_goods.goods_code<>:excluded"));
        d.mainQuery()->setParam(QStringLiteral("excluded"), QStringLiteral("G004"));
    });
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001", "G002", "G003"}));
    auto *grid = dialog->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
    // The caption comes from the dialog's own column definition: built from the new statement
    // alone it would read goods_name.
    EXPECT_EQ(grid->columnCaption(grid->columnOfField("goods_name")), QStringLiteral("商品名称"));
    const int shirt = dialog->mainQuery()->find(QStringList{"goods_code"}, QVariantList{"G001"});
    // Reading through the grid's model shows that the column still finds its field, which a
    // correct caption alone would not prove.
    EXPECT_EQ(grid->dataModel()->displayText(shirt, grid->columnOfField("goods_name")),
              QStringLiteral("白衬衫"));

    searchWith(*dialog,
               [](TfrmFindBase *find) { find->findChild<QCheckBox *>("cxCheckBox1")->setChecked(true); });
    // The search drops the disabled G003 and the opener's condition still drops G004. With either
    // one lost, three rows would show.
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001", "G002"}));
    tickRow(*dialog, "G002", true);
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    EXPECT_EQ(keysOf(dialog->chosenRows(), "goods_code"), QStringList{"G002"});
}

// An opener widens the commodity statement with a column the selection list lacks: ticked rows
// still arrive, with the columns both have.
TEST_P(PickDialogTest, CommodityTicksCopyTheColumnsTheSelectionListHas)
{
    auto dialog = open<TfrmCommoditySelected>([](TfrmCommoditySelected &d) {
        // A further condition can simply be appended because the default statement ends where an
        // "and" may follow. Its value is bound below like any other parameter.
        d.mainQuery()->setSql(d.mainQuery()->sql() + QStringLiteral(" and zu_commodity.color=:colour"));
        // replace() changes the string in place, so it works on a copy of the statement. It
        // depends on this exact opening text: if it is not found, the statement stays as it was
        // and no extra column is added.
        d.mainQuery()->setSql(QString(d.mainQuery()->sql())
                                  .replace(QStringLiteral("select 0 as selected,"),
                                           QStringLiteral("select 0 as selected,zu_goods.memo as extra,")));
        d.mainQuery()->setParam(QStringLiteral("colour"), QStringLiteral("白"));
    });
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001001", "G001002"}));
    tickRow(*dialog, "G001002", true);
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    const QList<QVariantMap> rows = dialog->chosenRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("commodity_code").toString(), QStringLiteral("G001002"));
    EXPECT_EQ(rows[0].value("style").toString(), QStringLiteral("M"));
    EXPECT_EQ(rows[0].value("group_id").toInt(), 3);
    // The extra column exists in the result only. Copying goes by the columns of the selection
    // list, so it is left out without an error while style and group_id arrive.
    EXPECT_FALSE(rows[0].contains("extra"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(PickDialogTest, CommodityDefaultStatementFiltersAndSearches)
{
    auto dialog = open<TfrmCommoditySelected>();
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"G001001", "G001002", "G002001"})) << "goods in use only";
    EXPECT_EQ(countText(*dialog), QStringLiteral(" 子商品资料，共 3 条记录！"));
    chooseCategory(*dialog, QStringLiteral("男装"));
    EXPECT_EQ(shownKeys(*dialog), QStringList{"G002001"});
    // Back to the root, so that the searches below do not start from a category that hides G001's
    // commodities.
    chooseCategory(*dialog, QStringLiteral("所有类别"));

    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit9", "MC-502"); });
    EXPECT_EQ(shownKeys(*dialog), QStringList{"G002001"}) << "merchant code of the platform item";
    // Two filled editors must both hold. The lower-case "m" still finds G001002, whose style is
    // "M", so the comparison ignores case here.
    searchWith(*dialog, [](TfrmFindBase *find) {
        setEditor(find, "cxTextEdit5", "m");
        setEditor(find, "cxTextEdit8", "G001");
    });
    EXPECT_EQ(shownKeys(*dialog), QStringList{"G001002"});
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit7", "690001"); });
    EXPECT_EQ(shownKeys(*dialog), QStringList{"G001001"});
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(PickDialogTest, SupplierPickReturnsOneSupplier)
{
    auto dialog = open<TfrmSupplierSelected>();
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"000001", "000003"})) << "suppliers in use only";
    // This dialog has no selection grid at all, whereas the goods dialog in single mode has one
    // that is hidden.
    EXPECT_EQ(dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2")), nullptr);
    chooseCategory(*dialog, QStringLiteral("辅料"));
    EXPECT_EQ(shownKeys(*dialog), QStringList{"000003"});
    EXPECT_EQ(countText(*dialog), QStringLiteral(" 供应商资料，共 1 条记录！"));
    chooseCategory(*dialog, QStringLiteral("所有类别"));

    searchWith(*dialog, [](TfrmFindBase *find) {
        setEditor(find, "cxTextEdit2", "o'brien");
        setEditor(find, "cxTextEdit3", "  "); // blanks add no condition
    });
    EXPECT_EQ(shownKeys(*dialog), QStringList{"000003"});
    // Nothing is ticked or located before OK: the single row the search left is the current one
    // and becomes the answer.
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QList<QVariantMap> rows = dialog->chosenRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("supplier_code").toString(), QStringLiteral("000003"));
    EXPECT_EQ(rows[0].value("group_name").toString(), QStringLiteral("辅料"));
}

TEST_P(PickDialogTest, AnEmptyResultReturnsNothingAndDoesNotCrash)
{
    // Factories returning the base class let one loop run dialogs of different types, which open()
    // cannot do because it needs the type at compile time.
    const QList<std::pair<const char *, std::function<std::unique_ptr<PickDialog>()>>> dialogs{
        {"supplier", [] { return std::unique_ptr<PickDialog>(new TfrmSupplierSelected); }},
        {"member card", [] { return std::unique_ptr<PickDialog>(new TfrmVipCardSelected); }},
    };
    for (const auto &[name, make] : dialogs) {
        SCOPED_TRACE(name);
        // The recorder lives for the whole test and its texts are compared exactly, so the first
        // dialog's messages must not carry over to the second.
        boxes.clear();
        std::unique_ptr<PickDialog> dialog = make();
        dialog->setModal(true);
        dialog->show();
        searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit1", "no such code"); });
        // Open but empty is the state wanted here. A failed search would leave the query closed,
        // and the steps below would then test something else.
        ASSERT_TRUE(dialog->mainQuery()->isOpen());
        EXPECT_TRUE(dialog->mainQuery()->isEmpty());
        // -1 stands for no row, as there is none to click. The double click and the OK button are
        // each refused, which is why the same text is expected twice.
        emit dialog->findChild<DataGrid *>(QStringLiteral("cxGrid1"))->rowDoubleClicked(-1);
        clickButton(*dialog, QStringLiteral("m_LBSelected"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(boxes.texts(),
                  (QStringList{QStringLiteral("请选择好记录!"), QStringLiteral("请选择好记录!")}));
        EXPECT_TRUE(dialog->chosenRows().isEmpty());
    }
}

TEST_P(PickDialogTest, MemberCardPickNeverOffersACardOutOfUse)
{
    auto dialog = open<TfrmVipCardSelected>();
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"0000000001", "0000000003"}));
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("cxTreeView1"));
    // Two levels hang under the root. The count is asserted before child(1) is used, because that
    // call returns null when there is no such child.
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("金卡"));
    chooseCategory(*dialog, QStringLiteral("金卡"));
    EXPECT_EQ(shownKeys(*dialog), QStringList{"0000000003"});
    chooseCategory(*dialog, QStringLiteral("所有类别"));

    // The search dialog keeps "正常" ticked and "禁用" out of reach.
    searchWith(*dialog, [](TfrmFindBase *find) {
        EXPECT_TRUE(find->isChecked("cxCheckBox1"));
        EXPECT_FALSE(find->findChild<QCheckBox *>("cxCheckBox2")->isEnabled());
        // The birthday alone leaves both usable cards, so the next search, by card level, is the
        // one that separates them.
        setEditor(find, "cxDateEdit1", "1990-05-01");
    });
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"0000000001", "0000000003"}))
        << "the disabled card has no birthday match";
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxLookupComboBox1", "2"); });
    EXPECT_EQ(shownKeys(*dialog), QStringList{"0000000003"});
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit1", "0000000002"); });
    EXPECT_TRUE(shownKeys(*dialog).isEmpty()) << "a disabled card is never found";

    // The last search leaves one card, which is current without further clicks, so OK can return
    // it with its points.
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit2", "王"); });
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    const QList<QVariantMap> rows = dialog->chosenRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("vip_code").toString(), QStringLiteral("0000000003"));
    EXPECT_DOUBLE_EQ(rows[0].value("integral").toDouble(), 500.0);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// A search whose statement fails (here an opener broke the contract and ended its statement in
// a LIMIT) is shown once and leaves the grid closed; the next search that works opens it.
TEST_P(PickDialogTest, AFailingSearchIsShownAndLeavesTheGridClosed)
{
    auto dialog = open<TfrmSupplierSelected>([](TfrmSupplierSelected &d) {
        // The first load works, as the limit is still the last clause. A search puts its condition
        // behind the limit, which is not valid SQL, and so fails.
        d.mainQuery()->setSql(d.mainQuery()->sql() + QStringLiteral(" limit 50"));
    });
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"000001", "000003"}));
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit1", "000001"); });
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
    // The old rows must not stay on view after a failure, since they would pass for the result of
    // the search. With the query closed, OK finds no row and the dialog stays open.
    EXPECT_FALSE(dialog->mainQuery()->isOpen());
    clickButton(*dialog, QStringLiteral("m_LBSelected"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->chosenRows().isEmpty());

    // A search with nothing entered adds no condition, so the statement ends in its limit again
    // and runs. It also shows that the failed condition was not kept.
    searchWith(*dialog, [](TfrmFindBase *) {});
    EXPECT_TRUE(dialog->mainQuery()->isOpen());
    EXPECT_EQ(shownKeys(*dialog).size(), 2);
}

TEST_P(PickDialogTest, ToolbarExportsPrintsAndPreviewsTheResultGrid)
{
    auto dialog = open<TfrmGoodsSelected>();
    RecordingOutput output(QDir(programDir.path()).filePath("page.pdf"));
    // The answer carries no file extension; the export adds it and writes goods.xlsx.
    output.saveAnswer = QDir(programDir.path()).filePath("goods");
    clickButton(*dialog, "m_LBExcel");
    EXPECT_TRUE(QFile::exists(QDir(programDir.path()).filePath("goods.xlsx")));
    clickButton(*dialog, "m_LBPreview");
    clickButton(*dialog, "m_LBPrint");
    // The recorded calls follow the clicks: export at index 0, preview at 1, print at 2. The size
    // is asserted first because the next lines index into the list.
    ASSERT_EQ(output.calls.size(), 3);
    EXPECT_TRUE(output.calls[1].startsWith("preview:"));
    EXPECT_EQ(output.calls[2], QStringLiteral("print:dialog"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// The chooser works on the grid the user is in, under that grid's key, and the stored layout
// is applied the next time the dialog shows.
TEST_P(PickDialogTest, ColumnLayoutsAreKeptPerGrid)
{
    {
        // The inner block destroys this dialog before the stored layout is edited, so the change
        // below can only be seen by a dialog that reads the store afresh.
        auto dialog = open<TfrmGoodsSelected>();
        dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2"))->setFocus();
        QApplication::setActiveWindow(dialog.get());
        // Focus is set again after activation: in a window that is not active, setFocus() only
        // marks the widget to receive focus later, and the chooser picks its grid by where the
        // focus is.
        dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2"))->setFocus();
        whenModal<TfrmColumn>([](TfrmColumn *chooser) { chooser->reject(); });
        clickButton(*dialog, "m_LBTCol");
        const auto down = ColumnLayoutStore().layout("frmGoodsSelecteddown");
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(down->size(), 10);
        // The layout went to the key ending in "down" even though the chooser was cancelled.
        // Nothing may be stored for the other grid, which was not the one in use.
        EXPECT_FALSE(ColumnLayoutStore().layout("frmGoodsSelectedup").has_value());
    }
    // The optional is dereferenced directly because the block above has already asserted that this
    // layout exists.
    ColumnLayout layout = *ColumnLayoutStore().layout("frmGoodsSelecteddown");
    layout[2].visible = false; // 商品名称
    ColumnLayoutStore().replace("frmGoodsSelecteddown", layout);
    auto dialog = open<TfrmGoodsSelected>();
    auto *selection = dialog->findChild<DataGrid *>(QStringLiteral("cxGrid2"));
    EXPECT_TRUE(selection->isColumnHidden(selection->columnOfField("goods_name")));
    auto *result = dialog->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
    // Both grids have a goods_name column, so this check shows that the layout is applied by key
    // and not by field name.
    EXPECT_FALSE(result->isColumnHidden(result->columnOfField("goods_name")));
}

ZU_INSTANTIATE_BACKENDS(PickDialogTest);
