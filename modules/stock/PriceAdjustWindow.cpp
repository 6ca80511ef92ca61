/*
 * Runs one window class as four price adjustment documents, told apart only by the
 * PriceAdjustment::Description handed to the constructor. Four registrations tie a class name to a
 * factory at load; a new window then prepares both datasets and builds its header and grid from
 * the described columns and captions. An article enters a row by typed code or by picker, with a
 * new price of 0, and the price typed afterwards is held against the limit column. The window
 * keeps a reference to its description, so that object must outlive it.
 */
#include "modules/stock/PriceAdjustWindow.h"

#include "common/MessageBox.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmGoodsSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/GridColumns.h"
#include "framework/document/DocumentHeader.h"

#include <memory>

namespace {

WindowClassRegistration registrationOf(PriceAdjustment::Which which)
{
    // d refers to an element of the static table behind description(), so the reference captured
    // by the factory stays valid after this function has returned.
    const PriceAdjustment::Description &d = PriceAdjustment::description(which);
    return WindowClassRegistration(
        d.className, [&d] { return new PriceAdjustWindow(d); }, d.caption);
}

// Initialising these builds the description table while the package loads; a window is created
// only when a factory is called.
const WindowClassRegistration commodityCost = registrationOf(PriceAdjustment::Which::CommodityCost);
const WindowClassRegistration commoditySales = registrationOf(PriceAdjustment::Which::CommoditySales);
const WindowClassRegistration goodsSales = registrationOf(PriceAdjustment::Which::GoodsSales);
const WindowClassRegistration goodsCost = registrationOf(PriceAdjustment::Which::GoodsCost);

} // namespace

PriceAdjustWindow::PriceAdjustWindow(const PriceAdjustment::Description &description, QWidget *parent)
    : DocumentWindow(description.kind, parent)
    , m_description(description)
{
    // Swaps the leading "Tfrm" for "frm": TfrmAdjust_cPrice becomes frmAdjust_cPrice. A described
    // class name therefore has to begin with those four characters.
    setObjectName(QStringLiteral("frm") + description.className.mid(4));
    setWindowTitle(description.caption);
    PriceAdjustment::prepareMaster(*q_master, description);
    PriceAdjustment::prepareDetail(*q_detail, description);
    buildToolbar();
    buildHeader();
    buildGrid();
}

void PriceAdjustWindow::buildHeader()
{
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    m_header->editor(0, 0, QStringLiteral("调整单号："), QStringLiteral("cxDBTextEdit1"), kind().keyColumn, true);
    m_header->editor(1, 0, QStringLiteral("备注："), QStringLiteral("cxDBTextEdit2"), QStringLiteral("memo"), false,
                     nullptr, 3);
    m_header->entry(2, 0);
    m_header->audit(2, 2);
    m_header->state(0, 4);
}

void PriceAdjustWindow::buildGrid()
{
    const PriceAdjustment::Description &d = m_description;
    QList<GridColumns::Column> columns{{"seq", "序号", 40, ""}, {d.codeColumn, d.codeCaption, 90, ""}};
    // Bar code, style and colour exist only in the detail statement of the commodity kinds, so the
    // goods kinds must not get these columns.
    if (d.commodityLevel)
        columns.append({"bar", "商品条码", 100, ""});
    columns += QList<GridColumns::Column>{{"goods_name", "商品名称", 150, ""},
                                          {d.newColumn, d.newCaption, 70, ",0.00"},
                                          {d.oldColumn, d.oldCaption, 70, ",0.00"},
                                          {d.limitColumn, d.limitCaption, 70, ",0.00"}};
    if (d.commodityLevel)
        columns += QList<GridColumns::Column>{{"style", "款式", 60, ""}, {"color", "颜色", 60, ""}};
    columns += QList<GridColumns::Column>{
        {"units", "单位", 40, ""}, {"brand_name", "品牌名称", 80, ""}, {"num_iid", "淘宝代码", 100, ""}};
    GridColumns::add(grid(), columns, {d.codeColumn, d.newColumn});
    codeColumn(d.codeColumn, [this](int row) { codeButtonClick(row); }, [this] { codeEditValueChanged(); });
    watchTypedField(d.newColumn, [this] { cxGrid1DBTableView1newsales_pricePropertiesEditValueChanged(); });
    // Together with focusField in codeEditValueChanged() this closes the typing circle: code, new
    // price, then the code column again.
    enterMovesOn(d.newColumn, d.codeColumn);
}

