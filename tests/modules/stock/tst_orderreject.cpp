/*
 * Checks purchase orders, the receipts made from them and returns to suppliers at three levels:
 * the quantity rule alone, the document service on saved documents, and the windows as a user
 * works them. The fixture opens the session and inserts a supplier, two commodities and their
 * stock; tests then save and audit documents on that connection and read back states, stock and
 * the supplier's account. A document is saved in state 1, and its audit moves stock, so tests that
 * need booked amounts save first and audit second.
 */
#include "../finance/FinanceFixture.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "framework/editors/FieldLineEdit.h"
#include "modules/stock/PurchaseOrder.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/SupplierReturn.h"
#include "modules/stock/ufrmOrderList.h"
#include "modules/stock/ufrmPurch.h"
#include "modules/stock/ufrmReject.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest/QTest>

#include <memory>

using namespace FinanceFixture;

namespace {

// Both commodities belong to goods 20001 of this supplier. The shirt is in stock in storage 9
// alone and the trousers in storage 8 alone, which the return test relies on.
const QString supplier = QStringLiteral("000001");
const QString shirt = QStringLiteral("20001001");
const QString trousers = QStringLiteral("20001002");

} // namespace

// Needs no database. The quantity is rounded just for the comparison: 3.4 reads as 3, is not above
// 3 and comes back unchanged as 3.4, while 3.6 reads as 4 and is cut to the stock of 3.
TEST(SupplierReturnQuantity, WholeNumbersAgainstTheStorageStock)
{
    const struct
    {
        double quantity;
        QVariant stock;
        double allowed;
        bool cut;
    } cases[] = {
        {5, 3.0, 3, true},         {3.4, 3.0, 3.4, false},
        {3.6, 3.0, 3, true},       {2.5, 2.0, 2.5, false}, // 2.5 reads as 2 (halves to the even neighbour)
        {1, QVariant(), 0, true},                          // no stock row: 0
        {0, QVariant(), 0, false},
    };
    for (const auto &c : cases) {
        bool cut = false;
        EXPECT_EQ(SupplierReturn::allowedQuantity(c.quantity, c.stock, &cut), c.allowed) << c.quantity;
        EXPECT_EQ(cut, c.cut) << c.quantity;
    }
}

// Purchase orders received by receipts, and returns to suppliers, through their windows.
class OrderRejectTest : public DatabaseTest
{
protected:
    // Inserts run from the general to the particular, since goods name their supplier and
    // commodities name their goods.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp() does not end this function by itself, and
        // the lines below need the database.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase s = Session::database();
        using namespace PurchaseFixture;
        addSupplier(s, supplier, QStringLiteral("甲供应商"));
        addStorage(s, 8, QStringLiteral("次品仓"), -1);
        addStorage(s, 9, QStringLiteral("退货仓"), -1);
        addGoods(s, QStringLiteral("20001"), QStringLiteral("衬衫"), supplier);
        addCommodity(s, shirt, QStringLiteral("20001"), 100, 150);
        addCommodity(s, trousers, QStringLiteral("20001"), 80, 120);
        Sql::exec(s,
                  QStringLiteral("insert into zu_employe(emp_code,emp_name,state) values('E01','张三',0)"));
        // The amounts follow from the prices above: 3 shirts are 3 x 100 = 300 and 3 x 150 = 450,
        // 6 trousers are 6 x 80 = 480 and 6 x 120 = 720.
        Sql::exec(
            s,
            QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                           "values(9,:a,3,300,450),(8,:b,6,480,720)"),
            {{QStringLiteral("a"), shirt}, {QStringLiteral("b"), trousers}});
        // Data sets and the saving helpers take the connection by name, so the name is kept and
        // not the QSqlDatabase.
        connection = Session::dbconn();
    }
    // The session is closed before the base class takes down the database it is connected to.
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    QString connection;
};

