/*
 * Builds a window with distribution products above their SKUs' grid and reopens the product list
 * with the conditions of a search dialog. The constructor creates the two data sets, describes the
 * window in a Layout, passes both to the base class's build and then adds the grid columns.
 * Statements and search conditions come from FxProductQueries, so the column fields here must
 * match what its selects return. Searching goes through findClick, which hands the condition text
 * and its bound values to openMaster.
 */
#include "dialogs/FxProductBrowser.h"

#include "dialogs/FxProductQueries.h"
#include "dialogs/ufrmFxProductFind.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"

#include <memory>
#include <tuple>

FxProductBrowser::FxProductBrowser(const QList<Button> &leading, bool skuCodeEditable, QWidget *parent)
    : ShopBrowserWindow(parent)
{
    // Both data sets have the window as parent and are deleted with it. They get their names and
    // statements before build receives them.
    q_Product = new SqlDataSet(this);
    q_Product->setObjectName(QStringLiteral("q_Product"));
    q_Product->setSql(FxProductQueries::productSql());
    q_sku = new SqlDataSet(this);
    q_sku->setObjectName(QStringLiteral("q_sku"));
    q_sku->setSql(FxProductQueries::skuSql());

    Layout layout;
    // Every line is given parent 0, so the product lines form one flat level. The aliases present
    // the table's id and name as group_id and group_name, and :nick limits the rows to one shop.
    layout.shop.treeSql = QStringLiteral("select 0 as parent_id, id as group_id, name as group_name"
                                         " from fx_ProductCat where nick = :nick order by id");
    layout.shop.categoryField = QStringLiteral("productcat_id");
    layout.shop.countText = QStringLiteral("  产品资料，共 %1 条记录！");
    layout.shop.keywordHint = QStringLiteral("例如：输入商品代码、名称、品牌等");
    layout.treeCaption = QStringLiteral(" 产品线");
    layout.detailCaption = QStringLiteral("产品Sku资料");
    layout.leading = leading;
    // "pid" is the key column of the product rows and also the parameter name in skuSql (:pid).
    // Renaming it in one place would break the link between a product and its SKUs.
    build(layout, q_Product, q_sku, FxProductQueries::skuSql(), QStringLiteral("pid"));
    // The columns come after build because addColumns asks the base class for the two grids.
    addColumns(skuCodeEditable);
    resize(1100, 680);
}

void FxProductBrowser::addColumns(bool skuCodeEditable)
{
    DataGrid *products = productGrid();
    const QString money = QStringLiteral("0.00");
    // Each entry holds caption, field, width and display format; an empty format means the grid's
    // own display is kept. The field name_1 is the product line's name under the alias productSql
    // gives it, while "name" is the product's.
    const QList<std::tuple<const char *, const char *, int, QString>> productColumns{
        {"掌柜名称", "nick", 100, {}},
        {"产品ID", "pid", 100, {}},
        {"产品名称", "name", 200, {}},
        {"警戒库存", "alarm_number", 60, QStringLiteral("0")},
        {"产品库存", "quantity", 60, QStringLiteral("0")},
        {"采购价格", "cost_price", 70, money},
        {"经销采购价", "dealer_cost_price", 70, money},
        {"最高零售价", "retail_price_high", 70, money},
        {"最低零售价", "retail_price_low", 70, money},
        {"市场价格", "standard_price", 70, money},
        {"是否有发票", "have_invoice", 60, {}},
        {"是否有保修", "have_guarantee", 60, {}},
        {"需要授权", "is_authz", 60, {}},
        {"下载人数", "items_count", 60, QStringLiteral("0")},
        {"运费模板ID", "postage_id", 80, {}},
        {"运费类型", "postage_type", 60, {}},
        {"商家编码", "outer_id", 90, {}},
        {"发布状态", "status", 60, {}},
        {"累计采购次数", "orders_count", 70, QStringLiteral("0")},
        {"分销方式", "trade_type", 60, {}},
        {"创建时间", "created", 130, {}},
        {"更新时间", "modified", 130, {}},
        {"产品线名称", "name_1", 100, {}},
    };
    for (const auto &[caption, field, width, format] : productColumns) {
        // Field names are plain ASCII, but the captions are Chinese, so they must be decoded as
        // UTF-8; Latin-1 would garble them.
        const int column =
            products->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        products->setColumnReadOnly(column, true);
        if (!format.isEmpty())
            products->setColumnDisplayFormat(column, format);
    }

    DataGrid *skus = skuGrid();
    const QList<std::tuple<const char *, const char *, int, QString>> skuColumns{
        {"商品代码", "commodity_code", 90, {}},   {"SkuID", "id", 110, {}},
        {"市场价", "standard_price", 70, money},  {"库存数量", "quantity", 60, QStringLiteral("0")},
        {"代销采购价", "cost_price", 70, money},  {"经销采购价", "dealer_cost_price", 70, money},
        {"名称", "name", 200, {}},                {"商家编码", "outer_id", 100, {}},
    };
    for (const auto &[caption, field, width, format] : skuColumns) {
        const int column = skus->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        // Column 0 is commodity_code only because it stands first in the list above. With
        // skuCodeEditable true, column 0 gets read-only false and columns 1 to 7 get true; with it
        // false, all eight are read-only. Putting another entry first would make that one editable
        // instead.
        skus->setColumnReadOnly(column, !(skuCodeEditable && column == 0));
        if (!format.isEmpty())
            skus->setColumnDisplayFormat(column, format);
    }
    // The pick button also relies on commodity_code being column 0.
    if (skuCodeEditable)
        skus->setColumnPickButton(0, true);
}

void FxProductBrowser::findClick()
{
    auto find = std::make_unique<TfrmFxProductFind>();
    find->inheritButtons(*this);
    // The dialog is told the browser's current shop before it is shown. Cancelling it returns
    // without touching the list.
    find->FNick = shopBrowser()->shop();
    if (find->exec() != QDialog::Accepted)
        return;
    // The conditions are read while the dialog still exists. Text and values stay apart, so what
    // the user entered reaches the statement as parameters.
    const SearchConditions conditions = FxProductQueries::conditions(*find);
    openMaster(conditions.sql(), conditions.params());
}
