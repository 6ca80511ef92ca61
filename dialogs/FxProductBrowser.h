#pragma once

#include "dialogs/zufind_global.h"
#include "framework/ufrmBase.h"

#include <QList>

#include <functional>

class DataGrid;
class QToolBar;
class QWidget;
class ShopBrowser;
class SqlDataSet;

// The body of every window over a shop's distribution products: the shop box and the product-line
// tree "产品线" on the left (the shop browser), the products `q_Product` (grid `cxGrid1`) with the
// focused product's SKUs `q_sku` on the tab "产品Sku资料" (grid `cxGrid2`) on the right, and the
// toolbar's search, refresh, export, print, preview, column and close buttons. A descendant adds
// its own first button (a pick dialog's "选择好了") and what its SKU grid does.
class ZUFIND_EXPORT FxProductBrowser : public TfrmBase
{
    Q_OBJECT

public:
    SqlDataSet *productQuery() const { return q_Product; }
    SqlDataSet *skuQuery() const { return q_sku; }
    ShopBrowser *shopBrowser() const { return m_shop; }
    DataGrid *productGrid() const { return m_products; }
    DataGrid *skuGrid() const { return m_skus; }

    // Handlers, as the toolbar calls them.
    void findClick();
    void refreshClick();
    void excelClick();
    void printClick(bool preview);
    void columnsClick();

protected:
    struct Button
    {
        const char *name;
        const char *text;
        std::function<void()> handler;
    };
    // leading: the descendant's buttons ahead of the common ones; skuCodeEditable: whether the SKU
    // grid's "商品代码" takes typing and a pick button.
    FxProductBrowser(const QList<Button> &leading, bool skuCodeEditable, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    // The first show: column layouts, then the shop box and the products. The products window
    // opened for one product line does its own instead.
    virtual void FormShow();
    void openProducts();
    // The left panel (shop box and tree), which a window opened for one product line disables.
    QWidget *leftPanel() const { return m_left; }

private:
    void build(const QList<Button> &leading, bool skuCodeEditable);
    DataGrid *lastGrid() const { return m_lastGrid; }

    SqlDataSet *q_Product = nullptr;
    SqlDataSet *q_sku = nullptr;
    DataGrid *m_products = nullptr;
    DataGrid *m_skus = nullptr;
    DataGrid *m_lastGrid = nullptr;
    ShopBrowser *m_shop = nullptr;
    QWidget *m_left = nullptr;
    QString FBaseSQL;
    bool m_shown = false;
};