TEST_P(OrderRejectTest, OrderHeaderChecksAndNumbers)
{
    SqlDataSet master, detail;
    PurchaseOrder::prepareMaster(master);
    PurchaseOrder::prepareDetail(detail);
    for (SqlDataSet *set : {&master, &detail}) {
        // Connection and key have to be set before open(). The empty order number matches no
        // stored order, so both sets start without rows.
        set->setConnectionName(connection);
        set->setParam(QStringLiteral("order_id"), QString());
        set->open();
    }
    // Supplier and storage are filled and the employee is left out. There are no detail rows
    // either, yet the expected message is the one about the header.
    master.append();
    master.setValue(QStringLiteral("supplier_code"), supplier);
    master.setValue(QStringLiteral("storage_id"), 1);
    master.post();
    DocumentService service(PurchaseOrder::kind(), Session::database(), QStringLiteral("张三"));
    try {
        // Reaching the next line means that nothing was thrown, which is a failure here. The
        // refusal also names the editor the message belongs to.
        service.save(master, detail);
        ADD_FAILURE() << "saved";
    } catch (const DocumentRefusal &r) {
        EXPECT_EQ(r.message(), QStringLiteral("经为人不能为空！"));
        EXPECT_EQ(r.editor(), QStringLiteral("cxDBLookupComboBox2"));
    }
    // The refused save leaves no header row and uses up no number: the next order still gets 1.
    EXPECT_EQ(PurchaseFixture::count(Session::database(), QStringLiteral("zu_order_master")), 0);
    // An order and a return saved first both get DH00000001.
    EXPECT_EQ(saveOrder(connection, supplier, 1, {{shirt, 4, 100, 150}}), QStringLiteral("DH00000001"));
    // Orders and returns are counted separately but share the prefix, so a number identifies a
    // document only together with its kind.
    EXPECT_EQ(saveReturn(connection, supplier, 9, {{shirt, 1, 100, 150}}), QStringLiteral("DH00000001"));
    // audit() gives back the refusal's message, and an empty string when the audit went through.
    EXPECT_EQ(audit(connection, PurchaseOrder::kind(), QStringLiteral("DH00000001")), QString());
    EXPECT_EQ(audit(connection, PurchaseOrder::kind(), QStringLiteral("DH00000001")),
              QStringLiteral("些【订货单】已审核过,不能审核！"));
}

TEST_P(OrderRejectTest, AReceivedOrderIsCopiedUnsavedAndReceivedOnce)
{
    // The prices 95 and 70 differ from the commodities' own 100 and 80, so a 95 in the receipt can
    // only have come from the order.
    const QString orderId = saveOrder(connection, supplier, 1, {{shirt, 4, 95, 150}, {trousers, 2, 70, 120}});
    ASSERT_EQ(audit(connection, PurchaseOrder::kind(), orderId), QString());
    MessageBoxRecorder boxes;
    // Opens the order picker from the receipt window and takes the order. The handler is
    // registered before the click because the dialog is open while the click runs.
    auto receive = [&](TfrmPurch &window) {
        whenModal<TfrmOrderList>([&](TfrmOrderList *list) {
            EXPECT_FALSE(list->findChild<QAbstractButton *>(QStringLiteral("m_LBFind"))->isVisible());
            EXPECT_TRUE(list->findChild<QAbstractButton *>(QStringLiteral("m_LBSelected"))->isVisible());
            // With no order left, choosing raises a message and does not close the picker, so
            // reject() has to end the dialog.
            if (list->masterQuery()->isEmpty()) {
                list->m_LBSelectedClick(); // refused: nothing to choose
                list->reject();
                return;
            }
            list->masterQuery()->locate(QStringLiteral("order_id"), orderId);
            list->m_LBSelectedClick();
        });
        click(window, "m_LBOrder");
        settle();
    };
    TfrmPurch window;
    window.show();
    settle();
    receive(window);
    // Header and rows copied, nothing saved.
    EXPECT_EQ(window.masterQuery()->value(QStringLiteral("order_id")).toString(), orderId);
    EXPECT_EQ(window.masterQuery()->value(QStringLiteral("supplier_code")).toString(), supplier);
    // Stops the test here if rows are missing, because the next checks read rows 0 and 1.
    ASSERT_EQ(window.detailQuery()->recordCount(), 2);
    EXPECT_EQ(window.detailQuery()->valueAt(0, QStringLiteral("purch_num")).toDouble(), 4.0);
    EXPECT_EQ(window.detailQuery()->valueAt(0, QStringLiteral("cost_price")).toDouble(), 95.0);
    EXPECT_EQ(window.detailQuery()->valueAt(1, QStringLiteral("commodity_code")).toString(), trousers);
    // Taking the order over fills the window only; the receipt table stays empty until the save.
    EXPECT_EQ(PurchaseFixture::count(Session::database(), QStringLiteral("zu_purch_master")), 0);

    boxes.clear();
    click(window, "m_LBSave");
    settle();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Read after the save, which gives the receipt its number.
    const QString first = window.FDocID;
    click(window, "m_LBAudit");
    settle();
    // State 3 of an order means received. Storage 1 had no shirts before, so its stock is exactly
    // the 4 from this receipt.
    EXPECT_EQ(state(Session::database(), PurchaseOrder::kind(), orderId), 3);
    EXPECT_EQ(exact(PurchaseFixture::stock(Session::database(), 1, shirt)), QStringLiteral("4.0000"));

    // Gone from the picker.
    boxes.clear();
    // The only order has been received, so the picker comes up empty and the branch for an empty
    // list runs.
    receive(window);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("请选择好记录!"));

    // A second receipt of the same order fails at its audit and books nothing.
    const QString second = saveReceipt(connection, supplier, 1, {{shirt, 4, 95, 150}}, orderId);
    // Saving the second receipt succeeds; the order's state is checked when it is audited. The
    // receipt stays in state 1 and the stock at 4, where a second booking would have made it 8.
    EXPECT_EQ(audit(connection, PurchaseReceipt::kind(), second),
              QStringLiteral("订货单 %1 未审核或已进货,不能再进货！").arg(orderId));
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), second), 1);
    EXPECT_EQ(exact(PurchaseFixture::stock(Session::database(), 1, shirt)), QStringLiteral("4.0000"));
    EXPECT_NE(first, second);
}

