#pragma once

#include "dialogs/FxProductBrowser.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 分销产品资料管理: a shop's distribution products by product line with their SKUs, and the
// mapping of a distribution SKU (by product and SKU id) to a commodity: a commodity code or
// barcode typed into "商品代码", or a commodity picked there, after the question (SkuMapping). The
// SKU grid's own edits are never written.
class ZUBIM_EXPORT TfrmFxProduct : public FxProductBrowser
{
    Q_OBJECT

public:
    explicit TfrmFxProduct(QWidget *parent = nullptr);

    // Empty when the host opens the window; the product line's id when it shows one line only.
    QString FProductCat;

    // Shows only the products of one product line of one shop, the shop box and tree disabled.
    void showProductLine(const QString &nick, const QString &productCat);

    // A value typed into "商品代码" of a SKU row.
    void commodityTyped(int row);
    // The pick button of "商品代码".
    void commodityPicked(int row);

protected:
    void FormShow() override;

private:
    QVariantMap skuKey(int row) const;
    void showCode(int row, const QString &code);

    bool m_filling = false;
};
