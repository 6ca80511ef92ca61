/*
 * Holds the statements and money rules of a counter sale and the step that books it. The prepare
 * methods give the data sets their SQL and calculated fields, and kind() ties the line and payment
 * sets to the document framework together with the row checks that tidy them. Line amounts are
 * calculated from price, discount and quantity, and the total methods add up the rows currently in
 * a set. After a save has written its rows, CounterSaleService runs the procedure named in kind().
 */
#include "modules/fulfilment/CounterSale.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"

#include <QHash>
#include <QSqlQuery>

namespace {

const QString salesId = QStringLiteral("sales_id");
const QString payId = QStringLiteral("pay_id");
const QString payMoney = QStringLiteral("pay_money");

// Null, empty and spaces-only values all count as blank.
bool blank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Lines nobody filled (a row added and left empty, a code that named nothing) are not sold.
void dropEmptyLines(SqlDataSet &lines)
{
    // Runs from the last row to the first, so removing a row does not shift those still to be
    // checked.
    for (int row = lines.recordCount() - 1; row >= 0; --row) {
        if (blank(lines.valueAt(row, QStringLiteral("commodity_code")))) {
            lines.setCurrentRow(row);
            lines.remove();
        }
    }
}

// A payment row is stored per payment type: a second row of the same type adds its amount to the
// first, so the sale keeps every amount paid and the payments' key holds. Rows without type or
// amount hold nothing.
void mergePayments(SqlDataSet &payments)
{
    // Maps each payment type to the row that first used it. These row numbers stay valid because
    // every later removal happens below them.
    QHash<QString, int> firstOfType;
    // The row number moves on only when a row is kept; after a removal the next row has slipped
    // into the same place.
    for (int row = 0; row < payments.recordCount();) {
        const QVariant type = payments.valueAt(row, payId);
        const Amount amount = Amount::of(payments.valueAt(row, payMoney));
        // Only a row lacking both type and amount is dropped. One with an amount but no type is
        // kept, so the money is not lost silently.
        if (blank(type) && amount.isZero()) {
            payments.setCurrentRow(row);
            payments.remove();
            continue;
        }
        const QString key = SqlDataSet::keyText(type);
        const auto first = firstOfType.constFind(key);
        if (first == firstOfType.cend()) {
            firstOfType.insert(key, row);
            ++row;
            continue;
        }
        // The sum is taken before the row is removed, since its amount is gone afterwards.
        // Payments of cash 50, card 30 and cash 20 end as cash 70 and card 30.
        const Amount sum = Amount::of(payments.valueAt(*first, payMoney)) + amount;
        payments.setCurrentRow(row);
        payments.remove();
        payments.setCurrentRow(*first);
        payments.setValue(payMoney, sum.toVariant());
        payments.post();
    }
}

} // namespace

const DocumentKind &CounterSale::kind()
{
    // Built once, on the first call, and shared from then on; callers get a reference to the same
    // constant object.
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.displayName = QStringLiteral("销售单");
        k.prefix = QStringLiteral("XS");
        k.masterTable = QStringLiteral("zu_sales_master");
        k.detailTable = QStringLiteral("zu_sales_detail");
        k.keyColumn = salesId;
        k.hasStates = false;
        k.moneyColumn = QStringLiteral("sales_money");
        k.quantityColumn = QStringLiteral("sales_num");
        k.priceColumn = QStringLiteral("sales_price");
        // CounterSaleService::afterApply runs this procedure with the sale's number.
        k.procedure = QStringLiteral("zu_audit_sales");
        k.printTemplate = QStringLiteral("RMSales.rmf");
        k.messages = DocumentMessages::standard(k.displayName);
        // "新建" starts the next sale at once.
        k.messages.newQuestion.clear();
        k.messages.editRefused = QStringLiteral("已经结帐的单据不能再修改！");
        k.messages.statusBar = QStringLiteral(" 销售明细，共 %1 条记录！");

        // The lines are numbered 1..n when stored: a line deleted before the sale was settled
        // would otherwise leave two lines with one number.
        DocumentDetail lines;
        lines.table = k.detailTable;
        lines.amount = DocumentDetail::Amount::Column;
        // This is the calculated field from prepareDetail, not a stored column, so its name must
        // match there.
        lines.first = QStringLiteral("sum_money");
        lines.masterColumn = k.moneyColumn;
        lines.checkRows = dropEmptyLines;
        DocumentDetail payments;
        payments.table = QStringLiteral("zu_sales_pay");
        // Payments are identified by sale and type and their table statement has no seq, so they
        // are not numbered. That key is why mergePayments has to leave one row per type.
        payments.numbered = false;
        payments.amount = DocumentDetail::Amount::None;
        payments.checkRows = mergePayments;
        k.details = {lines, payments};
        return k;
    }();
    return kind;
}