TEST_P(OrderRejectTest, AReturnFindsOnlyStockOfItsStorageAndCapsTheQuantity)
{
    MessageBoxRecorder boxes;
    TfrmReject window;
    window.show();
    settle();
    auto *supplierEdit = window.findChild<FieldLineEdit *>(QStringLiteral("cxDBButtonEdit1"));
    supplierEdit->setFocus();
    // The supplier is typed and confirmed with Return, so the editor's own key handling is part of
    // the test.
    QTest::keyClicks(supplierEdit, supplier);
    QTest::keyClick(supplierEdit, Qt::Key_Return);
    settle();
    // No storage is chosen yet, and without one there is no stock to look items up in, so adding a
    // row is refused.
    click(window, "m_LBNewItem");
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("仓位不能为空！"));
    window.masterQuery()->setValue(QStringLiteral("storage_id"), 9);
    settle();
    boxes.clear();
    click(window, "m_LBNewItem");
    DataGrid *grid = window.grid();
    // Writes into the current detail row through the grid's model, as a cell editor does.
    // setData() must return true even for input that is answered with a message, such as the
    // trousers or the quantity 5.
    auto type = [&](const QString &field, const QVariant &value) {
        const QModelIndex index =
            grid->model()->index(window.detailQuery()->currentRow(), grid->columnOfField(field));
        ASSERT_TRUE(grid->model()->setData(index, value, Qt::EditRole));
        settle();
    };
    // Stock only in another return storage: not found.
    type(QStringLiteral("commodity_code"), trousers);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品不存在！")});
    boxes.clear();
    type(QStringLiteral("commodity_code"), shirt);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The stock shown is that of storage 9, the return's own storage, and it limits the quantity:
    // 5 is above 3, so the message appears and 3 is entered instead.
    EXPECT_EQ(window.detailQuery()->value(QStringLiteral("stock")).toDouble(), 3.0);
    type(QStringLiteral("reject_num"), 5);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("退货数量不能大于库存数量！")});
    EXPECT_EQ(window.detailQuery()->value(QStringLiteral("reject_num")).toDouble(), 3.0);
    // The storage cannot change once rows exist.
    boxes.clear();
    window.masterQuery()->setValue(QStringLiteral("storage_id"), 8);
    settle();
    // The new storage 8 is put back to 9, because the rows already entered were looked up in the
    // stock of storage 9.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("添加明细后，不能更改再【仓位】！")});
    EXPECT_EQ(window.masterQuery()->value(QStringLiteral("storage_id")).toInt(), 9);

    boxes.clear();
    click(window, "m_LBSave");
    settle();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    click(window, "m_LBAudit");
    settle();
    // All 3 shirts leave the storage, and the supplier's account takes 3 x 100 = 300, the value at
    // cost price.
    EXPECT_EQ(exact(PurchaseFixture::stock(Session::database(), 9, shirt)), QStringLiteral("0.0000"));
    EXPECT_EQ(
        exact(PurchaseFixture::accountValue(Session::database(), supplier, QStringLiteral("del_money"))),
        QStringLiteral("300.0000"));
}

