#pragma once

#include "framework/ufrmBase.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

class DataGrid;
class QTabWidget;
class ShopBrowser;
class SqlDataSet;

// 宝贝资料管理: the platform items of one shop at a time by the shop's own categories (the shop
// browser), the focused item's SKUs on the tab " 宝贝Sku资料", and the item-centred SKU mapping:
// a commodity code or barcode typed into "商品代码", or a commodity picked there, after the
// question maps the SKU (SkuMapping). The SKU grid's own edits are never written.
class ZUBIM_EXPORT TfrmItem : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmItem(QWidget *parent = nullptr);
    ~TfrmItem() override;

    SqlDataSet *itemQuery() const { return q_item; }
    SqlDataSet *skuQuery() const { return q_sku; }
    ShopBrowser *shopBrowser() const { return m_shop; }

    static QString itemSql();
    static QString skuSql();

    // Handlers, as the toolbar and the SKU grid call them.
    void findClick();
    void refreshClick();
    void excelClick();
    void printClick(bool preview);
    void columnsClick();
    void closeClick();
    // A value typed into "商品代码" of a SKU row.
    void commodityTyped(int row);
    // The pick button of "商品代码".
    void commodityPicked(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void FormShow();
    QVariantMap skuKey(int row) const;
    void showCode(int row, const QString &code);
    DataGrid *lastGrid() const { return m_lastGrid; }

    SqlDataSet *q_item = nullptr;
    SqlDataSet *q_sku = nullptr;
    DataGrid *m_items = nullptr;
    DataGrid *m_skus = nullptr;
    DataGrid *m_lastGrid = nullptr;
    ShopBrowser *m_shop = nullptr;
    QString FBaseSQL;
    bool m_shown = false;
    bool m_filling = false;
};
