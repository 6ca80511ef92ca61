/*
 * Runs a window of bound editors and a grid against real tables and checks the binding in both
 * directions. SetUp fills the tables, opens two data sets on them and binds the widgets to those
 * sets, so every test starts on row R1 with nothing pending. Moving the current row fills the
 * editors. Typing or choosing changes the value in the set, while the table changes only after
 * applyUpdates and a commit. Header and grid share one set, so an edit in either shows up in the
 * other.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldCheckBox.h"
#include "framework/editors/FieldComboBox.h"
#include "framework/editors/FieldDateEdit.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMemo.h"
#include "framework/editors/FieldMoneyEdit.h"
#include "framework/editors/FieldNumberEdit.h"
#include "framework/editors/LookupComboBox.h"

#include <QApplication>
#include <QFormLayout>
#include <QTest>
#include <QVBoxLayout>

// A small document-like window: a header of bound editors over q_master (two receipts) with a
// supplier lookup over q_supplier, and a grid over q_master whose supplier column is a lookup.
class EditorsTest : public DatabaseTest
{
protected:
    // The order matters: tables and rows come first, then the open sets, then the widgets that
    // read from them, and last the window, which must be active before a test can type.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Sql::exec(db(), QStringLiteral("create table t_supplier(supplier_id integer primary key, "
                                       "supplier_name varchar(20))"));
        // Dates are kept as text and the audited flag as 0 or 1, so the editors have to convert
        // both ways. The money column has four decimals, which leaves any rounding to two decimals
        // to the editor.
        Sql::exec(db(), QStringLiteral("create table t_receipt(doc_id varchar(10) primary key, memo varchar(200), "
                                       "qty integer, money numeric(18,4), doc_date varchar(10), "
                                       "audited integer, unit varchar(10), supplier_id integer)"));
        // Only suppliers 1 and 2 are used by the receipts; the third is left over so that a test
        // can choose a new one.
        for (const auto &[id, name] : QList<std::pair<int, QString>>{{1, "东方纸业"}, {2, "南山文具"}, {3, "北辰包装"}})
            Sql::exec(db(), QStringLiteral("insert into t_supplier values(:i,:n)"), {{"i", id}, {"n", name}});
        // The two receipts differ in every column, so an editor that still shows the previous row
        // is noticed.
        Sql::exec(db(), QStringLiteral("insert into t_receipt values('R1','first',5,1234.5,'2026-03-01',1,'箱',1)"));
        Sql::exec(db(), QStringLiteral("insert into t_receipt values('R2','second',7,20,'2026-04-02',0,'个',2)"));

        m_supplier.setConnectionName(database().connectionName());
        m_supplier.setSql(QStringLiteral("select supplier_id,supplier_name from t_supplier order by supplier_id"));
        m_supplier.open();
        m_master.setConnectionName(database().connectionName());
        // The sort order puts R1 at row 0 and R2 at row 1; the tests address rows by these
        // numbers.
        m_master.setSql(QStringLiteral("select doc_id,memo,qty,money,doc_date,audited,unit,supplier_id "
                                       "from t_receipt order by doc_id"));
        // The key is absent from the set list and the row is found through :OLD_doc_id, so an
        // update changes one receipt and never its number.
        m_master.setUpdateSql({QStringLiteral("update t_receipt set memo=:memo,qty=:qty,money=:money,"
                                              "doc_date=:doc_date,audited=:audited,unit=:unit,"
                                              "supplier_id=:supplier_id where doc_id=:OLD_doc_id")},
                              {}, {});
        // Set on the field, not on the editor: the first test checks that the bound editor becomes
        // read-only from this alone.
        m_master.setFieldReadOnly(QStringLiteral("doc_id"), true);
        m_master.setDisplayFormat(QStringLiteral("doc_date"), QStringLiteral("yyyy/MM/dd"));
        m_master.open();

        auto *form = new QFormLayout;
        m_docId = add<FieldLineEdit>(form, "ed_doc_id", "doc_id");
        m_memo = add<FieldMemo>(form, "ed_memo", "memo");
        m_qty = add<FieldNumberEdit>(form, "ed_qty", "qty");
        m_money = add<FieldMoneyEdit>(form, "ed_money", "money");
        m_date = add<FieldDateEdit>(form, "ed_date", "doc_date");
        m_audited = add<FieldCheckBox>(form, "ck_audited", "audited");
        // Built by hand rather than through add(), because the list is filled before the editor is
        // bound and the row's unit then has an entry to match.
        m_unit = new FieldComboBox;
        m_unit->setObjectName("cb_unit");
        m_unit->setItems({"个", "箱", "包"});
        m_unit->setDataSource(&m_master, "unit");
        form->addRow("unit", m_unit);
        m_lookup = new LookupComboBox;
        m_lookup->setObjectName("cb_supplier");
        m_lookup->setListSource(&m_supplier, "supplier_id", "supplier_name");
        m_lookup->setDataSource(&m_master, "supplier_id");
        form->addRow("supplier", m_lookup);
        m_grid = new DataGrid;
        m_grid->setDataSet(&m_master);
        m_grid->addColumn("doc_id", "单号");
        // addColumn returns the new column's index, here 1, which the tests use to reach the
        // supplier cells.
        m_grid->setColumnLookup(m_grid->addColumn("supplier_id", "供应商", 120), &m_supplier, "supplier_id",
                                "supplier_name");
        auto *layout = new QVBoxLayout(&m_window);
        layout->addLayout(form);
        layout->addWidget(m_grid);
        m_window.resize(500, 600);
        m_window.show();
        // A fatal failure in SetUp makes googletest skip the test body, so no test types into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    template<typename Editor>
    Editor *add(QFormLayout *form, const char *name, const char *field)
    {
        auto *editor = new Editor;
        editor->setObjectName(name);
        editor->setDataSource(&m_master, field);
        form->addRow(field, editor);
        return editor;
    }

    // Reads the table itself instead of the set, so it shows what was really written. A column
    // name cannot be a bound parameter and is put into the text; the document number is bound.
    QVariant stored(const QString &docId, const QString &column)
    {
        return Sql::scalar(db(), QStringLiteral("select %1 from t_receipt where doc_id=:d").arg(column),
                           {{"d", docId}});
    }

    // Members are destroyed from the last to the first: the window goes before the sets and takes
    // its child editors and grid along, so no widget outlives the set it is bound to.
    MessageBoxRecorder m_boxes;
    SqlDataSet m_supplier;
    SqlDataSet m_master;
    QWidget m_window;
    FieldLineEdit *m_docId = nullptr;
    FieldMemo *m_memo = nullptr;
    FieldNumberEdit *m_qty = nullptr;
    FieldMoneyEdit *m_money = nullptr;
    FieldDateEdit *m_date = nullptr;
    FieldCheckBox *m_audited = nullptr;
    FieldComboBox *m_unit = nullptr;
    LookupComboBox *m_lookup = nullptr;
    DataGrid *m_grid = nullptr;
};

TEST_P(EditorsTest, MovingTheCursorShowsEachRowInItsFieldsFormat)
{
    struct Expect
    {
        QString docId, memo, qty, money, date, unit, supplier;
        bool audited;
    };
    // These are the texts on screen, not the stored values: 1234.5 becomes 1,234.50, 2026-03-01
    // becomes 2026/03/01 and supplier key 1 becomes its name.
    const QList<Expect> rows{{"R1", "first", "5", "1,234.50", "2026/03/01", "箱", "东方纸业", true},
                             {"R2", "second", "7", "20.00", "2026/04/02", "个", "南山文具", false}};
    for (int row = 0; row < rows.size(); ++row) {
        m_grid->setCurrentIndex(m_grid->dataModel()->index(row, 0)); // the grid moves the set
        ASSERT_EQ(m_master.currentRow(), row);
        const Expect &e = rows[row];
        EXPECT_EQ(m_docId->text(), e.docId);
        EXPECT_EQ(m_memo->toPlainText(), e.memo);
        EXPECT_EQ(m_qty->text(), e.qty);
        EXPECT_EQ(m_money->text(), e.money);
        EXPECT_EQ(m_date->text(), e.date);
        EXPECT_EQ(m_audited->isChecked(), e.audited);
        EXPECT_EQ(m_unit->currentText(), e.unit);
        EXPECT_EQ(m_lookup->currentText(), e.supplier);
        EXPECT_EQ(m_grid->dataModel()->index(row, 1).data().toString(), e.supplier);
        // Masked, because the alignment may carry a vertical flag as well.
        EXPECT_TRUE(m_grid->dataModel()->index(row, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                    & Qt::AlignLeft); // names, though the key is a number
    }
    // The key field is read-only because the field is; the others may be typed into.
    EXPECT_TRUE(m_docId->isReadOnly());
    EXPECT_FALSE(m_qty->isReadOnly());
    EXPECT_FALSE(m_memo->isReadOnly());
}

TEST_P(EditorsTest, TypingAndChoosingWriteTheFieldsAndTheLookupStoresTheKey)
{
    // R2 starts with 7, 20, unaudited, 个 and supplier 2, so each step below really changes a
    // value.
    m_master.setCurrentRow(1);
    m_memo->setFocus();
    m_memo->selectAll();
    // The value is compared with no Return and no loss of focus in between: the memo writes while
    // the user types.
    QTest::keyClicks(m_memo, "changed");
    EXPECT_EQ(m_master.value("memo").toString(), "changed");
    EXPECT_EQ(m_master.state(), SqlDataSet::State::Edit);

    m_qty->setFocus();
    m_qty->selectAll();
    QTest::keyClicks(m_qty, "12x"); // the letter is refused by the editor
    EXPECT_EQ(m_master.value("qty").toLongLong(), 12);

    m_money->setFocus();
    EXPECT_EQ(m_money->text(), "20"); // the plain value while typing
    m_money->selectAll();
    QTest::keyClicks(m_money, "3.456");
    // Return ends the edit, and 3.456 is stored rounded to two decimals, 3.46.
    QTest::keyClick(m_money, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(m_master.value("money").toDouble(), 3.46);

    m_date->setFocus();
    // The set receives the date in its stored form with dashes, not in the display format with
    // slashes.
    m_date->setDate(QDate(2026, 5, 6));
    EXPECT_EQ(m_master.value("doc_date").toString(), "2026-05-06");

    m_audited->setFocus();
    QTest::keyClick(m_audited, Qt::Key_Space);
    EXPECT_EQ(m_master.value("audited").toInt(), 1);

    m_unit->setFocus();
    // Qt sends textActivated only for a user's choice, not for an index set by code, so the signal
    // is sent by hand. Index 2 is the third unit.
    m_unit->setCurrentIndex(2);
    emit m_unit->textActivated(m_unit->currentText()); // what a choice in the drop-down sends
    EXPECT_EQ(m_master.value("unit").toString(), "包");

    // The header lookup lists names and writes the chosen one's key.
    ASSERT_EQ(m_lookup->count(), 3);
    EXPECT_EQ(m_lookup->itemText(2), "北辰包装");
    m_lookup->setFocus();
    // The lookup stands on supplier 2 at index 1; Down moves it to index 2, whose key is 3.
    QTest::keyClick(m_lookup, Qt::Key_Down);
    EXPECT_EQ(m_lookup->currentText(), "北辰包装");
    EXPECT_EQ(m_master.value("supplier_id").toInt(), 3);
    EXPECT_EQ(m_grid->dataModel()->index(1, 1).data().toString(), "北辰包装");

    // The grid's lookup column edits with the same names and stores a key too.
    const QModelIndex cell = m_grid->dataModel()->index(0, 1);
    // This leaves R2 with its edits still pending and moves to R1, so the update below has two
    // changed rows to write.
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
    auto *editor = m_grid->findChild<LookupComboBox *>("lookupEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), "东方纸业");
    // Index 1 is the second supplier, key 2. As with the unit, the signal a user's choice would
    // cause is sent by hand.
    editor->setCurrentIndex(1);
    emit editor->activated(1);
    EXPECT_EQ(m_master.valueAt(0, "supplier_id").toInt(), 2);
    EXPECT_EQ(cell.data().toString(), "南山文具");

    {
        DbTransaction transaction(db());
        m_master.applyUpdates();
        transaction.commit();
    }
    // Follows the database commit, so the set is not told that its changes are stored before they
    // are.
    m_master.commitUpdates();
    EXPECT_EQ(stored("R2", "memo").toString(), "changed");
    EXPECT_EQ(stored("R2", "qty").toInt(), 12);
    EXPECT_DOUBLE_EQ(stored("R2", "money").toDouble(), 3.46);
    EXPECT_EQ(stored("R2", "doc_date").toString(), "2026-05-06");
    EXPECT_EQ(stored("R2", "audited").toInt(), 1);
    EXPECT_EQ(stored("R2", "unit").toString(), "包");
    EXPECT_EQ(stored("R2", "supplier_id").toInt(), 3);
    EXPECT_EQ(stored("R1", "supplier_id").toInt(), 2);
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_P(EditorsTest, ANumberThatDoesNotFitIsRefusedWhenEditingEndsAndTheRowMovesOn)
{
    // The set is still on R1, whose quantity is 5. A lone minus sign is a possible start of a
    // number, so the editor accepts the key and the refusal has to wait until editing ends.
    m_qty->setFocus();
    m_qty->selectAll();
    QTest::keyClicks(m_qty, "-");
    EXPECT_EQ(m_master.value("qty").toInt(), 5); // half typed: not written yet
    QTest::keyClick(m_qty, Qt::Key_Return);
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_EQ(m_qty->text(), "-"); // kept for correction
    m_master.setCurrentRow(1);
    EXPECT_EQ(m_qty->text(), "7"); // a move shows the new row
}

// Cases written with TEST_P run only for the parameters a suite is instantiated with; without this
// line none of the above would run.
ZU_INSTANTIATE_BACKENDS(EditorsTest);
