/*
 * Describes the four price adjustments as data and derives their SQL from it. make() turns one
 * line of literals into a Description with its DocumentKind, and a static table holds the four
 * results, reached by enum value or class name. The prepare methods, the lookup and the list
 * statement take table and column names from the Description passed in, so a kind is changed in
 * the table and not in the statements. Two separate price rules live here: the save refuses prices
 * not above 0, and limitCorrection() compares a new price with the article's other price.
 */
#include "modules/stock/PriceAdjustment.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "modules/stock/StockKindSupport.h"

#include <cmath>

namespace {

// The audit takes only new prices above 0: a row without one is refused at the save, naming it,
// rather than stored in a document that could never be audited.
std::function<void(SqlDataSet &)> newPricesGiven(const QString &displayName, const QString &codeColumn,
                                                 const QString &newColumn, const QString &newCaption)
{
    // Captures by value because the check is stored in the DocumentKind and runs long after the
    // strings it was given, locals of make(), are gone.
    return [=](SqlDataSet &rows) {
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QVariant price = rows.valueAt(row, newColumn);
            // Text that is no number converts to 0 and is refused like an empty price.
            if (!price.isNull() && !price.toString().trimmed().isEmpty() && price.toDouble() > 0)
                continue;
            // Stops at the first bad row. Rows are counted from 1 for the user, so index 2 is
            // reported as row 3. The texts are filled in by one arg() call, so a percent sign
            // inside a code is not taken for a placeholder.
            throw DocumentRefusal(QStringLiteral("【%1】第 %2 行(%3)的%4为空或不大于0,不能保存！")
                                      .arg(displayName, QString::number(row + 1),
                                           rows.valueAt(row, codeColumn).toString(), newCaption));
        }
    };
}

// Identifiers are read as Latin-1 and captions as UTF-8, so a Chinese text must not be passed for
// one of the Latin-1 parameters. messageName is kept apart from caption because the goods kinds
// use a shorter name in their messages than in their window title.
PriceAdjustment::Description make(PriceAdjustment::Which which, const char *className, const char *caption,
                                  const char *messageName, const char *word, const char *prefix, bool commodity,
                                  const char *oldColumn, const char *oldCaption, const char *newColumn,
                                  const char *newCaption, const char *limitColumn, const char *limitCaption,
                                  bool atMost, const char *procedure, const char *printTemplate,
                                  const char *listTemplate)
{
    PriceAdjustment::Description d;
    d.which = which;
    d.className = QString::fromLatin1(className);
    d.caption = QString::fromUtf8(caption);
    d.word = QString::fromLatin1(word);
    d.commodityLevel = commodity;
    d.codeColumn = commodity ? QStringLiteral("commodity_code") : QStringLiteral("goods_code");
    d.codeCaption = commodity ? QStringLiteral("商品代码") : QStringLiteral("主商品代码");
    d.oldColumn = QString::fromLatin1(oldColumn);
    d.oldCaption = QString::fromUtf8(oldCaption);
    d.newColumn = QString::fromLatin1(newColumn);
    d.newCaption = QString::fromUtf8(newCaption);
    d.limitColumn = QString::fromLatin1(limitColumn);
    d.limitCaption = QString::fromUtf8(limitCaption);
    d.newAtMostLimit = atMost;
    d.limitMessage = atMost ? QStringLiteral("进价不能大于售价！") : QStringLiteral("售价不能小于进价！");

    // k is the kind inside d, so whatever is set on it is returned with the description.
    DocumentKind &k = d.kind;
    k.displayName = QString::fromUtf8(messageName);
    k.prefix = QString::fromLatin1(prefix);
    // Table and column names all follow from the word: adjust_cprice gives
    // zu_adjust_cprice_master, zu_adjust_cprice_detail, adjust_cprice_id and adjust_cprice_state.
    // Changing a word therefore points the kind at other tables.
    k.masterTable = QStringLiteral("zu_%1_master").arg(d.word);
    k.detailTable = QStringLiteral("zu_%1_detail").arg(d.word);
    k.keyColumn = d.word + QStringLiteral("_id");
    k.stateColumn = d.word + QStringLiteral("_state");
    k.procedure = QString::fromLatin1(procedure);
    k.stampEntryOnCreate = true;
    k.detailCodeColumn = d.codeColumn;
    k.goodsLevel = !commodity;
    k.printTemplate = QString::fromLatin1(printTemplate);
    k.listTemplate = QString::fromLatin1(listTemplate);
    k.messages = StockKindSupport::messages(QStringLiteral("【") + k.displayName + QStringLiteral("】"));
    DocumentDetail rows;
    rows.table = k.detailTable;
    rows.amount = DocumentDetail::Amount::None;
    rows.checkRows = newPricesGiven(k.displayName, d.codeColumn, d.newColumn, d.newCaption);
    k.details = {rows};
    return d;
}

