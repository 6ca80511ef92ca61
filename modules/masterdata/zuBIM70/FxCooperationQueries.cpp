/*
 * Builds SQL text and display names without querying the database itself. The conditions are
 * written against the table names of cooperationSql, whose where 1=1 they extend, so the two have
 * to change together. The product line statement stands apart and takes one bound cooperation id.
 * The name functions turn stored codes into labels and give an empty text when they know none of
 * them.
 */
#include "modules/masterdata/zuBIM70/FxCooperationQueries.h"

#include "framework/find/ufrmFindBase.h"

#include <QDate>
#include <QDateTime>

namespace {

QString dayStart(const QDate &date)
{
    return date.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A day range: from the start of the first day up to, not including, the start of the day after
// the last, so every time of the last day counts.
void addDayRange(SearchConditions &c, const QString &column, const QVariant &from, const QVariant &to)
{
    // A null date leaves its side of the range open. If the last day is the 31st, the upper bound
    // is the first of the next month at 00:00:00, and a time of 23:59:59 on the 31st still fits.
    if (!from.isNull())
        c.addTerm(column + QStringLiteral(" >= %1"), dayStart(from.toDate()));
    if (!to.isNull())
        c.addTerm(column + QStringLiteral(" < %1"), dayStart(to.toDate().addDays(1)));
}

} // namespace

// The left join keeps cooperations without a matching grade, their grade name being null. Without
// the shop in the join, a grade id used by two shops would list the cooperation twice.
QString FxCooperationQueries::cooperationSql()
{
    // Grades belong to a shop, the supplier side of its cooperations.
    return QStringLiteral("select fx_Cooperation.*, fx_grade.name from fx_Cooperation"
                          " left join fx_grade on fx_grade.grade_id = fx_Cooperation.grade_id"
                          " and fx_grade.nick = fx_Cooperation.supplier_nick where 1=1");
}

QString FxCooperationQueries::productLineSql()
{
    // A product line belongs to one shop: the cooperation's supplier.
    return QStringLiteral("select fx_ProductCat.* from fx_product_line"
                          " join fx_Cooperation"
                          " on fx_Cooperation.cooperate_id = fx_product_line.cooperate_id"
                          " join fx_ProductCat on fx_ProductCat.id = fx_product_line.ProductCat_id"
                          " and fx_ProductCat.nick = fx_Cooperation.supplier_nick"
                          " where fx_product_line.cooperate_id = :cooperate_id order by fx_ProductCat.id");
}

SearchConditions FxCooperationQueries::conditions(const TfrmFindBase &find)
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    SearchConditions c;
    c.addEquals(QStringLiteral("fx_Cooperation.cooperate_id"), value("cxTextEdit1"));
    // The editor numbers do not follow the order of the conditions: cxTextEdit3 holds the supplier
    // and cxTextEdit2 the distributor.
    c.addEquals(QStringLiteral("fx_Cooperation.supplier_nick"), value("cxTextEdit3"));
    c.addEquals(QStringLiteral("fx_Cooperation.distributor_nick"), value("cxTextEdit2"));
    addDayRange(c, QStringLiteral("fx_Cooperation.start_date"), value("cxDateEdit1"), value("cxDateEdit2"));
    addDayRange(c, QStringLiteral("fx_Cooperation.end_date"), value("cxDateEdit3"), value("cxDateEdit4"));
    const QVariant tradeType = value("cxComboBox1");
    // An entry that begins with AGENT searches for AGENT and any other one for DEALER; only an
    // empty box leaves the trade type open.
    if (!tradeType.isNull()) {
        c.addEquals(QStringLiteral("fx_Cooperation.trade_type"),
                    tradeType.toString().startsWith(QStringLiteral("AGENT")) ? QStringLiteral("AGENT")
                                                                               : QStringLiteral("DEALER"));
    }
    // The list's entries may carry a trailing blank that no stored state has.
    const QVariant status = value("cxComboBox3");
    if (!status.isNull())
        c.addEquals(QStringLiteral("fx_Cooperation.status"), status.toString().trimmed());
    return c;
}

QString FxCooperationQueries::tradeTypeName(const QString &tradeType)
{
    if (tradeType == QStringLiteral("AGENT"))
        return QStringLiteral("代销");
    if (tradeType == QStringLiteral("DEALER"))
        return QStringLiteral("经销");
    return {};
}

QString FxCooperationQueries::authPaywayName(const QString &authPayway)
{
    static const struct
    {
        const char *code;
        const char *name;
    } ways[] = {{"ALIPAY", "支付宝"}, {"OFFPREPAY", "预付款"}, {"OFFTRANSFER", "转帐"}, {"OFFSETTLEMENT", "后期结算"}};
    QStringList held;
    for (const QString &way : authPayway.split(QLatin1Char(','), Qt::SkipEmptyParts))
        held.append(way.trimmed());
    QStringList names;
    // Walking the table instead of the input fixes the order and drops repeated and unknown codes:
    // "OFFPREPAY, ALIPAY,XYZ" gives "支付宝,预付款".
    for (const auto &way : ways) {
        if (held.contains(QString::fromLatin1(way.code)))
            names.append(QString::fromUtf8(way.name));
    }
    return names.join(QLatin1Char(','));
}

QString FxCooperationQueries::statusName(const QString &status)
{
    if (status == QStringLiteral("NORMAL"))
        return QStringLiteral("正常");
    if (status == QStringLiteral("END"))
        return QStringLiteral("终止");
    if (status == QStringLiteral("ENDING"))
        return QStringLiteral("终止中..");
    return {};
}