// The mechanism's refusals by state, for the order and the return: what each action says and that
// the stored state does not move.
TEST_P(OrderRejectTest, StateTable)
{
    enum Action { Save, Audit, Cancel };
    const struct
    {
        const DocumentKind *kind;
        // State 1 is saved, 2 audited and -1 cancelled for both kinds. State 3 is received for an
        // order but settled for a return, and 4 is paid, which the table uses for returns alone.
        int state;
        Action action;
        const char *refusal; // empty: goes through
    } cases[] = {
        {&PurchaseOrder::kind(), 1, Save, ""},
        {&PurchaseOrder::kind(), 2, Save, "非新建、存盘状态,不能编辑！"},
        {&PurchaseOrder::kind(), 3, Save, "非新建、存盘状态,不能编辑！"},
        {&PurchaseOrder::kind(), 1, Audit, ""},
        {&PurchaseOrder::kind(), 2, Audit, "些【订货单】已审核过,不能审核！"},
        {&PurchaseOrder::kind(), 3, Audit, "此【订货单】已进货,不能审核!"},
        {&PurchaseOrder::kind(), -1, Audit, "此【订货单】已经被取消,不能审核！"},
        {&PurchaseOrder::kind(), 1, Cancel, ""},
        {&PurchaseOrder::kind(), 2, Cancel, "已审核的单据,不能再取消!"},
        {&PurchaseOrder::kind(), 3, Cancel, "此【订货单】已进货,不能再取消!"},
        {&PurchaseOrder::kind(), -1, Cancel, "此【订货单】已经取消了,不能再取消!！"},
        {&SupplierReturn::kind(), 2, Save, "非新建、存盘状态,不能编辑！"},
        {&SupplierReturn::kind(), 1, Audit, ""},
        {&SupplierReturn::kind(), 2, Audit, "此【退货单】已审核过,不能再审核！"},
        {&SupplierReturn::kind(), 3, Audit, "此【退货单】已结算过,不能再审核！"},
        {&SupplierReturn::kind(), 4, Audit, "此【退货单】已付款过,不能再审核！"},
        {&SupplierReturn::kind(), -1, Audit, "此【退货单】已经取消了,不能再审核！"},
        {&SupplierReturn::kind(), 2, Cancel, "已审核的单据,不能再取消！"},
        {&SupplierReturn::kind(), 3, Cancel, "此【退货单】已结算,不能再取消！"},
        {&SupplierReturn::kind(), 4, Cancel, "此【退货单】已付款,不能再取消！"},
        {&SupplierReturn::kind(), -1, Cancel, "此【退货单】已经取消,不能再取消！"},
    };
    const QSqlDatabase db = Session::database();
    for (const auto &c : cases) {
        // Comparing addresses works because kind() returns a reference to the same object on each
        // call.
        const bool order = c.kind == &PurchaseOrder::kind();
        SCOPED_TRACE(QStringLiteral("%1 state %2 action %3")
                         .arg(c.kind->displayName)
                         .arg(c.state)
                         .arg(c.action)
                         .toStdString());
        // Each case saves a document of its own, so no case starts from a state left by another.
        // Of the returns just one is audited, which takes 1 of the 3 shirts in storage 9.
        const QString id = order ? saveOrder(connection, supplier, 1, {{shirt, 1, 100, 150}})
                                 : saveReturn(connection, supplier, 9, {{shirt, 1, 100, 150}});
        // The state is written directly, past the service, so that received, settled and paid
        // documents need no receipt or payment first. Table and column names cannot be bound as
        // parameters and are put into the text; the values are bound.
        Sql::exec(db,
                  QStringLiteral("update %1 set %2=:s where %3=:id")
                      .arg(c.kind->masterTable, c.kind->stateColumn, c.kind->keyColumn),
                  {{QStringLiteral("s"), c.state}, {QStringLiteral("id"), id}});
        SqlDataSet master, detail;
        if (order) {
            PurchaseOrder::prepareMaster(master);
            PurchaseOrder::prepareDetail(detail);
        } else {
            SupplierReturn::prepareMaster(master);
            SupplierReturn::prepareDetail(detail);
            // The detail query of a return also needs the storage, as it shows the stock there.
            detail.setParam(QStringLiteral("storage_id"), 9);
        }
        // Opened after the update, so the header holds the forced state. shownState() below then
        // passes on the same state as the stored one.
        for (SqlDataSet *set : {&master, &detail}) {
            set->setConnectionName(connection);
            set->setParam(c.kind->keyColumn, id);
            set->open();
        }
        DocumentService service(*c.kind, db, QStringLiteral("张三"));
        QString refusal;
        try {
            if (c.action == Save)
                service.save(master, detail);
            else if (c.action == Audit)
                service.audit(id, service.shownState(master));
            else
                service.cancel(id, service.shownState(master));
        } catch (const DocumentRefusal &r) {
            refusal = r.message();
        }
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        // A refusal or a plain save keeps the state; otherwise an audit leads to 2 and a
        // cancellation to -1. For example, state 3 with a refused audit stays 3, and state 1 with
        // a cancellation that goes through becomes -1.
        const int expected = !refusal.isEmpty() || c.action == Save ? c.state : c.action == Audit ? 2 : -1;
        EXPECT_EQ(state(db, *c.kind, id), expected);
    }
}

ZU_INSTANTIATE_BACKENDS(OrderRejectTest);