// Built on first use: the windows' registrations read them while the package loads.
const PriceAdjustment::Description *descriptions()
{
    // The order must be that of the enum Which, because description() uses the enum value as
    // index: GoodsSales is 2 and takes the third entry. The elements live until the program ends,
    // so windows and factories may hold references to them.
    static const PriceAdjustment::Description table[] = {
    make(PriceAdjustment::Which::CommodityCost, "TfrmAdjust_cPrice", "进价调整单", "进价调整单", "adjust_cprice",
         "CTJ", true, "cost_price", "原进价", "newcost_price", "新进价", "sales_price", "售价", true,
         "zu_audit_adjust_cprice", "RMAdjust_cprice.rmf", "RMAdjust_cPriceList.rmf"),
    make(PriceAdjustment::Which::CommoditySales, "TfrmAdjust_sPrice", "售价调整单", "售价调整单", "adjust_sprice",
         "STJ", true, "sales_price", "原售价", "newsales_price", "新售价", "cost_price", "进货价", false,
         "zu_audit_adjust_sprice", "RMAdjust_sprice.rmf", "RMAdjust_sPriceList.rmf"),
    make(PriceAdjustment::Which::GoodsSales, "TfrmAdjust_Price", "主商品售价调整单", "售价调整单", "adjust_price",
         "ZSTJ", false, "price", "原售价", "newsales_price", "新售价", "cost", "进货价", false,
         "zu_audit_adjust_price", "RMAdjust_price.rmf", "RMAdjust_PriceList.rmf"),
    make(PriceAdjustment::Which::GoodsCost, "TfrmAdjust_Cost", "主商品进价调整单", "进价调整单", "adjust_cost",
         "ZCTJ", false, "cost", "原进价", "newcost_price", "新进价", "price", "售价", true,
         "zu_audit_adjust_cost", "RMAdjust_cost.rmf", "RMAdjust_CostList.rmf"),
    };
    return table;
}

} // namespace

const PriceAdjustment::Description &PriceAdjustment::description(Which which)
{
    return descriptions()[static_cast<int>(which)];
}

// Returns null for a class name that is none of the four; the comparison is case-sensitive. The
// loop bound has to follow the size of the table.
const PriceAdjustment::Description *PriceAdjustment::byClassName(const QString &className)
{
    for (int i = 0; i < 4; ++i) {
        if (descriptions()[i].className == className)
            return &descriptions()[i];
    }
    return nullptr;
}

void PriceAdjustment::prepareMaster(SqlDataSet &master, const Description &d)
{
    const DocumentKind &k = d.kind;
    // arg() fills both places of %2, giving for example "where
    // adjust_cprice_id=:adjust_cprice_id".
    master.setSql(QStringLiteral("select * from %1 where %2=:%2").arg(k.masterTable, k.keyColumn));
    StockKindSupport::setTableUpdates(
        master, k.masterTable,
        QStringLiteral("%1,%2,input_ren,input_time,audit_ren,audit_time,memo").arg(k.keyColumn, k.stateColumn),
        QStringLiteral("%1=:OLD_%1").arg(k.keyColumn));
    StockKindSupport::addStateName(master, k);
}

