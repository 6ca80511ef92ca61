/*
 * Browses a shop's items with the SKUs of the focused one, and maps a SKU to a commodity from
 * within the grid. The constructor creates both data sets, passes them with a layout to build(),
 * then adds columns and signal handlers. A typed code arrives through valueChanged of q_sku, a
 * picked one through pickRequested of the grid; both go to SkuMapping with the SKU's key and its
 * stored code, and showCode() puts the resulting text into the cell. The flag m_filling keeps that
 * write-back from being taken for new typing.
 */
#include "modules/masterdata/zuBIM70/ufrmItem.h"

#include "dialogs/ItemSearch.h"
#include "dialogs/SkuMapping.h"
#include "dialogs/ufrmItemFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"

#include <QLineEdit>

#include <memory>
#include <tuple>

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmItem"), [] { return new TfrmItem; },
                                           QStringLiteral("宝贝资料管理"));

const QString codeField = QStringLiteral("commodity_code");

// Made anew for each action, so it takes the connection the session has at that moment.
SkuMapping mapping()
{
    return SkuMapping(SkuMappingTarget::platformSku(), Session::database());
}
} // namespace

TfrmItem::TfrmItem(QWidget *parent)
    : ShopBrowserWindow(parent)
{
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("宝贝资料管理"));
    q_item = new SqlDataSet(this);
    q_item->setObjectName(QStringLiteral("q_item"));
    q_item->setSql(itemSql());
    q_sku = new SqlDataSet(this);
    q_sku->setObjectName(QStringLiteral("q_sku"));
    q_sku->setSql(skuSql());

    Layout layout;
    layout.shop.treeSql = ItemSearch::categoryTreeSql();
    layout.shop.categoryField = QStringLiteral("seller_cids");
    layout.shop.countText = QStringLiteral("  宝贝资料，共 %1 条记录！");
    layout.shop.keywordHint = QStringLiteral("例如：输入宝贝名称、掌柜、属性等");
    layout.treeCaption = QStringLiteral(" 类别");
    layout.detailCaption = QStringLiteral(" 宝贝Sku资料");
    // Comes before the calls below, which use the browser and the two grids. The last argument
    // names the item field whose value selects the SKUs through :num_iid in skuSql().
    build(layout, q_item, q_sku, skuSql(), QStringLiteral("num_iid"));
    shopBrowser()->keywordEdit()->setMinimumWidth(260);
    addColumns();
    resize(1100, 680);
}

TfrmItem::~TfrmItem() = default;

// The join compares the shop's nick as well as the category id, so a category of another shop with
// the same id is not taken. An item without a match stays in the list with a null name.
QString TfrmItem::itemSql()
{
    // The item keeps its category as text, the category table as a number: compared as text.
    return QStringLiteral(
        "select tb_item.*,tb_seller_cids.name from tb_item left join tb_seller_cids "
        "on tb_seller_cids.nick=tb_item.nick and cast(tb_seller_cids.cid as varchar(30))=tb_item.seller_cids "
        "where 1=1");
}

QString TfrmItem::skuSql()
{
    return QStringLiteral("select tb_sku.*,tb_properties.pvs_name from tb_sku "
                          "left join tb_properties on tb_properties.pvs_id=tb_sku.properties "
                          "where tb_sku.num_iid=:num_iid order by tb_sku.sku_id");
}

