/*
 * Clicks a real save button and checks what the database and the window hold afterwards, first
 * with a statement failing in the middle of the save and then with all of them succeeding. The
 * click runs save() under guard(), which turns an exception into one message box and a false
 * result. save() inserts the header, runs the check, applies the cached line and commits, in that
 * order. The fixture leaves one posted line and a memo text unsaved, and the second attempt works
 * on whatever edits the first one left.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/ufrmBase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A document window whose save writes the header, reads a check through myQuery and applies the
// lines, in one transaction, under the handler's guard.
class TfrmSaveProbe : public TfrmBase
{
public:
    TfrmSaveProbe()
    {
        auto *layout = new QVBoxLayout(this);
        memo = new QLineEdit(this);
        memo->setObjectName(QStringLiteral("ed_memo"));
        layout->addWidget(memo);
        auto *save = new QPushButton(QStringLiteral("保存"), this);
        save->setObjectName(QStringLiteral("m_LBSave"));
        layout->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] { saved = guard([this] { this->save(); }); });
        // t_doc_line is empty when the fixture opens this set, so the one line it appends is a
        // pure insert and no update or delete statement is needed.
        lines.setSql(QStringLiteral("select doc_id,line_no,qty from t_doc_line where doc_id='D1'"));
        lines.setUpdateSql({}, {QStringLiteral("insert into t_doc_line values(:doc_id,:line_no,:qty)")}, {});
    }

    void save()
    {
        // Opened ahead of the first insert, so leaving save() before commit(), by an exception or
        // by the early return, takes the header row back too.
        DbTransaction transaction(Session::database());
        myCmd(QStringLiteral("insert into t_doc(doc_id,memo) values('D1',:memo)"),
              {{QStringLiteral("memo"), memo->text()}});
        if (myQuery(checkSql)) // a failing check must stop the save, not read as "no rows"
            return;
        lines.applyUpdates();
        transaction.commit();
        // Inside a caller's transaction applyUpdates() leaves the edits pending. They are
        // forgotten here, after the commit, so that a failed save can be tried again.
        lines.commitUpdates();
    }

    QLineEdit *memo = nullptr;
    SqlDataSet lines;
    QString checkSql;
    // Tells only that save() threw nothing: the early return after a check that finds a row sets
    // it to true as well.
    bool saved = false;
};

} // namespace

class BaseSaveTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // save() works on Session::database() and the lines are given no connection of their own,
        // so the session has to be open before the window is used.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        Sql::exec(db(), QStringLiteral("create table t_doc(doc_id varchar(10) primary key, memo varchar(40))"));
        Sql::exec(db(), QStringLiteral("create table t_doc_line(doc_id varchar(10), line_no integer, qty integer)"));
        window = std::make_unique<TfrmSaveProbe>();
        window->lines.open();
        window->lines.append();
        window->lines.setValue("doc_id", "D1");
        window->lines.setValue("line_no", 1);
        window->lines.setValue("qty", 5);
        window->lines.post();
        window->memo->setText(QStringLiteral("待保存"));
        window->show();
    }
    void TearDown() override
    {
        // The window and its dataset go first, while the session they worked through is still
        // open.
        window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    int rows(const QString &table)
    {
        return Sql::scalar(db(), QStringLiteral("select count(*) from ") + table).toInt();
    }
    void clickSave()
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("m_LBSave")), Qt::LeftButton);
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmSaveProbe> window;
};

TEST_P(BaseSaveTest, AFailingStatementInsideTheSaveReportsFailureStoresNothingAndKeepsTheEdits)
{
    // No such table is created, so the check throws after the header insert has run and before the
    // line is applied.
    window->checkSql = QStringLiteral("select 1 from t_missing where doc_id='D1'");
    clickSave();
    EXPECT_FALSE(window->saved);
    EXPECT_EQ(boxes.boxes().size(), 1); // one box, from the handler's guard
    EXPECT_EQ(rows(QStringLiteral("t_doc")), 0);
    EXPECT_EQ(rows(QStringLiteral("t_doc_line")), 0);
    EXPECT_FALSE(DbTransaction::isActive(Session::database()));
    EXPECT_EQ(window->memo->text(), QStringLiteral("待保存"));
    EXPECT_TRUE(window->lines.hasPendingUpdates());

    // Mended, the same edits save.
    boxes.clear();
    // t_doc exists but holds no 'none', so myQuery() finds no row, returns false and save() runs
    // on to its commit.
    window->checkSql = QStringLiteral("select 1 from t_doc where doc_id='none'");
    clickSave();
    EXPECT_TRUE(window->saved);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("t_doc")), 1);
    EXPECT_EQ(rows(QStringLiteral("t_doc_line")), 1);
    EXPECT_FALSE(window->lines.hasPendingUpdates());
}

ZU_INSTANTIATE_BACKENDS(BaseSaveTest);
