#pragma once

#include "framework/pick/ShopBrowserWindow.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

class SqlDataSet;

// 宝贝资料管理: the platform items of one shop at a time by the shop's own categories (the shop-bound
// browser), the focused item's SKUs on the tab " 宝贝Sku资料", and the item-centred SKU mapping:
// a commodity code or barcode typed into "商品代码", or a commodity picked there, after the
// question maps the SKU (SkuMapping). The SKU grid's own edits are never written.
class ZUBIM_EXPORT TfrmItem : public ShopBrowserWindow
{
    Q_OBJECT

public:
    explicit TfrmItem(QWidget *parent = nullptr);
    ~TfrmItem() override;

    SqlDataSet *itemQuery() const { return q_item; }
    SqlDataSet *skuQuery() const { return q_sku; }

    static QString itemSql();
    static QString skuSql();

    // Handlers, as the toolbar and the SKU grid call them.
    void findClick() override;
    // A value typed into "商品代码" of a SKU row.
    void commodityTyped(int row);
    // The pick button of "商品代码".
    void commodityPicked(int row);

private:
    void addColumns();
    QVariantMap skuKey(int row) const;
    void showCode(int row, const QString &code);

    SqlDataSet *q_item = nullptr;
    SqlDataSet *q_sku = nullptr;
    bool m_filling = false;
};
