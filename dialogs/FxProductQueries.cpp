/*
 * Supplies the product and SKU statements and turns the filled editors of a search dialog into
 * conditions on them. The conditions method reads editors by name and passes fixed-list entries
 * through postageType, publishStatus and tradeTypes to get the stored codes. Its terms name
 * fx_Product in full, because productSql joins a second table that shares column names with it.
 */
#include "dialogs/FxProductQueries.h"

#include "framework/find/ufrmFindBase.h"

QString FxProductQueries::productSql()
{
    // A product line belongs to one shop: joined by its id and the product's nick, so two shops
    // with the same line id do not repeat each other's products.
    return QStringLiteral("select fx_Product.*, fx_ProductCat.name as name_1 from fx_Product"
                          " left join fx_ProductCat on fx_ProductCat.id = fx_Product.productcat_id"
                          " and fx_ProductCat.nick = fx_Product.nick where 1=1");
}

// The fixed order by id keeps a product's SKUs in the same sequence each time they are read. It
// also ends the statement, so no condition can be appended here as with productSql.
QString FxProductQueries::skuSql()
{
    return QStringLiteral("select * from fx_Sku where pid = :pid order by id");
}

// Only the exact seller text gives "seller"; any other entry, an empty one included, gives
// "buyer". Callers therefore test for a blank editor first.
QString FxProductQueries::postageType(const QString &entry)
{
    return entry == QStringLiteral("供应商承担运费") ? QStringLiteral("seller") : QStringLiteral("buyer");
}

// The test is case-sensitive and looks anywhere in the entry; an entry without "up", an empty one
// too, counts as "down".
QString FxProductQueries::publishStatus(const QString &entry)
{
    return entry.contains(QStringLiteral("up")) ? QStringLiteral("up") : QStringLiteral("down");
}

// Codes come back in the order of this list, not in the order of the entry. An entry naming none
// gives an empty list and so no condition.
QStringList FxProductQueries::tradeTypes(const QString &entry)
{
    QStringList types;
    for (const QString &code : {QStringLiteral("AGENT"), QStringLiteral("DEALER"), QStringLiteral("ALL")}) {
        if (entry.contains(code))
            types.append(code);
    }
    return types;
}

SearchConditions FxProductQueries::conditions(const TfrmFindBase &find)
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    SearchConditions c;
    c.addEquals(QStringLiteral("fx_Product.pid"), value("cxTextEdit1"));
    // A SKU id is matched through a subquery, not a join, so a product is listed once however many
    // of its SKUs fit.
    c.addTerm(QStringLiteral("fx_Product.pid in (select pid from fx_Sku where id=%1)"),
              value("cxTextEdit4"));
    c.addContains(QStringLiteral("fx_Product.name"), value("cxTextEdit3").toString());
    // The column is lowered for a case-insensitive match, and the escape clause lets a backslash
    // mark % or _ as an ordinary character.
    c.addContainsTerm(QStringLiteral("fx_Product.pid in (select pid from fx_Sku where lower(name) like %1"
                                     " escape '\\')"),
                      value("cxTextEdit2").toString());
    // A blank number editor is no bound; a number given is one, 0 included.
    c.addTerm(QStringLiteral("fx_Product.quantity >= %1"), value("cxSpinEdit1"));
    c.addTerm(QStringLiteral("fx_Product.quantity <= %1"), value("cxSpinEdit2"));
    // The second pair, labelled as SKU stock, bounds the product's warning stock.
    c.addTerm(QStringLiteral("fx_Product.alarm_number >= %1"), value("cxSpinEdit3"));
    c.addTerm(QStringLiteral("fx_Product.alarm_number <= %1"), value("cxSpinEdit4"));
    c.addEquals(QStringLiteral("fx_Product.productcat_id"), value("cxLookupComboBox1"));
    // The null test must come before the translation: a blank editor would otherwise become
    // "buyer" and hide every seller-paid product.
    const QVariant postage = value("cxComboBox1");
    if (!postage.isNull())
        c.addEquals(QStringLiteral("fx_Product.postage_type"), postageType(postage.toString()));
    const QVariant tradeType = value("cxComboBox3");
    if (!tradeType.isNull()) {
        for (const QString &code : tradeTypes(tradeType.toString()))
            c.addEquals(QStringLiteral("fx_Product.trade_type"), code);
    }
    // Tested for null for the same reason, since a blank entry would translate to "down".
    const QVariant status = value("cxComboBox2");
    if (!status.isNull())
        c.addEquals(QStringLiteral("fx_Product.status"), publishStatus(status.toString()));
    return c;
}