void CounterSale::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral("select zu_sales_master.* from zu_sales_master where sales_id=:sales_id"));
    // A stored sale is never changed: the statements only insert.
    master.setUpdateSql({},
                        {QStringLiteral("insert into zu_sales_master(sales_id,vip_id,sales_money,dis_money,"
                                        "integral,input_ren,input_time) values(:sales_id,:vip_id,"
                                        ":sales_money,:dis_money,:integral,:input_ren,:input_time)")},
                        {});
}

void CounterSale::prepareDetail(SqlDataSet &detail)
{
    // The inner joins leave out a line whose commodity or goods row is missing. Only the columns
    // of zu_sales_detail itself are written back by the insert below.
    detail.setSql(QStringLiteral(
        "select zu_sales_detail.sales_id,zu_sales_detail.seq,zu_sales_detail.commodity_code,"
        "zu_commodity.bar,zu_goods.goods_name,zu_commodity.style,zu_commodity.color,"
        "zu_sales_detail.sales_price,zu_sales_detail.dis_price,zu_sales_detail.sales_num "
        "from zu_sales_detail "
        "inner join zu_commodity on zu_commodity.commodity_code=zu_sales_detail.commodity_code "
        "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "where zu_sales_detail.sales_id=:sales_id order by zu_sales_detail.seq"));
    // A row without a commodity code gives an empty value instead of 0.00, so an unfinished line
    // shows no amount.
    detail.addCalculatedField(
        QStringLiteral("sum_money"), QMetaType(QMetaType::Double), [](const auto &row) {
            if (blank(row.value(QStringLiteral("commodity_code"))))
                return QVariant();
            return lineMoney(row.value(QStringLiteral("sales_price")),
                             row.value(QStringLiteral("dis_price")), row.value(QStringLiteral("sales_num")))
                .toVariant();
        });
    detail.addCalculatedField(QStringLiteral("dis_sum_money"), QMetaType(QMetaType::Double),
                              [](const auto &row) {
                                  return lineDiscount(row.value(QStringLiteral("dis_price")),
                                                      row.value(QStringLiteral("sales_num")))
                                      .toVariant();
                              });
    for (const char *field : {"sales_price", "dis_price", "sum_money"})
        detail.setDisplayFormat(QString::fromLatin1(field), QStringLiteral("0.00"));
    detail.setDisplayFormat(QStringLiteral("sales_num"), QStringLiteral("0.##"));
    // The first list, for changes, is empty: a stored line can be inserted or deleted but not
    // updated. The delete finds its row by the OLD_ values, that is, the key as it was read.
    detail.setUpdateSql(
        {},
        {QStringLiteral("insert into zu_sales_detail(sales_id,seq,commodity_code,sales_price,"
                        "dis_price,sales_num) values(:sales_id,:seq,:commodity_code,"
                        ":sales_price,:dis_price,:sales_num)")},
        {QStringLiteral("delete from zu_sales_detail where sales_id=:OLD_sales_id "
                        "and seq=:OLD_seq and commodity_code=:OLD_commodity_code")});
}

void CounterSale::preparePayments(SqlDataSet &payments, SqlDataSet *payTypes)
{
    payments.setSql(QStringLiteral("select zu_sales_pay.sales_id,zu_sales_pay.pay_id,zu_sales_pay.pay_money "
                                   "from zu_sales_pay where zu_sales_pay.sales_id=:sales_id "
                                   "order by zu_sales_pay.pay_id"));
    // The name is not part of the select; it is found in payTypes by pay_id, so that set has to be
    // available wherever names are shown.
    payments.addLookupField(QStringLiteral("pay_name"), payId, payTypes, payId, QStringLiteral("pay_name"));
    payments.setDisplayFormat(payMoney, QStringLiteral("0.00"));
    payments.setUpdateSql({},
                          {QStringLiteral("insert into zu_sales_pay(sales_id,pay_id,pay_money) "
                                          "values(:sales_id,:pay_id,:pay_money)")},
                          {QStringLiteral("delete from zu_sales_pay where sales_id=:OLD_sales_id "
                                          "and pay_id=:OLD_pay_id")});
}

void CounterSale::preparePayTypes(SqlDataSet &payTypes)
{
    payTypes.setSql(QStringLiteral("select pay_id,pay_name from zu_pay order by pay_id"));
}

// Without a card in use under this code the default Member is returned: found is false and both
// rates are zero. The type is left-joined, so a card whose type row is missing is still found,
// with an empty type name and no rates.
CounterSale::Member CounterSale::member(const QSqlDatabase &db, const QString &code)
{
    Member member;
    QSqlQuery query = Sql::exec(
        db,
        QStringLiteral("select zu_vipcard.vip_name,zu_vipcard.isintegral,zu_vipcard.isdiscount,"
                       "zu_viptype.viptype_name,zu_viptype.integral_tax,zu_viptype.discount_tax "
                       "from zu_vipcard left join zu_viptype on zu_viptype.type_id=zu_vipcard.type_id "
                       "where zu_vipcard.vip_state=0 and zu_vipcard.vip_code=:code"),
        {{QStringLiteral("code"), code}});
    if (!query.next())
        return member;
    member.found = true;
    member.name = Sql::value(query, 0).toString();
    member.typeName = Sql::value(query, 3).toString();
    // A card holder the card window excludes from points or discount gets none at the counter.
    if (Sql::value(query, 1).toInt() != 0)
        member.pointsRate = Amount::of(Sql::value(query, 4));
    if (Sql::value(query, 2).toInt() != 0)
        member.discountRate = Amount::of(Sql::value(query, 5));
    query.finish();
    return member;
}

// The code and the bar code are tested with the same parameter, so an entry may match one
// commodity by code and another by bar. The order by makes the sequence of such rows predictable.
QString CounterSale::commoditySql()
{
    return QStringLiteral(
        "select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.sku_id,zu_commodity.stock,"
        "zu_commodity.cost_price,zu_commodity.sales_price,zu_commodity.style,zu_commodity.color,"
        "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name "
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_goods.state=0 and zu_commodity.state=0 "
        "and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
        "order by zu_commodity.commodity_code");
}

// The discount is an amount per piece, not the reduced price. With a price of 20.00, a discount of
// 2.50 and a quantity of 3, the line comes to 3 x 17.50 = 52.50, and lineDiscount gives 7.50.
Amount CounterSale::lineMoney(const QVariant &salesPrice, const QVariant &disPrice, const QVariant &quantity)
{
    Amount::ProductSum sum;
    sum.add(Amount::of(quantity), Amount::of(salesPrice) - Amount::of(disPrice));
    return sum.total();
}

Amount CounterSale::lineDiscount(const QVariant &disPrice, const QVariant &quantity)
{
    Amount::ProductSum sum;
    sum.add(Amount::of(quantity), Amount::of(disPrice));
    return sum.total();
}

// The result is not yet rounded to cents: 52.50 at a rate of 0.05 gives 2.625. Call cents() before
// comparing it with money paid.
Amount CounterSale::times(Amount amount, Amount rate)
{
    Amount::ProductSum sum;
    sum.add(amount, rate);
    return sum.total();
}

// An Amount counts units of 1/10000, so a cent is 100 units. 2.625 is 26250 units; adding 50 and
// dropping the rest gives 26300, or 2.63. The sign is set aside first because integer division
// cuts towards zero: -26250 would otherwise become -26200 instead of -26300.
Amount CounterSale::cents(Amount amount)
{
    const qint64 units = amount.units();
    const qint64 magnitude = units < 0 ? -units : units;
    const qint64 rounded = (magnitude + 50) / 100 * 100;
    return Amount::fromUnits(units < 0 ? -rounded : rounded);
}

// Rounding is done on whole units before the conversion to double, so the binary form of a half
// cent cannot tip the printed result.
QString CounterSale::money(Amount amount)
{
    return QString::number(cents(amount).toDouble(), 'f', 2);
}

// A set that is not open counts as empty and gives zero; the test stands before recordCount() so
// that a closed set is not asked for its rows. The sum uses unrounded line amounts.
Amount CounterSale::linesTotal(const SqlDataSet &detail)
{
    Amount total;
    for (int row = 0; detail.isOpen() && row < detail.recordCount(); ++row)
        total += Amount::of(detail.valueAt(row, QStringLiteral("sum_money")));
    return total;
}

Amount CounterSale::linesDiscount(const SqlDataSet &detail)
{
    Amount total;
    for (int row = 0; detail.isOpen() && row < detail.recordCount(); ++row)
        total += Amount::of(detail.valueAt(row, QStringLiteral("dis_sum_money")));
    return total;
}

// Adds every row as it stands, including one that has no payment type yet.
Amount CounterSale::paymentsTotal(const SqlDataSet &payments)
{
    Amount total;
    for (int row = 0; payments.isOpen() && row < payments.recordCount(); ++row)
        total += Amount::of(payments.valueAt(row, payMoney));
    return total;
}

void CounterSaleService::afterApply(const QString &id)
{
    // The number is the counter's ("XS" + digits); quoted all the same, as every literal is.
    QString literal = id;
    // The number goes into the statement as text, not as a parameter, so each quote in it is
    // doubled: a'b becomes 'a''b'.
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    Sql::exec(database(), QStringLiteral("exec ") + kind().procedure + QStringLiteral(" '") + literal +
                              QLatin1Char('\''));
}