void TfrmItem::addColumns()
{
    DataGrid *items = masterGrid();
    const QList<std::tuple<const char *, const char *, int, const char *>> itemColumns{
        {"掌柜名称", "nick", 100, ""},          {"宝贝ID", "num_iid", 110, ""},
        {"宝贝名称", "title", 220, ""},         {"数量", "num", 50, "0"},
        {"单价", "price", 70, "0.00"},          {"是否橱窗", "has_showcase", 60, ""},
        {"上架状态", "approve_status", 70, ""}, {"类目名称", "name", 100, ""},
        {"商家外部代码", "outer_id", 100, ""}};
    for (const auto &[caption, fieldName, width, format] : itemColumns) {
        const int column =
            items->addColumn(QString::fromLatin1(fieldName), QString::fromUtf8(caption), width);
        items->setColumnReadOnly(column, true);
        // Tests the first character: an empty format such as that of nick ends at once and sets
        // nothing, while num gets "0" and price "0.00".
        if (*format)
            items->setColumnDisplayFormat(column, QString::fromLatin1(format));
    }

    DataGrid *skus = detailGrid();
    const QList<std::tuple<const char *, const char *, int, bool>> skuColumns{
        {"商品代码", "commodity_code", 90, true}, {"宝贝属性", "pvs_name", 200, false},
        {"子宝贝ID", "sku_id", 110, false},       {"库存数量", "quantity", 60, false},
        {"售价", "price", 70, false},             {"商家外部代码", "outer_id", 110, true}};
    for (const auto &[caption, fieldName, width, editable] : skuColumns) {
        const int column =
            skus->addColumn(QString::fromLatin1(fieldName), QString::fromUtf8(caption), width);
        skus->setColumnReadOnly(column, !editable);
    }
    skus->setColumnPickButton(skus->columnOfField(codeField), true);
    skus->setColumnDisplayFormat(skus->columnOfField(QStringLiteral("price")), QStringLiteral("0.00"));

    // The handler lets through only a change of the commodity code in a real row, and none made by
    // showCode(). Without the m_filling test the write-back would start the mapping again.
    connect(q_sku, &SqlDataSet::valueChanged, this, [this](int row, const QString &field) {
        if (!m_filling && row >= 0 && field.compare(codeField, Qt::CaseInsensitive) == 0)
            guard([this, row] { commodityTyped(row); });
    });
    connect(skus, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field.compare(codeField, Qt::CaseInsensitive) == 0)
            guard([this, row] { commodityPicked(row); });
    });
}

void TfrmItem::findClick()
{
    auto find = std::make_unique<TfrmItemFind>();
    find->inheritButtons(*this);
    // Cancelling leaves the current list as it is; openMaster() is reached only with confirmed
    // conditions.
    if (find->exec() != QDialog::Accepted)
        return;
    SearchConditions conditions;
    // The merchant-code editor is not used here.
    ItemSearch{}.addConditions(*find, conditions);
    openMaster(conditions.sql(), conditions.params());
}

// Does not check the row: commodityPicked() tests its range beforehand, and the valueChanged
// handler holds back negative rows.
QVariantMap TfrmItem::skuKey(int row) const
{
    return {{QStringLiteral("num_iid"), q_sku->valueAt(row, QStringLiteral("num_iid")).toString()},
            {QStringLiteral("sku_id"), q_sku->valueAt(row, QStringLiteral("sku_id")).toString()}};
}

// Writes the outcome of a mapping into the cell. setValue() takes no row, so the row is made
// current first, and post() completes the edit. The flag is cleared on the error path too; left
// set, it would silence the handling of typed codes from then on.
void TfrmItem::showCode(int row, const QString &code)
{
    m_filling = true;
    try {
        q_sku->setCurrentRow(row);
        // An empty text becomes a null value, not an empty string.
        q_sku->setValue(codeField, code.isEmpty() ? QVariant() : QVariant(code));
        q_sku->post();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
}

// The cell already holds the new text here, so the previous code has to come from storedCode().
// With A1 stored and B2 typed, the cell gives B2 and the key gives A1. The cell then shows the
// result's text, which need not be what was typed.
void TfrmItem::commodityTyped(int row)
{
    const QVariantMap key = skuKey(row);
    const SkuMapping sku = mapping();
    const QString typed = q_sku->valueAt(row, codeField).toString();
    const SkuMapping::Result result = sku.mapTyped(this, key, typed, sku.storedCode(key));
    showCode(row, result.cellText);
}

void TfrmItem::commodityPicked(int row)
{
    // A pick without a valid row, as in an empty grid, ends here silently.
    if (row < 0 || row >= q_sku->recordCount())
        return;
    const QVariantMap key = skuKey(row);
    const SkuMapping sku = mapping();
    const SkuMapping::Result result = sku.mapPicked(this, key, sku.storedCode(key));
    showCode(row, result.cellText);
}
