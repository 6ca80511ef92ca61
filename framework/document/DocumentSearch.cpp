/*
 * Turns the conditions of a search dialog into one SQL text and a map of named values, for a list
 * whose base select already ends in a WHERE clause. Conditions are appended one after another with
 * " and", while their values travel beside the text under parameter names. Table and column names
 * do go into the text as they stand, so they have to come from code and not from what a user
 * types. The kind is held by reference and must outlive the object.
 */
#include "framework/document/DocumentSearch.h"

#include <QDateTime>

namespace {

QString dayStart(const QDate &date)
{
    return date.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

DocumentSearch::DocumentSearch(const DocumentKind &kind, const QString &baseSelect)
    : m_kind(kind)
    , m_baseSelect(baseSelect)
{
}

// 1=2 holds for no row, so the list gets its columns without data; the order clause is left out as
// there is nothing to sort.
QString DocumentSearch::emptyStatement() const
{
    return m_baseSelect + QStringLiteral(" and 1=2");
}

DocumentSearch::Statement DocumentSearch::statement(const DocumentSearchConditions &c) const
{
    Statement s;
    s.sql = m_baseSelect;
    const QString master = m_kind.masterTable;
    const QString key = master + QLatin1Char('.') + m_kind.keyColumn;
    // Adds the text and its value in one step so that placeholder and value stay paired; param is
    // the name without the colon the condition carries.
    auto add = [&s](const QString &condition, const QString &param, const QVariant &value) {
        s.sql += QStringLiteral(" and ") + condition;
        s.params.insert(param, value);
    };
    // A day range: from the start of the first day up to, not including, the start of the day
    // after the last, so every time of the last day counts.
    auto dayRange = [&](const QString &column, const QDate &from, const QDate &to, const QString &name) {
        if (from.isValid())
            add(QStringLiteral("%1.%2>=:%3_from").arg(master, column, name), name + QStringLiteral("_from"),
                dayStart(from));
        // A last day of 31 March becomes < 1 April 00:00:00, which still takes in 23:59:59.997 on
        // the 31st. A missing end leaves the range open on that side.
        if (to.isValid())
            add(QStringLiteral("%1.%2<:%3_to").arg(master, column, name), name + QStringLiteral("_to"),
                dayStart(to.addDays(1)));
    };
    dayRange(QStringLiteral("input_time"), c.inputFrom, c.inputTo, QStringLiteral("input"));
    dayRange(QStringLiteral("audit_time"), c.auditFrom, c.auditTo, QStringLiteral("audit"));
    int range = 0;
    for (const DocumentSearchConditions::DayRange &r : c.dayRanges) {
        // A date column holds the day alone: compared as dates.
        const QString name = QStringLiteral("day_%1").arg(++range);
        if (r.from.isValid())
            add(QStringLiteral("%1.%2>=:%3_from").arg(master, r.column, name), name + QStringLiteral("_from"),
                r.from);
        if (r.to.isValid())
            add(QStringLiteral("%1.%2<=:%3_to").arg(master, r.column, name), name + QStringLiteral("_to"),
                r.to);
    }
    if (!c.number.isEmpty())
        add(key + QStringLiteral("=:number"), QStringLiteral("number"), c.number);
    // Shared by the master and the detail equalities: after two master values the first detail
    // value is bound as equals_3. Separate counters would give two values one name, and the map
    // would keep just the later one.
    int extra = 0;
    for (const auto &[column, value] : c.masterEquals) {
        if (value.isEmpty())
            continue;
        const QString param = QStringLiteral("equals_%1").arg(++extra);
        add(QStringLiteral("%1.%2=:%3").arg(master, column, param), param, value);
    }
    // Leaves its bracket open for the appended condition to close. Each detail condition gets a
    // subselect of its own, so a document with the commodity in one row and the brand in another
    // matches a search for both.
    const QString rowsOf = QStringLiteral("%1 in (select distinct %2 from %3 where ")
                               .arg(key, m_kind.keyColumn, m_kind.detailTable);
    for (const auto &[column, value] : c.detailEquals) {
        if (value.isEmpty())
            continue;
        const QString param = QStringLiteral("equals_%1").arg(++extra);
        add(rowsOf + QStringLiteral("%1=:%2)").arg(column, param), param, value);
    }
    const QString code = m_kind.detailCodeColumn;
    if (!c.commodityCode.isEmpty())
        add(rowsOf + code + QStringLiteral("=:commodity)"), QStringLiteral("commodity"), c.commodityCode);
    if (!c.bar.isEmpty()) {
        add(rowsOf + code +
                QStringLiteral(" in (select zu_commodity.%1 from zu_commodity where zu_commodity.bar=:bar))")
                    .arg(m_kind.goodsLevel ? QStringLiteral("goods_code") : QStringLiteral("commodity_code")),
            QStringLiteral("bar"), c.bar);
    }
    // Tests whether an id is set, not whether it is non-zero: 0 is a condition like any other
    // number.
    if (c.brandId.isValid() && !c.brandId.isNull()) {
        add(rowsOf + code +
                (m_kind.goodsLevel
                     ? QStringLiteral(" in (select goods_code from zu_goods where zu_goods.brand_id=:brand))")
                     : QStringLiteral(" in (select zu_commodity.commodity_code from zu_goods,zu_commodity "
                                      "where zu_goods.goods_code=zu_commodity.goods_code "
                                      "and zu_goods.brand_id=:brand))")),
            QStringLiteral("brand"), c.brandId.toInt());
    }
    if (c.storageId.isValid() && !c.storageId.isNull())
        add(master + QStringLiteral(".storage_id=:storage"), QStringLiteral("storage"), c.storageId.toInt());
    if (!c.supplierCode.isEmpty())
        add(master + QStringLiteral(".supplier_code=:supplier"), QStringLiteral("supplier"), c.supplierCode);
    if (!c.inputRen.isEmpty())
        add(master + QStringLiteral(".input_ren=:input_ren"), QStringLiteral("input_ren"), c.inputRen);
    if (!c.auditRen.isEmpty())
        add(master + QStringLiteral(".audit_ren=:audit_ren"), QStringLiteral("audit_ren"), c.auditRen);
    // The alternatives need the brackets because "and" binds tighter than "or"; without them one
    // matching state would let a row past the earlier conditions. An empty list leaves the state
    // open.
    if (!c.states.isEmpty()) {
        QStringList terms;
        for (int i = 0; i < c.states.size(); ++i) {
            const QString param = QStringLiteral("state_%1").arg(i + 1);
            terms.append(QStringLiteral("%1.%2=:%3").arg(master, m_kind.stateColumn, param));
            s.params.insert(param, c.states.at(i));
        }
        s.sql += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    int term = 0;
    for (const auto &[condition, value] : c.terms) {
        if (value.isNull() || !value.isValid() || value.toString().isEmpty())
            continue;
        const QString param = QStringLiteral("term_%1").arg(++term);
        // Works on a copy, since replace changes the string in place. A number 0 still counts as a
        // value, as its text is "0".
        add(QString(condition).replace(QStringLiteral("%1"), QLatin1Char(':') + param), param, value);
    }
    s.sql += m_kind.listOrder;
    return s;
}