// The old and the new price are stored with the row, while the limit price is read from the
// article each time the statement runs. The outer joins keep a row in the document even when its
// article or brand is not found.
void PriceAdjustment::prepareDetail(SqlDataSet &detail, const Description &d)
{
    const DocumentKind &k = d.kind;
    const QString articleColumns =
        d.commodityLevel
            ? QStringLiteral("zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.%1,"
                             "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name")
                  .arg(d.limitColumn)
            : QStringLiteral("zu_goods.%1,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name")
                  .arg(d.limitColumn);
    // Both texts end in a space because the statement below puts "left join" directly behind %3.
    const QString joins =
        d.commodityLevel
            ? QStringLiteral("left join zu_commodity on zu_commodity.commodity_code=d.commodity_code "
                             "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code ")
            : QStringLiteral("left join zu_goods on zu_goods.goods_code=d.goods_code ");
    detail.setSql(QStringLiteral("select d.*,%1 from %2 d %3left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                                 "where d.%4=:%4 order by d.seq")
                      .arg(articleColumns, k.detailTable, joins, k.keyColumn));
    const QString where = d.commodityLevel
                              ? QStringLiteral("%1=:OLD_%1 and seq=:OLD_seq and commodity_code=:OLD_commodity_code")
                                    .arg(k.keyColumn)
                              : QStringLiteral("%1=:OLD_%1 and seq=:OLD_seq").arg(k.keyColumn);
    // Names only the columns of the detail table itself; the joined ones, the limit price among
    // them, are for display and must stay out of this list.
    StockKindSupport::setTableUpdates(
        detail, k.detailTable,
        QStringLiteral("%1,seq,%2,%3,%4").arg(k.keyColumn, d.codeColumn, d.oldColumn, d.newColumn), where);
}

// Both statements return the cost and the sales price under the names used as old and limit
// column, so one lookup serves the cost and the sales kind of its level. A text may be the code of
// one commodity and the bar code of another; the ordering then settles which comes first.
QString PriceAdjustment::lookup(const Description &d)
{
    if (d.commodityLevel) {
        return QStringLiteral(
            "select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,zu_commodity.sales_price,"
            "zu_commodity.sku_id,zu_commodity.style,zu_commodity.color,zu_goods.goods_name,zu_goods.units,"
            "zu_goods.num_iid,zu_brand.brand_name from zu_commodity "
            "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
            "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
            "where zu_goods.state=0 and zu_commodity.state=0 "
            "and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) order by zu_commodity.commodity_code");
    }
    return QStringLiteral("select zu_goods.price,zu_goods.cost,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,"
                          "zu_brand.brand_name from zu_goods left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                          "where zu_goods.goods_code=:code");
}

QString PriceAdjustment::listSelect(const Description &d)
{
    // The condition that is always true lets further ones be appended with " and ".
    return QStringLiteral("select * from %1 where 1=1").arg(d.kind.masterTable);
}

QVariant PriceAdjustment::limitCorrection(const Description &d, const QVariant &newPrice, const QVariant &limit)
{
    if (newPrice.isNull() || limit.isNull() || newPrice.toString().trimmed().isEmpty() ||
        limit.toString().trimmed().isEmpty())
        return {};
    // Rounding comes before comparing, so small differences pass: against a sales price of 80, a
    // new cost of 80.4 counts as 80 and is left as typed.
    const double price = std::nearbyint(newPrice.toDouble());
    const double bound = std::nearbyint(limit.toDouble());
    const bool breaks = d.newAtMostLimit ? bound < price : price < bound;
    // The rounded bound goes back, not the limit as stored. For a sales kind with a cost of 12.5
    // the bound is 12: a new price of 11 is replaced by 12, which passes when checked again.
    return breaks ? QVariant(bound) : QVariant();
}
