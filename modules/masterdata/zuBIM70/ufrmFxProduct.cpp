/*
 * Shows distribution products with their SKUs and maps each SKU to a commodity code. The window
 * either loads itself in FormShow or is filled beforehand by showProductLine, which fixes it to
 * one shop and product line. A code typed or picked in the SKU grid goes through SkuMapping, and
 * showCode writes the resulting text back into the cell. The m_filling flag keeps that write from
 * being taken for new typing.
 */
#include "modules/masterdata/zuBIM70/ufrmFxProduct.h"

#include "dialogs/SkuMapping.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/pick/ShopBrowser.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmFxProduct"), [] { return new TfrmFxProduct; }, QStringLiteral("分销产品资料管理"));

const QString codeField = QStringLiteral("commodity_code");

SkuMapping mapping()
{
    return SkuMapping(SkuMappingTarget::distributionSku(), Session::database());
}
} // namespace

TfrmFxProduct::TfrmFxProduct(QWidget *parent)
    : FxProductBrowser({}, true, parent)
{
    setObjectName(QStringLiteral("frmFxProduct"));
    setWindowTitle(QStringLiteral("分销产品资料管理"));
    connect(skuQuery(), &SqlDataSet::valueChanged, this, [this](int row, const QString &field) {
        if (!m_filling && row >= 0 && field.compare(codeField, Qt::CaseInsensitive) == 0)
            guard([this, row] { commodityTyped(row); });
    });
    connect(skuGrid(), &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field.compare(codeField, Qt::CaseInsensitive) == 0)
            guard([this, row] { commodityPicked(row); });
    });
}

void TfrmFxProduct::FormShow()
{
    // A window shown for one product line was filled by showProductLine.
    if (FProductCat.isEmpty())
        FxProductBrowser::FormShow();
}

// Has to run before the window is shown, with a non-empty productCat, since FormShow tests
// FProductCat to decide whether to load.
void TfrmFxProduct::showProductLine(const QString &nick, const QString &productCat)
{
    myGridColumns(productGrid(), objectName() + QStringLiteral("up"));
    myGridColumns(skuGrid(), objectName() + QStringLiteral("down"));
    ShopBrowser *shop = shopBrowser();
    shop->start();
    openProducts();
    FProductCat = productCat;
    // The opener's shop, even one the shop box does not list: then nothing is shown.
    QComboBox *shops = shop->shopBox();
    // findText gives -1 for a shop that is not listed, which leaves the box with no selection.
    shops->setCurrentIndex(shops->findText(nick, Qt::MatchExactly));
    QTreeWidgetItem *line = nullptr;
    // Stops at the first match. Ids are compared as text, so a numeric 12 matches "12"; items
    // without an id are skipped.
    for (QTreeWidgetItemIterator it(shop->tree()); *it && !line; ++it) {
        const QVariant id = (*it)->data(0, Qt::UserRole);
        if (id.isValid() && id.toString() == productCat)
            line = *it;
    }
    if (line)
        shop->tree()->setCurrentItem(line);
    else
        shop->categoryChanged(nullptr);
    // A line the shop does not have shows no product, not the whole shop.
    if (!line)
        productQuery()->setFilter([](const SqlDataSet::Row &) { return false; });
    // Locks the shop and tree choice, so the window stays on the requested line.
    leftPanel()->setEnabled(false);
    shop->updateCount();
    shop->reloadDetail();
}

QVariantMap TfrmFxProduct::skuKey(int row) const
{
    return {{QStringLiteral("pid"), skuQuery()->valueAt(row, QStringLiteral("pid")).toString()},
            {QStringLiteral("id"), skuQuery()->valueAt(row, QStringLiteral("id")).toString()}};
}

// Makes the row current first, because setValue and post work on the current row. An empty code is
// stored as null.
void TfrmFxProduct::showCode(int row, const QString &code)
{
    m_filling = true;
    try {
        skuQuery()->setCurrentRow(row);
        skuQuery()->setValue(codeField, code.isEmpty() ? QVariant() : QVariant(code));
        skuQuery()->post();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
}

// The cell already holds the new text by now, so the previous code has to come from storedCode.
// The cell ends up with cellText, which may differ from what was typed.
void TfrmFxProduct::commodityTyped(int row)
{
    const QVariantMap key = skuKey(row);
    const SkuMapping sku = mapping();
    const QString typed = skuQuery()->valueAt(row, codeField).toString();
    const SkuMapping::Result result = sku.mapTyped(this, key, typed, sku.storedCode(key));
    showCode(row, result.cellText);
}

void TfrmFxProduct::commodityPicked(int row)
{
    // The row comes straight from the grid's signal: with 3 records, only 0 to 2 pass.
    if (row < 0 || row >= skuQuery()->recordCount())
        return;
    const QVariantMap key = skuKey(row);
    const SkuMapping sku = mapping();
    const SkuMapping::Result result = sku.mapPicked(this, key, sku.storedCode(key));
    showCode(row, result.cellText);
}
