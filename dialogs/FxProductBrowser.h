#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/ShopBrowserWindow.h"

#include <QList>

class DataGrid;
class QWidget;
class SqlDataSet;

// The body of every window over a shop's distribution products: the shop box and the product-line
// tree "产品线" on the left (the shop-bound browser), the products `q_Product` (grid `cxGrid1`) with
// the focused product's SKUs `q_sku` on the tab "产品Sku资料" (grid `cxGrid2`) on the right. A
// descendant adds its own first button (a pick dialog's "选择好了") and what its SKU grid does.
class ZUFIND_EXPORT FxProductBrowser : public ShopBrowserWindow
{
    Q_OBJECT

public:
    SqlDataSet *productQuery() const { return q_Product; }
    SqlDataSet *skuQuery() const { return q_sku; }
    DataGrid *productGrid() const { return masterGrid(); }
    DataGrid *skuGrid() const { return detailGrid(); }

    void findClick() override;

protected:
    // leading: the descendant's buttons ahead of the common ones; skuCodeEditable: whether the SKU
    // grid's "商品代码" takes typing and a pick button.
    FxProductBrowser(const QList<Button> &leading, bool skuCodeEditable, QWidget *parent);

    void openProducts() { openMaster(); }

private:
    void addColumns(bool skuCodeEditable);

    SqlDataSet *q_Product = nullptr;
    SqlDataSet *q_sku = nullptr;
};