void PriceAdjustWindow::newDetailRow()
{
    DocumentWindow::newDetailRow();
    // The number comes from the record count as it stands after the base method, so the base call
    // has to stay first.
    q_detail->setValue(QStringLiteral("seq"), q_detail->recordCount());
}

void PriceAdjustWindow::documentOpened()
{
    m_header->refresh();
}

void PriceAdjustWindow::codeEditValueChanged()
{
    const PriceAdjustment::Description &d = m_description;
    TypedCode entry;
    entry.codeField = d.codeColumn;
    entry.focusField = d.newColumn;
    // The new price starts at 0, which the save refuses, so an article cannot be stored until a
    // price has been entered for it.
    entry.defaults = {{d.newColumn, 0}};
    entry.duplicateMessage = d.commodityLevel ? QStringLiteral("此商品已存在,不能重复！")
                                              : QStringLiteral("此主商品已存在,不能重复！");
    entry.notFoundMessage = d.commodityLevel ? QStringLiteral("此商品不存在！") : QStringLiteral("此主商品不存在！");
    // d stands for m_description here, not for a local object, so the lookup may run as long as
    // the window lives.
    entry.lookup = [this, &d](const QVariant &code, bool *found) {
        return firstRow(PriceAdjustment::lookup(d), {{QStringLiteral("code"), code}}, found);
    };
    enterTypedCode(entry);
}

void PriceAdjustWindow::codeButtonClick(int row)
{
    const PriceAdjustment::Description &d = m_description;
    std::unique_ptr<PickDialog> picker;
    if (d.commodityLevel) {
        auto *commodities = new TfrmCommoditySelected;
        // Replaces the picker's statement so that only commodities enabled themselves and
        // belonging to enabled goods are offered. Group and brand are joined outer, which keeps
        // commodities without either in the choice.
        commodities->mainQuery()->setSql(QStringLiteral(
            "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
            "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.commodity_code,"
            "zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
            "zu_commodity.last_cost_price,zu_commodity.stock,zu_commodity.stock_money,zu_commodity.num_iid,"
            "zu_commodity.sku_id from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
            "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
            "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
            "where zu_goods.state=0 and zu_commodity.state=0"));
        picker.reset(commodities);
    } else {
        picker = std::make_unique<TfrmGoodsSelected>();
        picker->inheritButtons(*this);
    }
    if (picker->exec() != QDialog::Accepted)
        return;
    // Picked articles are not tested for duplicates.
    takePickedRows(row, picker->chosenRows(), d.codeColumn, {{d.newColumn, 0}}, false);
}

// Serves all four kinds despite its name, since buildGrid() attaches it to the described new
// column. With a sales price of 80, a new cost of 95 brings the limit message and is replaced by
// 80.
void PriceAdjustWindow::cxGrid1DBTableView1newsales_pricePropertiesEditValueChanged()
{
    const PriceAdjustment::Description &d = m_description;
    if (q_detail->isEmpty())
        return;
    // Posted before the comparison, so that the check reads the row with the price just entered.
    q_detail->post();
    const QVariant correction =
        PriceAdjustment::limitCorrection(d, q_detail->value(d.newColumn), q_detail->value(d.limitColumn));
    if (correction.isNull())
        return;
    MessageBox::error(this, d.limitMessage);
    fillDetailRow({{d.newColumn, correction}});
}
