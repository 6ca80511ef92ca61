/*
 * Runs the refund windows, their search dialogs and the save and audit behind them against a
 * seeded test database, and compares what the user sees with what the tables hold. Rows read from
 * the terminal go into a draft, the draft fills a refund document, and saving that numbers it,
 * stores master and detail and marks the refunds taken. The fixture opens the database, then the
 * session, then seeds; the tests share that session's connection, while the concurrency tests add
 * connections and threads of their own. A modal window blocks the click that opens it, so its
 * handler is always set up beforehand. The draft test at the end needs no database.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickingFixture.h"
#include "RowHolder.h"
#include "TestDatabase.h"
#include "tests/framework/OutputTools.h"
#include "tests/framework/RecordingOutput.h"
#include "tests/framework/ReportBands.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/report/ReportStore.h"
#include "modules/fulfilment/RefundDocument.h"
#include "modules/fulfilment/RefundDraft.h"
#include "modules/fulfilment/RefundService.h"
#include "framework/document/DocumentSearch.h"
#include "framework/find/FindEditorText.h"
#include "modules/fulfilment/ufrmRefund.h"
#include "modules/fulfilment/ufrmRefundFind.h"
#include "modules/fulfilment/ufrmRefundList.h"
#include "modules/fulfilment/ufrmResult.h"
#include "modules/fulfilment/ufrmResultFind.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QMutex>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>

using namespace PickingFixture;

namespace {

// A refund document of the terminal's lines saved on a connection of its own, as another
// terminal saves it: empty when it was saved, else the message the user is shown.
QString savedElsewhere(const TestDatabase &database, const QString &connection, const QList<QVariantMap> &lines,
                       const QString &employee)
{
    // Declared outside both scopes because it must outlive the connection and everything built on
    // it.
    QString error;
    {
        // The connection is opened inside the function since Qt lets a connection be used only
        // from the thread that created it, and callers run this function on worker threads too.
        QSqlDatabase own = database.openAnother(connection);
        {
            // This inner scope destroys the data sets and the service before the connection is
            // closed below.
            SqlDataSet master;
            SqlDataSet detail;
            RefundDocument::prepareMaster(master);
            RefundDocument::prepareDetail(detail);
            for (SqlDataSet *set : {&master, &detail}) {
                // Both sets must read and write through the caller's named connection; the
                // session's own belongs to the test's main thread.
                set->setConnectionName(connection);
                // The null id asks for no existing document; the rows to be saved are appended
                // after the sets have been opened.
                set->setParam(QStringLiteral("refund_id"), QString());
                set->open();
            }
            // The draft turns terminal rows into document rows, just as it does for the window, so
            // this path and the window's save get the same columns and the same buyer.
            const RefundDraft draft(lines);
            master.append();
            // A new document starts in state 0; the tests below find 1 after a save and 2 after an
            // audit.
            master.setValue(QStringLiteral("refund_state"), 0);
            master.setValue(QStringLiteral("buyer_nick"), draft.buyer());
            master.post();
            for (const QVariantMap &row : draft.rows()) {
                detail.append();
                // The sequence follows the order of the draft's rows, because it is taken from the
                // set's growing record count.
                detail.setValue(QStringLiteral("seq"), detail.recordCount());
                // The draft names its values by detail column, so they are copied as they stand; a
                // column added to the draft needs no change here.
                for (auto it = row.cbegin(); it != row.cend(); ++it)
                    detail.setValue(it.key(), it.value());
                detail.post();
            }
            RefundService service(own, employee, &detail);
            try {
                // A refusal arrives as an AppError and becomes the returned message. Another kind
                // of exception is not caught here and would leave the function.
                service.save(master, detail);
            } catch (const AppError &e) {
                error = e.message();
            }
        }
        own.close();
    }
    // Qt wants no QSqlDatabase handle or query of the connection left when it is removed, hence
    // the scope that has just ended. Names are global to the process, so callers running at the
    // same time must pass different ones.
    QSqlDatabase::removeDatabase(connection);
    return error;
}

// One seeded row of tb_refund. The reason and the description are read as UTF-8, the remaining
// texts as Latin-1, so those must stay ASCII.
struct Refund
{
    const char *id;
    const char *tid;
    const char *oid;
    const char *buyer;
    // Besides being the refund's amount, the value 15 makes SetUp store a payment of 0 instead of
    // 200, which sets R6 apart from the others.
    double fee;
    int goodsBack;
    const char *reason;
    const char *desc;
    const char *status;
    // A null pointer is stored as SQL NULL and "" as an empty string. R1 and R2 differ in this,
    // and both must count as unhandled.
    const char *dbstatus;
};

// R1 and R2 are buyer1's refunds of two lines of the three-line trade T1 (with the same reason,
// R2 without goods back), R3 buyer2's, R6 buyer1's refund of T1's unmapped line; R4 is closed and
// R5 already handled, so the terminal leaves both out.
const Refund refunds[] = {
    {"R1", "T1", "O11", "buyer1", 59, 1, "质量问题", "破洞", "WAIT_SELLER_CONFIRM_GOODS", ""},
    {"R2", "T1", "O12", "buyer1", 30, 0, " 质量问题 ", "破洞", "WAIT_SELLER_AGREE", nullptr},
    {"R3", "T2", "O21", "buyer2", 50, 1, "不想要了", "", "SUCCESS", ""},
    {"R4", "T1", "O11", "buyer1", 10, 0, "其他", "", "CLOSED", ""},
    {"R5", "T2", "O21", "buyer2", 20, 0, "其他", "", "SUCCESS", "WAIT_REFUND"},
    {"R6", "T1", "O13", "buyer1", 15, 1, "发错货", "颜色不对", "WAIT_BUYER_RETURN_GOODS", ""},
};

} // namespace

// Refunds on either backend: the terminal, the refund document and its save and audit.
class RefundTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base class only returns from its own SetUp, so it has
        // to be checked here before a session is opened on a database that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The employee name given here is the one the tests later expect in input_ren and
        // audit_ren.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase s = Session::database();
        addMasterData(s);
        // The last argument maps the SKU to a commodity. SKU 503 gets none, which is what leaves
        // R6 without a commodity until a test maps it.
        addSku(s, QStringLiteral("501"), QStringLiteral("5011"), QStringLiteral("10001001"));
        addSku(s, QStringLiteral("502"), QStringLiteral("5021"), QStringLiteral("10001002"));
        addSku(s, QStringLiteral("503"), QStringLiteral("5031"));
        // Three lines in one trade would triple a refund that was joined by trade alone. The
        // quantities 2, 1 and 1 also differ enough to show whether R1 was given another line's
        // number.
        addTrade(s, {QStringLiteral("T1"), QStringLiteral("buyer1"), QStringLiteral("王五"), QStringLiteral("上海")},
                 {{QStringLiteral("O11"), QStringLiteral("501"), QStringLiteral("5011"), 2, 59},
                  {QStringLiteral("O12"), QStringLiteral("502"), QStringLiteral("5021"), 1, 69},
                  {QStringLiteral("O13"), QStringLiteral("503"), QStringLiteral("5031"), 1, 30}});
        addTrade(s, {QStringLiteral("T2"), QStringLiteral("buyer2"), QStringLiteral("赵六"), QStringLiteral("北京")},
                 {{QStringLiteral("O21"), QStringLiteral("502"), QStringLiteral("5021"), 3, 69}});
        // All refunds share the total of 200, the seller, the creation time and the title, so the
        // tests tell them apart by the fields of the table above.
        for (const Refund &r : refunds) {
            // Values are bound by name. The title is the same for every row, so a title search
            // that matches one unhandled refund must match all four.
            Sql::exec(s,
                      QStringLiteral("insert into tb_refund(refund_id,tid,oid,total_fee,buyer_nick,seller_nick,"
                                     "created,refund_fee,payment,reason,desc1,title,has_good_return,status,"
                                     "dbstatus) values(:id,:tid,:oid,200,:buyer,'好店','2026-12-17 10:00:00',"
                                     ":fee,:payment,:reason,:desc,'商品',:back,:status,:dbstatus)"),
                      {{QStringLiteral("id"), QString::fromLatin1(r.id)},
                       {QStringLiteral("tid"), QString::fromLatin1(r.tid)},
                       {QStringLiteral("oid"), QString::fromLatin1(r.oid)},
                       {QStringLiteral("buyer"), QString::fromLatin1(r.buyer)},
                       {QStringLiteral("fee"), r.fee},
                       {QStringLiteral("payment"), r.fee == 15 ? 0.0 : 200.0},
                       {QStringLiteral("reason"), QString::fromUtf8(r.reason)},
                       {QStringLiteral("desc"), QString::fromUtf8(r.desc)},
                       {QStringLiteral("back"), r.goodsBack},
                       {QStringLiteral("status"), QString::fromLatin1(r.status)},
                       {QStringLiteral("dbstatus"),
                        r.dbstatus ? QVariant(QString::fromLatin1(r.dbstatus)) : QVariant()}});
        }
    }

    // GoogleTest runs this even when SetUp failed or skipped, so the session may be closed without
    // having been opened. It is closed before the base class tears down the database under it.
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }

    // Shows the terminal at a fixed size and runs the event loop once, so that work queued by
    // showing the window is done before a test reads it.
    std::unique_ptr<TfrmResult> opened()
    {
        auto window = std::make_unique<TfrmResult>();
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
        return window;
    }

    // The ids are sorted, so the result doesn't depend on the query's order. Duplicates are kept
    // on purpose: a refund listed twice makes the comparison fail.
    static QStringList listed(TfrmResult &window)
    {
        QStringList ids;
        SqlDataSet *list = window.refundQuery();
        for (int row = 0; row < list->recordCount(); ++row)
            ids << list->valueAt(row, QStringLiteral("refund_id")).toString();
        ids.sort();
        return ids;
    }

    // Selects whole rows for the given ids in place of the previous selection; an empty list
    // leaves nothing selected. An id that is not in the list is passed over silently.
    static void select(TfrmResult &window, const QStringList &ids)
    {
        DataGrid *grid = window.refundGrid();
        grid->selectionModel()->clearSelection();
        for (const QString &id : ids) {
            for (int row = 0; row < window.refundQuery()->recordCount(); ++row) {
                // The row number of the data set is used as the row of the grid's model, which
                // holds as long as the grid shows the rows in the data set's order.
                if (window.refundQuery()->valueAt(row, QStringLiteral("refund_id")).toString() == id)
                    grid->selectionModel()->select(grid->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }

    // The terminal's rows of the refunds, by the terminal's column names.
    QList<QVariantMap> lines(const QStringList &ids)
    {
        SqlDataSet list;
        list.setConnectionName(Session::database().connectionName());
        // Uses the terminal's own statement without extra conditions, so the rows have the columns
        // the real window would hand to the draft.
        list.setSql(TfrmResult::statement({}));
        list.open();
        QList<QVariantMap> result;
        // The outer loop runs over the requested ids, so the result keeps the caller's order,
        // which the locking test relies on. An id that is closed, handled or unknown adds no row,
        // and callers that depend on the count check it.
        for (const QString &id : ids) {
            for (int row = 0; row < list.recordCount(); ++row) {
                if (list.valueAt(row, QStringLiteral("refund_id")).toString() != id)
                    continue;
                QVariantMap line;
                for (int i = 0; i < list.fieldCount(); ++i)
                    line.insert(list.fieldName(i), list.valueAt(row, i));
                result.append(line);
            }
        }
        return result;
    }

    // A refund document of the refunds saved through its window, as the terminal fills it.
    QString savedDocument(const QStringList &ids)
    {
        // The order matters: the flag is set before the document is opened, and the draft is
        // filled into the opened document. The tests that fill a window by hand keep the same
        // order.
        TfrmRefund window;
        window.FPrefilled = true;
        window.myOpenRefund();
        window.fillDraft(RefundDraft(lines(ids)));
        window.m_LBSaveClick();
        // Empty as long as the document has not been stored, so callers compare it with the number
        // they expect.
        return window.FDocID;
    }

    // Reads through the session's connection, past the windows' data sets, so it shows what is
    // stored and not what a window still holds in memory.
    static QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        return PickingFixture::scalar(Session::database(), sql, params);
    }

    // Counts storage 1 alone and gives 0 for a commodity without a stock row, so differences
    // before and after an audit can always be taken.
    static double stock(const QString &commodity)
    {
        return scalar(QStringLiteral("select coalesce(sum(stock),0) from zu_stock "
                                     "where storage_id=1 and commodity_code=:c"),
                      {{QStringLiteral("c"), commodity}})
            .toDouble();
    }

    // NULL and an empty string read the same here, so an unmarked refund compares equal to an
    // empty text whichever way it was seeded.
    static QString dbstatus(const QString &refund)
    {
        return scalar(QStringLiteral("select coalesce(dbstatus,'') from tb_refund where refund_id=:r"),
                      {{QStringLiteral("r"), refund}})
            .toString();
    }
};

// Each refund stands once, with its own line's SKU, commodity and quantity, even in a trade
// with three lines; closed and handled refunds stay out.
TEST_P(RefundTest, TheTerminalListsEachUnhandledRefundOnceWithItsOwnLine)
{
    auto window = opened();
    EXPECT_EQ(listed(*window), (QStringList{"R1", "R2", "R3", "R6"}));
    // The cost here is for one piece: R1 shows 20 although its line has 2 pieces. The document
    // multiplies it later. R6 has no commodity and therefore no cost.
    const struct
    {
        const char *id;
        const char *commodity;
        double num;
        double cost;
    } expected[] = {
        {"R1", "10001001", 2, 20},
        {"R2", "10001002", 1, 22},
        {"R3", "10001002", 3, 22},
        {"R6", "", 1, 0},
    };
    SqlDataSet *list = window->refundQuery();
    for (const auto &e : expected) {
        // locate makes the found row current and the value calls below read that row, so a failed
        // search has to end the test and not compare another refund's values.
        ASSERT_TRUE(list->locate(QStringLiteral("refund_id"), QString::fromLatin1(e.id))) << e.id;
        EXPECT_EQ(list->value(QStringLiteral("commodity_code")).toString(), QString::fromLatin1(e.commodity))
            << e.id;
        EXPECT_DOUBLE_EQ(list->value(QStringLiteral("num")).toDouble(), e.num) << e.id;
        EXPECT_DOUBLE_EQ(list->value(QStringLiteral("cost_price")).toDouble(), e.cost) << e.id;
    }
    auto *count = window->findChild<QLabel *>(QStringLiteral("dxStatusBar1Panel1"));
    auto *sum = window->findChild<QLabel *>(QStringLiteral("dxStatusBar1Panel2"));
    ASSERT_TRUE(count && sum);
    // Four unhandled refunds with fees 59 + 30 + 50 + 15 give 154.00; the closed R4 (10) and the
    // handled R5 (20) must not be added.
    EXPECT_EQ(count->text(), QStringLiteral("记录数：4"));
    EXPECT_EQ(sum->text(), QStringLiteral("合计：154.00元"));

    // The quick filter: a prefix of the buyer, the trade or the refund number.
    window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("T2"));
    // R5 belongs to T2 as well but is already handled, so the filter must narrow the unhandled
    // list and not search the whole table.
    EXPECT_EQ(listed(*window), QStringList{"R3"});
    EXPECT_EQ(count->text(), QStringLiteral("记录数：1"));
    window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->clear();
    EXPECT_EQ(listed(*window).size(), 4);
    screenshot(*window, QStringLiteral("refund_terminal"));
}

// The terminal's search: each editor of its dialog narrows the unhandled refunds, every value bound.
TEST_P(RefundTest, TheTerminalSearchNarrowsByEachEditor)
{
    // The quoted text would match everything if it were pasted into the SQL, and a bare percent
    // sign would if it worked as a wildcard; both must find nothing, while a plain part of the
    // title finds all four.
    const struct
    {
        const char *editor;
        QString text;
        QStringList found;
    } cases[] = {
        {"cxTextEdit1", QStringLiteral("R1"), {"R1"}},
        {"cxTextEdit1", QStringLiteral("R1' or '1'='1"), {}},
        {"cxTextEdit2", QStringLiteral("T2"), {"R3"}},
        {"cxTextEdit3", QStringLiteral("商"), {"R1", "R2", "R3", "R6"}},
        {"cxTextEdit3", QStringLiteral("%"), {}},
        {"cxTextEdit4", QStringLiteral("502"), {"R2", "R3"}},
        {"cxTextEdit5", QStringLiteral("buyer1"), {"R1", "R2", "R6"}},
        {"cxLookupComboBox1", QStringLiteral("SUCCESS"), {"R3"}},
    };
    for (const auto &c : cases) {
        // A new dialog for each case starts with its editors untouched, so a single condition is
        // tested at a time.
        TfrmResultFind find;
        find.show();
        QApplication::processEvents();
        QWidget *editor = find.findChild<QWidget *>(QString::fromLatin1(c.editor));
        ASSERT_NE(editor, nullptr) << c.editor;
        // Plain line edits are set directly; other editors, such as the lookup combo box, go
        // through the shared helper, which reports whether it could take the text.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(c.text);
        else
            ASSERT_TRUE(FindEditorText::setText(editor, c.text)) << c.editor;
        SearchConditions conditions;
        // The conditions are collected while the dialog is still open, and then it is dismissed
        // without running its own search.
        find.conditions(conditions);
        find.reject();
        SqlDataSet list;
        list.setConnectionName(Session::database().connectionName());
        // The statement holds only parameter names for the typed values, so each of them must be
        // bound before the set is opened.
        list.setSql(TfrmResult::statement(conditions.sql()));
        const QVariantMap params = conditions.params();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            list.setParam(it.key(), it.value());
        list.open();
        QStringList found;
        for (int row = 0; row < list.recordCount(); ++row)
            found << list.valueAt(row, QStringLiteral("refund_id")).toString();
        found.sort();
        EXPECT_EQ(found, c.found) << c.editor << " " << c.text.toStdString();
    }
}

// What stops "生成退款单" before a document is made: nothing of it is stored and no document
// window opens.
TEST_P(RefundTest, RefusedSelectionsMakeNoDocument)
{
    // The cases stop at different checks: nothing selected, two buyers, and one buyer with a line
    // that has no commodity. R1 and R6 share buyer1, so that pair passes the buyer check and
    // reaches the last one.
    const struct
    {
        QStringList ids;
        const char *message;
    } cases[] = {
        {{}, "请选择需退货的【淘宝退款单】！"},
        {{"R1", "R3"}, "【退款人】不同，不能生成同一张退款单！"},
        {{"R1", "R6"}, "请先选择对应的商品"},
    };
    auto window = opened();
    for (const auto &c : cases) {
        select(*window, c.ids);
        int opened = 0;
        QTimer guardTimer;
        // If a document did open by mistake, its modal loop would block the click below for good.
        // The timer fires inside that loop, counts the window and closes it, so the test fails
        // instead of hanging.
        QObject::connect(&guardTimer, &QTimer::timeout, [&opened] {
            if (auto *dialog = qobject_cast<TfrmRefund *>(QApplication::activeModalWidget())) {
                ++opened;
                dialog->reject();
            }
        });
        guardTimer.start(5);
        // Created anew for each case, so the messages of one case can't be counted in the next.
        MessageBoxRecorder boxes;
        click(*window, "m_LBNewPicking");
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)}) << c.ids.join(',').toStdString();
        EXPECT_EQ(opened, 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_master")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_detail")).toInt(), 0);
}

// Two refunds of one buyer become one document: the refund with goods back returns the line's
// quantity, the money-only one 0 but still the line's cost; their common reason stands once in the
// memo. The save numbers it, marks both refunds and the terminal drops them.
TEST_P(RefundTest, SelectedRefundsBecomeOneDocumentThatMarksThemWhenSaved)
{
    auto window = opened();
    select(*window, {QStringLiteral("R1"), QStringLiteral("R2")});
    MessageBoxRecorder boxes;
    QList<QVariantMap> shown;
    QString memo;
    QString state;
    // Registered before the click, because the click returns only after the document has been
    // closed. The values are copied out here and checked afterwards.
    whenModal<TfrmRefund>([&](TfrmRefund *refund) {
        SqlDataSet *detail = refund->detailQuery();
        for (int row = 0; row < detail->recordCount(); ++row) {
            QVariantMap values;
            for (const char *field : {"refund", "commodity_code", "refund_num", "refund_fee", "cost_price", "seq"})
                values.insert(QString::fromLatin1(field), detail->valueAt(row, QString::fromLatin1(field)));
            shown.append(values);
        }
        // Read before saving, so it proves what the draft filled in; the stored memo is compared
        // separately below.
        memo = refund->masterQuery()->value(QStringLiteral("memo")).toString();
        state = refund->findChild<QLabel *>(QStringLiteral("lbState"))->text();
        refund->resize(1100, 640);
        screenshot(*refund, QStringLiteral("refund_document_new"));
        click(*refund, "m_LBSave");
        screenshot(*refund, QStringLiteral("refund_document_saved"));
        // The window stays open after a save, so it has to be closed here for the outer click to
        // return.
        refund->reject();
    });
    click(*window, "m_LBNewPicking");
    QApplication::processEvents();

    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(state, QStringLiteral("新建"));
    // R2's reason carries spaces around it and still counts as the same as R1's, so one entry
    // remains. Each entry ends with a line feed followed by a carriage return, in that order.
    EXPECT_EQ(memo, QStringLiteral("质量问题:破洞\n\r"));
    ASSERT_EQ(shown.size(), 2);
    // Row cost is the unit cost times the line's quantity: 2 x 20 = 40 for R1 and 1 x 22 = 22 for
    // R2. R2 keeps its cost although it returns 0 pieces.
    const struct
    {
        const char *refund;
        const char *commodity;
        double returned;
        double fee;
        double cost;
    } rows[] = {{"R1", "10001001", 2, 59, 40}, {"R2", "10001002", 0, 30, 22}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].value("refund").toString(), QString::fromLatin1(rows[i].refund));
        EXPECT_EQ(shown[i].value("commodity_code").toString(), QString::fromLatin1(rows[i].commodity));
        EXPECT_DOUBLE_EQ(shown[i].value("refund_num").toDouble(), rows[i].returned) << rows[i].refund;
        EXPECT_DOUBLE_EQ(shown[i].value("refund_fee").toDouble(), rows[i].fee) << rows[i].refund;
        EXPECT_DOUBLE_EQ(shown[i].value("cost_price").toDouble(), rows[i].cost) << rows[i].refund;
        EXPECT_EQ(shown[i].value("seq").toInt(), i + 1);
    }

    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_master")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select refund_id from zu_refund_master")).toString(),
              QStringLiteral("RE00000001"));
    // The master's fee is the sum of its rows: 59 + 30 = 89.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select refund_fee from zu_refund_master")).toDouble(), 89);
    EXPECT_EQ(scalar(QStringLiteral("select refund_state from zu_refund_master")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select buyer_nick from zu_refund_master")).toString(), QStringLiteral("buyer1"));
    EXPECT_EQ(scalar(QStringLiteral("select input_ren from zu_refund_master")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(scalar(QStringLiteral("select memo from zu_refund_master")).toString(),
              QStringLiteral("质量问题:破洞\n\r"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_detail where refund_id='RE00000001'")).toInt(),
              2);
    // The mark is what takes a refund out of the terminal's list and keeps it from being put into
    // a second document.
    for (const char *refund : {"R1", "R2"})
        EXPECT_EQ(dbstatus(QString::fromLatin1(refund)), RefundDocument::waitRefund) << refund;
    // R3 was not selected, so the save must leave it unmarked.
    EXPECT_EQ(dbstatus(QStringLiteral("R3")), QString());
    // The document's save reopened the terminal's list.
    EXPECT_EQ(listed(*window), (QStringList{"R3", "R6"}));
}

// Saving again keeps the document's own refunds without marking them anew; a refund another
// document holds is refused by name and nothing of the second document stays.
TEST_P(RefundTest, ARefundStandsInOneDocumentOnly)
{
    // The second window was filled from the terminal before the first one was saved.
    TfrmRefund stale;
    // R3 comes before R1 in this draft, so the refund that can still be taken precedes the one
    // that will be refused. Anything stored or marked for R3 by then has to be undone.
    stale.FPrefilled = true;
    stale.myOpenRefund();
    stale.fillDraft(RefundDraft(lines({QStringLiteral("R3"), QStringLiteral("R1")})));

    TfrmRefund first;
    first.FPrefilled = true;
    first.myOpenRefund();
    first.fillDraft(RefundDraft(lines({QStringLiteral("R1"), QStringLiteral("R2")})));
    MessageBoxRecorder boxes;
    first.m_LBSaveClick();
    ASSERT_EQ(first.FDocID, QStringLiteral("RE00000001"));
    // By now R1 and R2 are marked as taken, by this very document. The second save has to tell
    // that from a refund held by another one.
    first.m_LBSaveClick();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    // Still 89 and two rows: the second save replaces the rows and doesn't add them to the first,
    // which would give 178 and four.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select refund_fee from zu_refund_master")).toDouble(), 89);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_detail")).toInt(), 2);

    // The guard of the handler shows the refusal.
    stale.guard([&stale] { stale.m_LBSaveClick(); });
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("淘宝退款单 R1 已在退款单 RE00000001 中,不能重复退款！")});
    // A refused save must not leave a number in the window, or it would pass for a stored
    // document.
    EXPECT_TRUE(stale.FDocID.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_master")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_detail")).toInt(), 2);
    // Nothing of the refused save remains: R3 is still the terminal's.
    EXPECT_EQ(dbstatus(QStringLiteral("R3")), QString());
}

// Two terminals take the same refund and save at the same moment, each on its own connection:
// exactly one document holds it.
TEST_P(RefundTest, OneRefundTakenInTwoTerminalsEndsInOneDocument)
{
    // Read once before either terminal starts, so both work from a row that still looks unhandled
    // and the conflict can show up only in the save.
    const QList<QVariantMap> taken = lines({QStringLiteral("R1")});
    ASSERT_EQ(taken.size(), 1);
    std::atomic<int> succeeded{0};
    std::atomic<int> refused{0};
    QStringList messages;
    // The counters are atomic, but the list of messages is not, so appending to it is locked.
    QMutex guard;
    // Runs on both threads and makes no test assertions; it only collects results. The number
    // keeps the connection names apart.
    auto terminal = [&](int n) {
        const QString error = savedElsewhere(database(), QStringLiteral("refund_terminal%1").arg(n), taken,
                                             QStringLiteral("终端%1").arg(n));
        if (error.isEmpty()) {
            ++succeeded;
        } else {
            ++refused;
            QMutexLocker lock(&guard);
            messages << error;
        }
    };
    // The second terminal gets a thread of its own while the first runs on the test's thread.
    std::unique_ptr<QThread> other(QThread::create(terminal, 2));
    other->start();
    terminal(1);
    // The thread uses locals of this test by reference, so it must have ended before they are read
    // or destroyed; Qt also aborts if a running QThread is deleted.
    other->wait();

    EXPECT_EQ(succeeded.load(), 1);
    // The loser has to get a refusal the user can read. It must neither succeed quietly nor fail
    // with some other exception.
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_master")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_detail where refund='R1'")).toInt(), 1);
    EXPECT_EQ(dbstatus(QStringLiteral("R1")), RefundDocument::waitRefund);
    ASSERT_EQ(messages.size(), 1);
    // The document number RE00000001 doesn't contain the text R1, so this really checks that the
    // refund is named.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("R1"))) << messages.first().toStdString();
}

// A terminal saves buyer1's three refunds, selected from the last to the first, while the
// refund download holds the first of them by number: the save waits for it before it has
// marked any other, so the download can go on to the others and finish, and then the save marks
// all three.
TEST_P(RefundTest, ASaveWaitsForTheFirstRefundBeforeItHoldsAnyOther)
{
    if (isSqlite())
        GTEST_SKIP() << "a SQLite writer holds the whole database, not rows";
    // The rows keep this reversed order on their way into the draft. A save that took its rows in
    // the order of selection would hold R6 and R2 before it came to R1.
    const QList<QVariantMap> selected = lines({QStringLiteral("R6"), QStringLiteral("R2"), QStringLiteral("R1")});
    ASSERT_EQ(selected.size(), 3);
    RowHolder download(database(), QStringLiteral("download"));
    // From here on the download's connection holds R1 until it is released.
    ASSERT_TRUE(download.take(QStringLiteral("tb_refund"), QStringLiteral("refund_id"), {QStringLiteral("R1")}));

    QString error;
    std::unique_ptr<QThread> other(QThread::create([&] {
        error = savedElsewhere(database(), QStringLiteral("refund_terminal"), selected, QStringLiteral("终端"));
    }));
    other->start();
    // The results are kept in variables and checked later: an assertion that returned between
    // start and wait would destroy a running thread.
    const bool waited = download.waitedFor();
    // This has to come before the release, while the save is still waiting for R1. It succeeds
    // only if the save holds neither R2 nor R6; two sides each holding what the other needs would
    // be a deadlock.
    const bool othersFree = download.take(QStringLiteral("tb_refund"), QStringLiteral("refund_id"),
                                          {QStringLiteral("R2"), QStringLiteral("R6")});
    download.release();
    // The message is written by the other thread, so it may be read only after this.
    other->wait();

    EXPECT_TRUE(waited);
    EXPECT_TRUE(othersFree) << "the save held a later refund while it waited for R1";
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QString &refund : {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R6")})
        EXPECT_EQ(dbstatus(refund), RefundDocument::waitRefund) << refund.toStdString();
}

// "退回并加库存" books the returned goods back once: a second audit, from a window that still
// shows the saved state, is refused and moves nothing; unsaved and audited documents ignore it.
TEST_P(RefundTest, TheAuditRestoresStockOnce)
{
    const QString id = savedDocument({QStringLiteral("R1"), QStringLiteral("R2")});
    ASSERT_EQ(id, QStringLiteral("RE00000001"));
    // Measured after the save, so the difference checked below comes from the audit alone.
    const double before1 = stock(QStringLiteral("10001001"));
    const double before2 = stock(QStringLiteral("10001002"));

    TfrmRefund window;
    TfrmRefund stale;
    // Both windows load the document while it is merely saved. The second one keeps showing that
    // state after the first has audited it.
    for (TfrmRefund *w : {&window, &stale}) {
        w->FDocID = id;
        w->myOpenRefund();
    }
    MessageBoxRecorder boxes;
    click(window, "m_LBSend");
    // The question is recorded and the audit goes on, as the state and stock below show.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要【退回并加库存】吗！")});
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbState"))->text(), QStringLiteral("已审核"));
    EXPECT_EQ(scalar(QStringLiteral("select refund_state from zu_refund_master")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select audit_ren from zu_refund_master")).toString(), QStringLiteral("张三"));
    // Two pieces of R1 come back; R2 returned no goods.
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("10001001")), before1 + 2);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("10001002")), before2);

    boxes.clear();
    click(stale, "m_LBSend");
    // The question comes first because the window still believes the document can be audited; the
    // second box is the refusal. The count is asserted since an entry is read by its index next.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().at(0), QStringLiteral("真的要【退回并加库存】吗！"));
    EXPECT_EQ(scalar(QStringLiteral("select refund_state from zu_refund_master")).toInt(), 2);
    // A second booking would make it 4 pieces more instead of 2.
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("10001001")), before1 + 2);
    // The refused window shows the stored state again.
    EXPECT_EQ(stale.findChild<QLabel *>(QStringLiteral("lbState"))->text(), QStringLiteral("已审核"));

    // Audited, and never saved: the button asks nothing and does nothing.
    TfrmRefund fresh;
    fresh.FPrefilled = true;
    fresh.myOpenRefund();
    fresh.fillDraft(RefundDraft(lines({QStringLiteral("R3")})));
    // The first window now shows the audited document and the other one was filled but never
    // saved, so these are the two states in which the button must do nothing, not even ask.
    for (TfrmRefund *w : {&window, &fresh}) {
        boxes.clear();
        click(*w, "m_LBSend");
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_master")).toInt(), 1);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("10001001")), before1 + 2);
    // A window opened empty holds no document: saving stores nothing.
    TfrmRefund empty;
    // Opened with neither a document number nor the prefilled flag, which leaves nothing to save
    // or audit.
    empty.myOpenRefund();
    boxes.clear();
    click(empty, "m_LBSave");
    click(empty, "m_LBSend");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zu_refund_master")).toInt(), 1);
    // And an audited document cannot be saved again.
    boxes.clear();
    click(window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此单不能再修改！")});
}

// A code typed into a refund maps its line's SKU through the shared mapping and shows the
// commodity's bar code and cost, which the document's row cost is taken from.
TEST_P(RefundTest, ATypedBarCodeMapsTheRefundsSku)
{
    auto window = opened();
    SqlDataSet *list = window->refundQuery();
    ASSERT_TRUE(list->locate(QStringLiteral("refund_id"), QStringLiteral("R6")));
    MessageBoxRecorder boxes;
    // The typed text is a bar code and not a commodity code; it has to be looked up and replaced
    // by the code 10001002.
    list->setValue(QStringLiteral("commodity_code"), QStringLiteral("690002"));
    list->post();
    // Anything the post has queued must be handled before the boxes and the row are read.
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的修改商品对应关系吗？")});
    // Read from the SKU table itself, because the new code belongs to the SKU's mapping and not
    // just to this refund's row.
    EXPECT_EQ(scalar(QStringLiteral("select commodity_code from tb_sku where num_iid='503'")).toString(),
              QStringLiteral("10001002"));
    EXPECT_EQ(list->value(QStringLiteral("commodity_code")).toString(), QStringLiteral("10001002"));
    EXPECT_EQ(list->value(QStringLiteral("bar")).toString(), QStringLiteral("690002"));
    EXPECT_DOUBLE_EQ(list->value(QStringLiteral("cost_price")).toDouble(), 22);

    boxes.clear();
    // An unknown code clears the field in the row but must leave the mapping stored a moment ago
    // untouched.
    list->setValue(QStringLiteral("commodity_code"), QStringLiteral("NOPE"));
    list->post();
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品不存在！")});
    EXPECT_EQ(scalar(QStringLiteral("select commodity_code from tb_sku where num_iid='503'")).toString(),
              QStringLiteral("10001002"));
    EXPECT_TRUE(list->value(QStringLiteral("commodity_code")).toString().isEmpty());
}

// The list's search: each editor of the dialog finds the documents it names, every value bound.
TEST_P(RefundTest, TheListFindsDocumentsByEachCondition)
{
    // R1 and R2 cover items 501 and 502, R3 only 502, so some conditions below find one document
    // and others both.
    const QString first = savedDocument({QStringLiteral("R1"), QStringLiteral("R2")});
    const QString second = savedDocument({QStringLiteral("R3")});
    ASSERT_EQ(second, QStringLiteral("RE00000002"));
    {
        // The second document is audited while the first stays saved, which gives the two check
        // boxes different documents to find.
        TfrmRefund window;
        window.FDocID = second;
        window.myOpenRefund();
        MessageBoxRecorder boxes;
        click(window, "m_LBSend");
    }
    // Commodity 10001002 is in both documents, through R2 and R3, and bar code 690001 only in the
    // first. The percent sign and the quoted text must again be taken literally and find nothing.
    const struct
    {
        const char *editor;
        QString text;
        QStringList found;
    } cases[] = {
        {"cxTextEdit1", first, {first}},
        {"cxTextEdit5", QStringLiteral("R2"), {first}},
        {"cxTextEdit2", QStringLiteral("T2"), {second}},
        {"cxTextEdit3", QStringLiteral("buyer2"), {second}},
        {"cxTextEdit6", QStringLiteral("501"), {first}},
        {"cxTextEdit7", QStringLiteral("商"), {first, second}},
        {"cxTextEdit7", QStringLiteral("%"), {}},
        {"cxTextEdit7", QStringLiteral("x' or '1'='1"), {}},
        {"cxButtonEdit1", QStringLiteral("10001002"), {first, second}},
        {"cxTextEdit4", QStringLiteral("690001"), {first}},
        {"cxCheckBox2", QStringLiteral("1"), {second}},
        {"cxCheckBox1", QStringLiteral("1"), {first}},
    };
    // The condition that is always true gives the statement a where clause to which further
    // conditions can be added.
    const DocumentSearch search(RefundDocument::kind(),
                                QStringLiteral("select * from zu_refund_master where 1=1"));
    for (const auto &c : cases) {
        TfrmRefundFind find;
        QWidget *editor = find.findChild<QWidget *>(QString::fromLatin1(c.editor));
        ASSERT_NE(editor, nullptr) << c.editor;
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(c.text);
        else
            FindEditorText::setText(editor, c.text);
        // The conditions are read the way the list itself reads them from its dialog, which need
        // not be shown for that.
        const DocumentSearch::Statement statement = search.statement(TfrmRefundList::conditionsOf(find));
        // Ordered by number because, unlike in the terminal's search test, the result is compared
        // without sorting.
        QSqlQuery query = Sql::exec(Session::database(), statement.sql + QStringLiteral(" order by refund_id"),
                                    statement.params);
        QStringList found;
        while (query.next())
            found << Sql::value(query, 0).toString();
        EXPECT_EQ(found, c.found) << c.editor << " " << c.text.toStdString();
    }
}

// The list opens empty, asks for conditions and opens the document of the row double-clicked.
TEST_P(RefundTest, TheListOpensTheRefundDocument)
{
    const QString id = savedDocument({QStringLiteral("R3")});
    TfrmRefundList list;
    bool asked = false;
    // Set up before the list is shown, since the list opens its search dialog by itself once it
    // has become active.
    whenModal<TfrmRefundFind>([&asked](TfrmRefundFind *find) {
        asked = true;
        find->findChild<QLineEdit *>(QStringLiteral("cxTextEdit5"))->setText(QStringLiteral("R3"));
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    list.show();
    list.activateWindow();
    // Checked before the event loop runs, so the dialog can't have been answered yet.
    EXPECT_EQ(list.masterQuery()->recordCount(), 0);
    // Activation may take several rounds of the event loop. The wait is bounded at 400 rounds of 5
    // ms, about two seconds, so a window that never becomes active fails the test and doesn't hang
    // it.
    for (int i = 0; i < 400 && !asked; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    QApplication::processEvents();
    ASSERT_TRUE(asked);
    ASSERT_EQ(list.masterQuery()->recordCount(), 1);
    EXPECT_EQ(list.masterQuery()->value(QStringLiteral("state_name")).toString(), QStringLiteral("已存盘"));
    QString opened;
    // Starts at a value no data set can return, so a document that never opened can't pass the
    // check.
    int rows = -1;
    whenModal<TfrmRefund>([&](TfrmRefund *document) {
        opened = document->FDocID;
        rows = document->detailQuery()->recordCount();
        document->reject();
    });
    // Returns only after the handler above has closed the document window.
    list.cxGrid1DBTableView1DblClick();
    EXPECT_EQ(opened, id);
    EXPECT_EQ(rows, 1);
}

// The list prints each document with its rows and, under a bundle's row, the bundle's parts, as
// the document itself prints them.
TEST_P(RefundTest, TheListPrintsEachDocumentWithItsRowsAndTheirBundleParts)
{
    const QSqlDatabase db = Session::database();
    // Makes 10001002, the commodity of R2, a bundle of two pieces of 10001001, so its part has to
    // appear under the row.
    Sql::exec(db, QStringLiteral("insert into zu_group_commodity(commodity_code,sub_commodity_code,sub_num) "
                                 "values('10001002','10001001',2)"));
    const QString id = savedDocument({QStringLiteral("R2")});
    ASSERT_FALSE(id.isEmpty());
    // The layout is stored under the name the list prints with. It has one band each for the
    // document, its rows and the bundle's parts, and the prefixes make each band's text findable
    // in the output.
    ReportStore(db).save(QStringLiteral("RMRefundList.rmf"), std::nullopt,
                         reportOfBands({QStringLiteral("退款单")}, {QStringLiteral("货:[commodity_code]")},
                                       {QStringLiteral("件:[sub_commodity_code]")})
                             .toBytes());
    TfrmRefundList list;
    // Without this the list would also open its search dialog on being activated, and the handler
    // below is meant for the one opened by the click.
    list.setSearchOnActivate(false);
    list.show();
    QApplication::processEvents();
    whenModal<TfrmRefundFind>([](TfrmRefundFind *find) {
        find->findChild<QLineEdit *>(QStringLiteral("cxTextEdit5"))->setText(QStringLiteral("R2"));
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    click(list, "m_LBFind");
    ASSERT_EQ(list.masterQuery()->recordCount(), 1);

    MessageBoxRecorder boxes;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    {
        // Must exist during the click, as it catches the preview and writes it to the file; the
        // text is read after its scope has ended.
        RecordingOutput output(pdf);
        click(list, "m_LBPreview");
        EXPECT_EQ(output.calls, QStringList{QStringLiteral("preview:打印预览")});
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    const QString printed = pdfText(pdf);
    QList<qsizetype> positions;
    for (const QString &text : {QStringLiteral("退款单"), QStringLiteral("货:10001002"), QStringLiteral("件:10001001")})
        positions.append(printed.indexOf(text));
    // A missing text gives position -1. Checking the first is enough, since a later -1 would break
    // the ascending order: 5, -1, 30 is not sorted.
    EXPECT_TRUE(positions.first() >= 0 && std::is_sorted(positions.begin(), positions.end())) << printed.toStdString();
}

// Runs the tests written with TEST_P once for each backend; the draft test below is a plain TEST
// and runs once.
ZU_INSTANTIATE_BACKENDS(RefundTest);

// The draft alone: the goods-back flag in the forms the mirror may hold, and reasons kept once.
TEST(RefundDraftTest, GoodsBackFlagAndReasons)
{
    // The row has 3 pieces, so a set flag returns 3 and a cleared or null one returns 0, whether
    // it comes as a number or as text.
    const struct
    {
        QVariant flag;
        double returned;
    } flags[] = {{1, 3}, {0, 0}, {QStringLiteral("true"), 3}, {QStringLiteral("false"), 0}, {QVariant(), 0}};
    for (const auto &f : flags) {
        const RefundDraft draft({{{"refund_id", "R"},
                                  {"buyer_nick", "b"},
                                  {"commodity_code", "C"},
                                  {"num", 3},
                                  {"cost_price", 2.5},
                                  {"has_good_return", f.flag}}});
        ASSERT_EQ(draft.rows().size(), 1);
        EXPECT_DOUBLE_EQ(draft.rows().first().value("refund_num").toDouble(), f.returned)
            << f.flag.toString().toStdString();
        // 3 x 2.5 = 7.5 for every flag: the cost follows the line's quantity, not the number of
        // pieces returned.
        EXPECT_DOUBLE_EQ(draft.rows().first().value("cost_price").toDouble(), 7.5);
    }
    // The third reason equals the first once it is trimmed. The fourth row repeats R1 and is
    // dropped whole, so its reason C must not reach the memo either.
    const RefundDraft draft({{{"refund_id", "R1"}, {"buyer_nick", "b"}, {"reason", "A"}, {"desc1", "x"}},
                             {{"refund_id", "R2"}, {"buyer_nick", "b"}, {"reason", "B"}, {"desc1", ""}},
                             {{"refund_id", "R3"}, {"buyer_nick", "b"}, {"reason", " A"}, {"desc1", "x"}},
                             {{"refund_id", "R1"}, {"buyer_nick", "b"}, {"reason", "C"}, {"desc1", ""}}});
    // An empty description still leaves the colon after its reason, and the entries stand in the
    // order in which they first appeared.
    EXPECT_EQ(draft.memo(), QStringLiteral("A:x\n\rB:\n\r"));
    // A refund selected twice is one row.
    EXPECT_EQ(draft.rows().size(), 3);
}
