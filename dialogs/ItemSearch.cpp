/*
 * Adds the item search's conditions to a list the caller owns and supplies the shop's category
 * tree statement. The two members set beforehand decide whether the merchant code and SKU id
 * editors take part, so one method serves windows with different joins.
 */
#include "dialogs/ItemSearch.h"

#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"

void ItemSearch::addConditions(const TfrmFindBase &find, SearchConditions &c) const
{
    auto text = [&find](const char *name) { return find.text(QString::fromLatin1(name)).trimmed(); };
    // An empty text becomes a null value, which stands for a blank editor; an empty string would
    // be a value to compare with.
    auto valueOf = [](const QString &value) { return value.isEmpty() ? QVariant() : QVariant(value); };
    c.addEquals(QStringLiteral("tb_item.num_iid"), valueOf(text("cxTextEdit1")));
    c.addContains(QStringLiteral("tb_item.title"), text("cxTextEdit3"));
    // The inner select finds properties by name, the middle one the SKUs having them, the outer
    // test their items.
    c.addContainsTerm(QStringLiteral("tb_item.num_iid in (select num_iid from tb_sku where properties in "
                                     "(select pvs_id from tb_properties where lower(pvs_name) like %1 "
                                     "escape '\\'))"),
                      text("cxTextEdit2"));
    if (!merchantCodeColumn.isEmpty())
        c.addEquals(merchantCodeColumn, valueOf(text("cxTextEdit4")));
    // This term names tb_sku directly, so skuId may be set only where the window's statement
    // includes that table.
    if (skuId)
        c.addEquals(QStringLiteral("tb_sku.sku_id"), valueOf(text("cxTextEdit5")));
    const QString showcase = text("cxComboBox1");
    // Any filled text other than exactly "true" asks for items without showcase.
    if (!showcase.isEmpty())
        c.addFixed(showcase == QLatin1String("true") ? QStringLiteral("tb_item.has_showcase=1")
                                                     : QStringLiteral("tb_item.has_showcase=0"));
    c.addEquals(QStringLiteral("tb_item.approve_status"), valueOf(text("cxComboBox3")));
}

// The aliases give the columns the names parent_id, group_id and group_name; sort_order ranks
// siblings, with cid settling ties.
QString ItemSearch::categoryTreeSql()
{
    return QStringLiteral("select parent_cid parent_id,cid group_id,name group_name from tb_seller_cids "
                          "where nick=:nick order by parent_cid,sort_order,cid");
}
