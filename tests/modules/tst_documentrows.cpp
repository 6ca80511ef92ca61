/*
 * Replays scripted grid edits on the rows of each document kind and checks the outcome at every
 * successful save. kindCases() describes the kinds and sequences() the scripts; the test pairs
 * them, leaves out the pairs a kind cannot do, and gives the rest to run(). There the edits go
 * both to a SqlDataSet, as a grid would make them, and to a plain list called shown, which is the
 * yardstick. At a save the data set is compared with shown first, then the table is read by direct
 * SQL, and last the sets are reopened and compared too.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/UpdateStatements.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuProofD70/CashVoucher.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/fulfilment/CounterSale.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingService.h"
#include "modules/members/VipSwapDocument.h"
#include "modules/stock/Assembly.h"
#include "modules/stock/CountSheet.h"
#include "modules/stock/ListingSchedule.h"
#include "modules/stock/PriceAdjustment.h"
#include "modules/stock/PurchaseOrder.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/SmsDocument.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StockTransfer.h"
#include "modules/stock/SupplierReturn.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <memory>

// Whatever the user does to a document's rows before saving (rows added, edited, deleted in any
// order, one article twice, a save that fails and is tried again), the database holds the rows
// the grid shows, for every document kind whose rows the user can change (the refund
// document's rows are fixed by the refunds it was made from).

namespace {

// Handed to every service made here, and also stored as jbren in the purchase order's header.
const QString employee = QStringLiteral("张三");

using Prepare = std::function<void(SqlDataSet &)>;

// One document kind as the test drives it: its statements, a header it can be saved with, and
// the detail set the edits go to (the others stay empty).
struct KindCase
{
    QString name;
    // A function, not a reference, so the kind is fetched when a run needs it and not while the
    // list of cases is built.
    std::function<const DocumentKind &()> kind;
    Prepare prepareMaster;
    // One entry for each detail set, in the order of the kind's detailParts(): edited indexes both
    // lists, so a different order would compare one set with another's table.
    QList<Prepare> prepareDetails;
    int edited = 0;          // which detail set the edits go to
    QString codeColumn;      // what a row holds
    QString valueColumn;     // what an edit changes; empty: rows are only added and deleted
    QStringList codes;       // five distinct codes
    QVariantMap rowDefaults; // set on every added row
    bool duplicates = false; // the table takes one code on several rows
    bool recode = true;      // the code of a row can be changed in the grid
    bool resave = true;      // a stored document can be saved again
    // Runs on the new master row between append() and post(), before the detail sets are opened.
    Prepare header;
    // Called once in a run, after all the sets are open, so a failed save and its retry go through
    // the same service object.
    std::function<std::unique_ptr<DocumentService>(const QSqlDatabase &, const QList<SqlDataSet *> &)> service;
};

// Makes the factory for the kinds that get by with the plain DocumentService. The kind function is
// copied into the closure and called only when a run asks for its service.
std::function<std::unique_ptr<DocumentService>(const QSqlDatabase &, const QList<SqlDataSet *> &)>
plainService(std::function<const DocumentKind &()> kind)
{
    return [kind](const QSqlDatabase &db, const QList<SqlDataSet *> &) {
        return std::make_unique<DocumentService>(kind(), db, employee);
    };
}

// The map is copied into the closure, since the one written at the call is gone by the time a run
// applies the header. A QVariantMap is walked in key order, so storage_id is set before
// supplier_code however the call lists them.
Prepare setting(const QVariantMap &values)
{
    return [values](SqlDataSet &master) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            master.setValue(it.key(), it.value());
    };
}

// The five codes that SetUp adds in its loop; the position in this list is what a step's code
// means, so code 1 is C002. C009 is not among them because the assembly header uses it.
QStringList commodities()
{
    return {QStringLiteral("C001"), QStringLiteral("C002"), QStringLiteral("C003"), QStringLiteral("C004"),
            QStringLiteral("C005")};
}

// Fills in what the single-detail stock documents share. Fields not set here keep their defaults:
// edits go to detail set 0, codes can be changed, a stored document can be saved again and no row
// defaults apply. A caller may still change the returned case before adding it, as the assembly
// does.
KindCase stockKind(const QString &name, std::function<const DocumentKind &()> kind, Prepare master,
                   Prepare detail, const QString &valueColumn, const QVariantMap &header, bool duplicates)
{
    KindCase c;
    c.name = name;
    // Copied, not moved, because plainService() needs the same function again below.
    c.kind = kind;
    c.prepareMaster = std::move(master);
    c.prepareDetails = {std::move(detail)};
    c.codeColumn = QStringLiteral("commodity_code");
    c.valueColumn = valueColumn;
    c.codes = commodities();
    c.duplicates = duplicates;
    c.header = setting(header);
    c.service = plainService(kind);
    return c;
}

// Builds the case from the adjustment's own description, so the four price documents differ only
// in which. The lambdas hold d by reference, which requires description() to return an object that
// outlives the cases.
KindCase priceKind(PriceAdjustment::Which which)
{
    const PriceAdjustment::Description &d = PriceAdjustment::description(which);
    KindCase c;
    c.name = d.caption;
    c.kind = [&d]() -> const DocumentKind & { return d.kind; };
    c.prepareMaster = [&d](SqlDataSet &set) { PriceAdjustment::prepareMaster(set, d); };
    c.prepareDetails = {[&d](SqlDataSet &set) { PriceAdjustment::prepareDetail(set, d); }};
    c.codeColumn = d.codeColumn;
    c.valueColumn = d.newColumn;
    // The rows name commodities or goods depending on the level of the adjustment. Both lists
    // match records that SetUp adds: C001 to C005 and G01 to G05.
    c.codes = d.commodityLevel ? commodities()
                               : QStringList{QStringLiteral("G01"), QStringLiteral("G02"), QStringLiteral("G03"),
                                             QStringLiteral("G04"), QStringLiteral("G05")};
    c.duplicates = true;
    c.header = setting({{QStringLiteral("memo"), QStringLiteral("调价")}});
    // kind has to be set before this line: plainService() copies the function as it is now, and an
    // empty one would throw when the service is made.
    c.service = plainService(c.kind);
    return c;
}

QList<KindCase> kindCases()
{
    QList<KindCase> cases;
    const QString supplier = QStringLiteral("supplier_code");
    const QString storage = QStringLiteral("storage_id");
    cases << stockKind(QStringLiteral("进货单"), PurchaseReceipt::kind, PurchaseReceipt::prepareMaster,
                       PurchaseReceipt::prepareDetail, QStringLiteral("purch_num"),
                       {{supplier, QStringLiteral("S01")}, {storage, 1}}, false);
    cases << stockKind(QStringLiteral("订货单"), PurchaseOrder::kind, PurchaseOrder::prepareMaster,
                       PurchaseOrder::prepareDetail, QStringLiteral("order_num"),
                       {{supplier, QStringLiteral("S01")}, {storage, 1}, {QStringLiteral("jbren"), employee}},
                       false);
    cases << stockKind(QStringLiteral("退货单"), SupplierReturn::kind, SupplierReturn::prepareMaster,
                       SupplierReturn::prepareDetail, QStringLiteral("reject_num"),
                       {{supplier, QStringLiteral("S01")}, {storage, 1}}, false);
    cases << stockKind(QStringLiteral("库存调整单"), StockAdjustment::kind, StockAdjustment::prepareMaster,
                       StockAdjustment::prepareDetail, QStringLiteral("stock_num"), {{storage, 1}}, false);
    cases << stockKind(QStringLiteral("调拨单"), StockTransfer::kind, StockTransfer::prepareMaster,
                       StockTransfer::prepareDetail, QStringLiteral("allot_num"),
                       {{QStringLiteral("output_storage"), 1}, {QStringLiteral("input_storage"), 2}}, false);
    {
        // prepareDetail() takes a second argument here, so a lambda brings it to the one-argument
        // form of Prepare.
        KindCase c = stockKind(QStringLiteral("组装单"), Assembly::kind, Assembly::prepareMaster,
                               [](SqlDataSet &set) { Assembly::prepareDetail(set, nullptr); },
                               QStringLiteral("sub_num"),
                               {{QStringLiteral("commodity_code"), QStringLiteral("C009")},
                                {QStringLiteral("compose_num"), 1}},
                               false);
        // In an assembly commodity_code is a header field, the product C009; the rows name their
        // parts in sub_commodity_code. stockKind() has set the former, so it is replaced before
        // the case is added.
        c.codeColumn = QStringLiteral("sub_commodity_code");
        cases << c;
    }
    cases << stockKind(QStringLiteral("盘点单"), CountSheet::kind, CountSheet::prepareMaster,
                       CountSheet::prepareDetail, QStringLiteral("check_num"),
                       {{storage, 1}, {QStringLiteral("take_id"), QStringLiteral("PD00000001")},
                        {QStringLiteral("check_state"), 0}},
                       true);
    for (PriceAdjustment::Which which :
         {PriceAdjustment::Which::CommodityCost, PriceAdjustment::Which::CommoditySales,
          PriceAdjustment::Which::GoodsSales, PriceAdjustment::Which::GoodsCost})
        cases << priceKind(which);
    {
        KindCase c;
        c.name = QStringLiteral("短信定制单");
        c.kind = SmsDocument::kind;
        c.prepareMaster = SmsDocument::prepareMaster;
        c.prepareDetails = {SmsDocument::prepareDetail};
        c.codeColumn = QStringLiteral("mobile");
        // The steps write numbers here as in any other value column. Both sides of a comparison
        // pass through numberText(), so it makes no difference whether the column gives back a
        // number or its text.
        c.valueColumn = QStringLiteral("content_head");
        c.codes = {QStringLiteral("13800000001"), QStringLiteral("13800000002"), QStringLiteral("13800000003"),
                   QStringLiteral("13800000004"), QStringLiteral("13800000005")};
        c.duplicates = true;
        c.header = setting({{QStringLiteral("content"), QStringLiteral("新品上架")}});
        c.service = plainService(c.kind);
        cases << c;
    }
    {
        // With no value column, no recoding and no duplicates, just two of the twelve sequences
        // remain for this kind: the one that deletes every row and adds new ones, and the failed
        // first save with its retry.
        KindCase c;
        c.name = QStringLiteral("宝贝自动上架");
        c.kind = ListingSchedule::kind;
        c.prepareMaster = ListingSchedule::prepareMaster;
        c.prepareDetails = {ListingSchedule::prepareDetail};
        c.codeColumn = QStringLiteral("num_iid");
        c.codes = {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004"),
                   QStringLiteral("1005")};
        c.rowDefaults = {{QStringLiteral("nick"), QStringLiteral("好店")}, {QStringLiteral("is_listing"), 0}};
        c.recode = false;
        c.header = setting({{QStringLiteral("listing_week"), 1}, {QStringLiteral("listing_time"), QStringLiteral("08:00")}});
        c.service = plainService(c.kind);
        cases << c;
    }
    {
        KindCase c;
        c.name = QStringLiteral("结算单凭证");
        c.kind = SupplierSettlement::kind;
        c.prepareMaster = SupplierSettlement::prepareMaster;
        // Two detail sets, vouchers first and fees second. Each is edited in a case of its own
        // while the other stays empty, yet both are opened and passed to save().
        c.prepareDetails = {SupplierSettlement::prepareVouchers,
                            [](SqlDataSet &set) { SupplierSettlement::prepareFees(set); }};
        c.codeColumn = QStringLiteral("voucher_id");
        c.valueColumn = QStringLiteral("voucher_money");
        c.codes = {QStringLiteral("JH00000001"), QStringLiteral("JH00000002"), QStringLiteral("JH00000003"),
                   QStringLiteral("JH00000004"), QStringLiteral("JH00000005")};
        c.rowDefaults = {{QStringLiteral("voucher_type"), 1}};
        c.header = setting({{supplier, QStringLiteral("S01")}});
        c.service = plainService(c.kind);
        cases << c;
        // The list holds a copy of the first case, so c can be turned into the second one. Only
        // what differs is set anew; the kind, the header, the prepare functions and the service
        // carry over.
        c.name = QStringLiteral("结算单费用");
        // Moves the edits to the fees and, with them, the table that is read back and the one
        // whose writes are refused.
        c.edited = 1;
        c.codeColumn = QStringLiteral("outlay_id");
        c.valueColumn = QStringLiteral("outlay_money");
        c.codes = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"),
                   QStringLiteral("15")};
        // voucher_type was a default for the voucher rows and must not be set on the fee rows.
        c.rowDefaults.clear();
        cases << c;
    }
    {
        KindCase c;
        c.name = QStringLiteral("付款单");
        c.kind = SupplierPayment::kind;
        c.prepareMaster = SupplierPayment::prepareMaster;
        c.prepareDetails = {SupplierPayment::prepareDetail};
        c.codeColumn = QStringLiteral("settle_id");
        // These settlements are added by SetUp for supplier S01, the supplier the header names as
        // well.
        c.codes = {QStringLiteral("JS00000001"), QStringLiteral("JS00000002"), QStringLiteral("JS00000003"),
                   QStringLiteral("JS00000004"), QStringLiteral("JS00000005")};
        // With no value column and no recoding, this kind too runs only the two sequences that
        // neither edit, recode nor repeat a code.
        c.recode = false;
        c.header = setting({{supplier, QStringLiteral("S01")}, {QStringLiteral("receive_ren"), QStringLiteral("李四")}});
        c.service = plainService(c.kind);
        cases << c;
    }
    {
        KindCase c;
        c.name = QStringLiteral("记帐凭证");
        c.kind = CashVoucher::kind;
        c.prepareMaster = CashVoucher::prepareMaster;
        c.prepareDetails = {CashVoucher::prepareDetail};
        c.codeColumn = QStringLiteral("btype_id");
        c.valueColumn = QStringLiteral("debit_money");
        c.codes = {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4"),
                   QStringLiteral("B5")};
        c.duplicates = true;
        // A fixed date keeps the run independent of the day it is made on.
        c.header = setting({{QStringLiteral("workdate"), QDate(2026, 12, 1)}});
        c.service = plainService(c.kind);
        cases << c;
    }
    {
        KindCase c;
        c.name = QStringLiteral("发货单");
        c.kind = PickingDocument::kind;
        c.prepareMaster = PickingDocument::prepareMaster;
        // The rows are prepared for the same order source that the service below is created with;
        // the two have to be changed together.
        c.prepareDetails = {[](SqlDataSet &set) { PickingDocument::prepareDetail(set, OrderSource::taobao()); }};
        c.codeColumn = QStringLiteral("commodity_code");
        c.valueColumn = QStringLiteral("num");
        c.codes = commodities();
        c.duplicates = true;
        c.header = setting({{QStringLiteral("order_type"), 1},
                            {QStringLiteral("post"), QStringLiteral("SF")},
                            {QStringLiteral("receiver_name"), QStringLiteral("王五")},
                            {QStringLiteral("receiver_mobile"), QStringLiteral("13800000000")},
                            {QStringLiteral("address"), QStringLiteral("上海市长宁路1号")},
                            {QStringLiteral("receiver_zip"), QStringLiteral("200000")}});
        c.service = [](const QSqlDatabase &db, const QList<SqlDataSet *> &) {
            return std::make_unique<PickingService>(OrderSource::taobao(), db, employee);
        };
        cases << c;
    }
    {
        KindCase c;
        c.name = QStringLiteral("销售单");
        c.kind = CounterSale::kind;
        c.prepareMaster = CounterSale::prepareMaster;
        c.prepareDetails = {CounterSale::prepareDetail,
                            [](SqlDataSet &set) { CounterSale::preparePayments(set, nullptr); }};
        c.codeColumn = QStringLiteral("commodity_code");
        c.valueColumn = QStringLiteral("sales_num");
        c.codes = commodities();
        // Every added row gets these two prices before its code and number are set, so the steps
        // need not mention them.
        c.rowDefaults = {{QStringLiteral("sales_price"), 10}, {QStringLiteral("dis_price"), 0}};
        c.duplicates = true;
        // A sale is booked when it is stored and never saved again.
        c.resave = false;
        c.header = setting({{QStringLiteral("sales_money"), 0}});
        c.service = [](const QSqlDatabase &db, const QList<SqlDataSet *> &) {
            return std::make_unique<CounterSaleService>(CounterSale::kind(), db, employee);
        };
        cases << c;
    }
    {
        KindCase c;
        c.name = QStringLiteral("积分兑换单");
        c.kind = VipSwapDocument::kind;
        c.prepareMaster = VipSwapDocument::prepareMaster;
        c.prepareDetails = {VipSwapDocument::prepareDetail};
        c.codeColumn = QStringLiteral("commodity_code");
        // Rows may repeat a commodity and every step is allowed, so this kind runs all twelve
        // sequences.
        c.valueColumn = QStringLiteral("vipswap_num");
        c.codes = commodities();
        c.duplicates = true;
        c.header = setting({{QStringLiteral("vip_code"), QStringLiteral("V001")},
                            {QStringLiteral("vip_integral"), 100},
                            {QStringLiteral("vipswap_integral"), 10}});
        c.service = plainService(c.kind);
        cases << c;
    }
    return cases;
}

// One step of the user's. Codes and rows are indexes: codes into the kind's codes, rows into the
// grid as it stands at that step.
struct Step
{
    // Save expects success and does all the comparing; FailingSave expects an AppError and leaves
    // the comparing to the next Save.
    enum Kind { Add, Edit, Recode, Delete, Save, FailingSave };
    Kind kind;
    int row = 0;   // Edit, Recode, Delete
    int code = 0;  // Add, Recode
    // Used by Add and Edit; an Add ignores it when the kind has no value column.
    double value = 0;
};

// The first argument is a code index for add() but a row index for edit(), recode() and
// removeRow(). So add(2, 4) appends the third code with value 4, while edit(2, 30) puts 30 into
// the third row, whatever its code.
Step add(int code, double value) { return {Step::Add, 0, code, value}; }
Step edit(int row, double value) { return {Step::Edit, row, 0, value}; }
Step recode(int row, int code) { return {Step::Recode, row, code, 0}; }
Step removeRow(int row) { return {Step::Delete, row, 0, 0}; }
Step save() { return {Step::Save}; }
Step failingSave() { return {Step::FailingSave}; }

struct Sequence
{
    QString name;
    QList<Step> steps;
};

// Only Edit counts. An Add carries a value as well, but a kind without a value column simply does
// not write it.
bool needsValue(const Sequence &s)
{
    return std::any_of(s.steps.cbegin(), s.steps.cend(), [](const Step &st) { return st.kind == Step::Edit; });
}

bool needsRecode(const Sequence &s)
{
    return std::any_of(s.steps.cbegin(), s.steps.cend(), [](const Step &st) { return st.kind == Step::Recode; });
}

// A refused save stores nothing and is not counted: failingSave() followed by save() gives 1, so a
// kind that is saved once can still run the retry.
bool needsResave(const Sequence &s)
{
    return std::count_if(s.steps.cbegin(), s.steps.cend(), [](const Step &st) { return st.kind == Step::Save; }) > 1;
}

// Looks at the codes of Add steps only, even if the earlier row was deleted in between. A sequence
// must therefore not make a double by Recode alone, or kinds that refuse doubles would be given
// it.
bool needsDuplicates(const Sequence &s)
{
    QList<int> codes;
    for (const Step &st : s.steps) {
        if (st.kind == Step::Add) {
            if (codes.contains(st.code))
                return true;
            codes << st.code;
        }
    }
    return false;
}

// Each sequence ends with save(), because nothing is compared elsewhere. Row indexes shift with
// deletions: after four rows are saved, edit(2, 30) before removeRow(0) changes code 2, but
// edit(2, 40) after it changes code 3. After a save the indexes refer to the rows as they were
// read back.
QList<Sequence> sequences()
{
    // The swap goes through a spare code so that the grid never shows a double: codes 0,1,2 become
    // 4,1,2, then 4,0,2, then 1,0,2. At the save both rows want a code that the other one still
    // holds in the table.
    return {
        {QStringLiteral("a later row edited, an earlier one deleted"),
         {add(0, 1), add(1, 2), add(2, 3), add(3, 4), save(), edit(2, 30), removeRow(0), save()}},
        {QStringLiteral("an earlier row deleted, a later one edited"),
         {add(0, 1), add(1, 2), add(2, 3), add(3, 4), save(), removeRow(0), edit(2, 40), save()}},
        {QStringLiteral("one article twice, the second edited, the first row deleted"),
         {add(0, 1), add(1, 2), add(1, 2), add(2, 4), save(), edit(2, 30), removeRow(0), save()}},
        {QStringLiteral("one article twice, the first edited, the second deleted"),
         {add(1, 2), add(0, 1), add(1, 3), save(), edit(0, 20), removeRow(2), add(1, 5), save()}},
        {QStringLiteral("two rows swap their articles by way of a third"),
         {add(0, 1), add(1, 2), add(2, 3), save(), recode(0, 4), recode(1, 0), recode(0, 1), save()}},
        {QStringLiteral("a row takes the article of a deleted row"),
         {add(0, 1), add(1, 2), add(2, 3), save(), removeRow(0), recode(1, 0), save()}},
        {QStringLiteral("edits and deletes before the first save"),
         {add(0, 1), add(1, 2), add(2, 3), removeRow(1), add(3, 4), edit(0, 10), save()}},
        {QStringLiteral("every row deleted, new ones added"),
         {add(0, 1), add(1, 2), save(), removeRow(1), removeRow(0), add(2, 3), add(3, 4), save()}},
        {QStringLiteral("edit, delete, edit again, delete the last, add"),
         {add(0, 1), add(1, 2), add(2, 3), add(3, 4), save(), edit(3, 40), removeRow(1), edit(1, 35), removeRow(2),
          add(4, 5), save()}},
        {QStringLiteral("a failed save of a stored document, then the retry"),
         {add(0, 1), add(1, 2), add(2, 3), save(), edit(2, 30), removeRow(0), failingSave(), save()}},
        {QStringLiteral("a failed first save, then the retry"),
         {add(0, 1), add(1, 2), add(2, 3), removeRow(0), failingSave(), save()}},
        {QStringLiteral("a failed save, more edits, then the save"),
         {add(0, 1), add(1, 2), add(2, 3), save(), removeRow(0), failingSave(), edit(0, 20), add(3, 4), save()}},
    };
}

// Two fixed decimals make 3, 3.0 and "3.000" the same text, 3.00, so column types do not matter.
// Null stays an empty text and so differs from 0.00.
QString numberText(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 2);
}

class DocumentRowsTest : public DatabaseTest
{
protected:
    // What the windows' statements join the rows and headers to: the supplier, the goods and
    // commodities the rows name, the settlements a payment pays.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // As the base SetUp can give up only for itself, this stops the inserts below from running
        // without a usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        PurchaseFixture::addSupplier(db(), QStringLiteral("S01"), QStringLiteral("一厂"));
        // Each pass adds one goods record, one commodity of it and one settlement: for 1 these are
        // G01, C001 and JS00000001. The codes have to agree with the lists in kindCases().
        for (int i = 1; i <= 5; ++i) {
            const QString goods = QStringLiteral("G0%1").arg(i);
            PurchaseFixture::addGoods(db(), goods, QStringLiteral("货品%1").arg(i));
            PurchaseFixture::addCommodity(db(), QStringLiteral("C00%1").arg(i), goods, 6, 10);
            Sql::exec(db(), QStringLiteral("insert into zu_settle_master(settle_id,supplier_code,settle_money,"
                                           "outlay_money,settle_state) values(:id,'S01',100,0,2)"),
                      {{QStringLiteral("id"), QStringLiteral("JS0000000%1").arg(i)}});
        }
        // The product the assembly case names in its header, kept apart from the five that serve
        // as rows.
        PurchaseFixture::addCommodity(db(), QStringLiteral("C009"), QStringLiteral("G01"), 6, 10);
    }

    // What one row should hold after the steps so far, kept apart from the data set so that the
    // two can disagree.
    struct Shown
    {
        QString code;
        double value = 0;
    };

    // The rows as the grid shows them, or as stored: "seq|code|value" (seq empty when the table
    // has none).
    QStringList gridRows(const KindCase &c, const SqlDataSet &rows) const
    {
        // A row with seq 1, code C001 and value 2 reads 1|C001|2.00; one with neither seq nor
        // value column reads |1001|. Codes are trimmed because a fixed-width column can return
        // them padded with blanks.
        QStringList list;
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QString seq = rows.hasField(QStringLiteral("seq"))
                                    ? QString::number(rows.valueAt(row, QStringLiteral("seq")).toInt())
                                    : QString();
            const QString value = c.valueColumn.isEmpty() ? QString() : numberText(rows.valueAt(row, c.valueColumn));
            list << seq + QLatin1Char('|') + rows.valueAt(row, c.codeColumn).toString().trimmed() +
                        QLatin1Char('|') + value;
        }
        return list;
    }

    // Reads the table directly instead of through the kind's own select, so an error in that
    // statement cannot hide a wrong row. The result has no set order; the caller sorts it.
    QStringList storedRows(const KindCase &c, const QString &id, bool withSeq) const
    {
        const DocumentDetail part = c.kind().detailParts().at(c.edited);
        // A missing column is replaced by null so that the positions stay the same: 0 is the code,
        // 1 the value, 2 the seq.
        QString columns = c.codeColumn + QLatin1Char(',') + (c.valueColumn.isEmpty() ? QStringLiteral("null") : c.valueColumn);
        columns += withSeq ? QStringLiteral(",seq") : QStringLiteral(",null");
        QSqlQuery query = Sql::exec(db(),
                                    QStringLiteral("select %1 from %2 where %3=:id")
                                        .arg(columns, part.table, c.kind().keyColumn),
                                    {{QStringLiteral("id"), id}});
        QStringList list;
        while (query.next()) {
            const QString seq = withSeq ? QString::number(Sql::value(query, 2).toInt()) : QString();
            const QString value = c.valueColumn.isEmpty() ? QString() : numberText(Sql::value(query, 1));
            list << seq + QLatin1Char('|') + Sql::value(query, 0).toString().trimmed() + QLatin1Char('|') + value;
        }
        return list;
    }

    // Every write to the table fails until allowWrites(): a lost connection, a full disk.
    void refuseWrites(const QString &table)
    {
        QSqlQuery query(db());
        QStringList statements;
        // A SQLite trigger answers to one verb, so three are needed. PostgreSQL takes all three
        // verbs in one trigger but wants the exception in a function.
        if (isSqlite()) {
            for (const char *verb : {"insert", "update", "delete"})
                statements << QStringLiteral("create trigger zz_refuse_%1 before %1 on %2 begin "
                                             "select raise(abort, 'refused'); end")
                                  .arg(QLatin1String(verb), table);
        } else {
            // "or replace" is needed because allowWrites() drops the trigger and leaves the
            // function, which the next refused save then finds in place.
            statements << QStringLiteral("create or replace function zz_refuse() returns trigger language plpgsql "
                                         "as $$ begin raise exception 'refused'; end $$")
                       << QStringLiteral("create trigger zz_refuse before insert or update or delete on %1 "
                                         "for each row execute function zz_refuse()")
                              .arg(table);
        }
        // An ASSERT here returns from this helper only; run() goes on after it.
        for (const QString &sql : statements)
            ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    // Has to drop exactly the triggers that refuseWrites() made: the names are the same each time,
    // so one left behind would make the next create fail. PostgreSQL also needs the table's name
    // for the drop.
    void allowWrites(const QString &table)
    {
        QSqlQuery query(db());
        QStringList statements;
        if (isSqlite()) {
            for (const char *verb : {"insert", "update", "delete"})
                statements << QStringLiteral("drop trigger zz_refuse_%1").arg(QLatin1String(verb));
        } else {
            statements << QStringLiteral("drop trigger zz_refuse on %1").arg(table);
        }
        for (const QString &sql : statements)
            ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    // Plays one sequence on a new document of one kind. Failed ASSERTs end this run but not the
    // test, so the other pairs are still tried.
    void run(const KindCase &c, const Sequence &sequence)
    {
        SqlDataSet master;
        // details owns the sets, while sets below holds plain pointers to them in the same order.
        // The pointers stay valid when the vector grows, because each set is allocated on its own.
        std::vector<std::unique_ptr<SqlDataSet>> details;
        c.prepareMaster(master);
        for (const Prepare &prepare : c.prepareDetails) {
            details.push_back(std::make_unique<SqlDataSet>());
            prepare(*details.back());
        }
        QList<SqlDataSet *> sets;
        for (const auto &d : details)
            sets << d.get();
        const QString key = c.kind().keyColumn;
        master.setConnectionName(database().connectionName());
        master.setParam(key, QString());
        master.open();
        // The header row is filled and posted before the detail sets open, since their further
        // parameters are read from it.
        master.append();
        c.header(master);
        master.post();
        // The rows are read as the window reads them: a further parameter (the storage whose
        // stock a row shows) comes from the header.
        for (SqlDataSet *set : sets) {
            set->setConnectionName(database().connectionName());
            // Every placeholder in the statement gets a value. One that is not the key must have
            // the name of a header field, because its value is looked up under that name.
            for (const QString &name : SqlStatement::placeholdersOf(set->sql()))
                set->setParam(name, name == key ? QVariant(QString()) : master.value(name));
            set->open();
        }

        SqlDataSet &rows = *sets.at(c.edited);
        // Two different things: numbered means the kind numbers its rows 1, 2, 3 when saving,
        // withSeq only that the set has a seq field to fill and compare.
        const bool numbered = c.kind().detailParts().at(c.edited).numbered;
        const bool withSeq = rows.hasField(QStringLiteral("seq"));
        const std::unique_ptr<DocumentService> service = c.service(db(), sets);
        QList<Shown> shown; // what the user sees, step by step
        // Counts on over deletions and saves. Three rows added, the second deleted and another
        // added give 1, 3, 4 in the grid; a numbered kind must turn that into 1, 2, 3 at the save.
        int nextSeq = 1;
        for (const Step &step : sequence.steps) {
            switch (step.kind) {
            case Step::Add:
                // The defaults go in first, so a step's own code and value would win if a default
                // named the same column.
                rows.append();
                for (auto it = c.rowDefaults.cbegin(); it != c.rowDefaults.cend(); ++it)
                    rows.setValue(it.key(), it.value());
                if (withSeq)
                    rows.setValue(QStringLiteral("seq"), nextSeq++);
                rows.setValue(c.codeColumn, c.codes.at(step.code));
                if (!c.valueColumn.isEmpty())
                    rows.setValue(c.valueColumn, step.value);
                rows.post();
                shown.append({c.codes.at(step.code), step.value});
                break;
            case Step::Edit:
                // The index is used for the data set and for shown alike, which works only as long
                // as both hold the rows in the same order.
                rows.setCurrentRow(step.row);
                rows.setValue(c.valueColumn, step.value);
                rows.post();
                shown[step.row].value = step.value;
                break;
            case Step::Recode:
                rows.setCurrentRow(step.row);
                rows.setValue(c.codeColumn, c.codes.at(step.code));
                rows.post();
                shown[step.row].code = c.codes.at(step.code);
                break;
            case Step::Delete:
                rows.setCurrentRow(step.row);
                rows.remove();
                shown.removeAt(step.row);
                break;
            // shown is left as it is: a refused save must not cost the user any edit, which the
            // next Save step checks. The triggers fire for each row written, so changes must be
            // pending here or nothing would be refused.
            case Step::FailingSave: {
                const QString table = c.kind().detailParts().at(c.edited).table;
                refuseWrites(table);
                // EXPECT and not ASSERT, so that the triggers are dropped even when no exception
                // came.
                EXPECT_THROW(service->save(master, sets), AppError) << "the refused write went unnoticed";
                // Runs on the connection the service was given. PostgreSQL rejects further
                // statements in a transaction that has failed, so this also depends on save()
                // having rolled back.
                allowWrites(table);
                break;
            }
            case Step::Save: {
                QString id;
                try {
                    id = service->save(master, sets);
                } catch (const AppError &error) {
                    // Ends the run, as the comparisons below need the id that save() returns.
                    FAIL() << "save failed: " << error.message().toStdString();
                }
                // The grid still shows what the user made of it, numbered where the kind
                // numbers its rows...
                const QStringList made = gridRows(c, rows);
                // Fatal, because the loop below reads both lists by the same index.
                ASSERT_EQ(made.size(), shown.size());
                QStringList expected;
                for (int row = 0; row < shown.size(); ++row) {
                    // A numbered kind must show 1, 2, 3 from the top. Otherwise the seq is taken
                    // from the grid itself, so it is not tested at this point but still has to
                    // match in the stored and reread rows.
                    const QString seq = numbered ? QString::number(row + 1) : made.at(row).section(QLatin1Char('|'), 0, 0);
                    expected << seq + QLatin1Char('|') + shown.at(row).code + QLatin1Char('|') +
                                    (c.valueColumn.isEmpty() ? QString() : numberText(shown.at(row).value));
                }
                // Joined into one text, so a failure prints both lists in full.
                EXPECT_EQ(made.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
                // ...the database holds exactly that, and the window, reading the document
                // again as it does after a save, shows it: in the same order where the rows
                // are numbered, else the same rows.
                QStringList stored = storedRows(c, id, withSeq);
                // The table has been read by now, before the sets are touched. Only the key
                // changes to the new id; other parameters keep the values they were opened with.
                for (SqlDataSet *set : QList<SqlDataSet *>{&master} + sets) {
                    set->close();
                    set->setParam(key, id);
                    set->open();
                }
                QStringList reread = gridRows(c, rows);
                // The user goes on from the rows as the window now shows them.
                shown.clear();
                // A kind that does not number its rows may return them in another order. Without
                // taking that order over, the next step's row index would mean one row in the grid
                // and another in shown.
                for (int row = 0; row < rows.recordCount(); ++row)
                    shown.append({rows.valueAt(row, c.codeColumn).toString().trimmed(),
                                  c.valueColumn.isEmpty() ? 0 : rows.valueAt(row, c.valueColumn).toDouble()});
                // The stored rows come without an order, so they are sorted by seq, as numbers and
                // not as text. reread is left alone, which makes its order part of the check.
                if (numbered) {
                    std::sort(stored.begin(), stored.end(), [](const QString &a, const QString &b) {
                        return a.section(QLatin1Char('|'), 0, 0).toInt() < b.section(QLatin1Char('|'), 0, 0).toInt();
                    });
                } else {
                    // With no order to rely on, all three lists are sorted as text. An article
                    // that stands on two rows still has to appear twice in each.
                    expected.sort();
                    stored.sort();
                    reread.sort();
                }
                EXPECT_EQ(stored.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
                EXPECT_EQ(reread.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
                break;
            }
            }
        }
    }
};

TEST_P(DocumentRowsTest, EveryKindStoresTheRowsItsGridShows)
{
    // Counts the pairs that were run. Nine kinds take all twelve sequences, eight take ten because
    // they refuse doubles, and the schedule, the payment and the sale take two each: 108 + 80 + 6
    // = 194. A new kind, sequence or flag changes this sum, and the number below has to follow.
    int ran = 0;
    for (const KindCase &c : kindCases()) {
        for (const Sequence &sequence : sequences()) {
            // Each test asks whether the sequence needs something the kind lacks; one such lack is
            // enough to leave the pair out.
            if ((needsValue(sequence) && c.valueColumn.isEmpty()) || (needsRecode(sequence) && !c.recode) ||
                (needsResave(sequence) && !c.resave) || (needsDuplicates(sequence) && !c.duplicates))
                continue;
            SCOPED_TRACE((c.name + QStringLiteral(": ") + sequence.name).toStdString());
            // All pairs of one backend share a database, as SetUp runs once for the whole test.
            // Each run therefore makes its own document and reads back by its id.
            run(c, sequence);
            ++ran;
        }
    }
    // Each kind ran the sequences it allows; none was left out for want of a step.
    EXPECT_EQ(ran, 194);
}

ZU_INSTANTIATE_BACKENDS(DocumentRowsTest);

} // namespace
