// The list windows of the stock and price document kinds, each a StockListWindow described once
// and registered under its class name.
#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "modules/stock/Assembly.h"
#include "modules/stock/PriceAdjustWindow.h"
#include "modules/stock/PriceAdjustment.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StockListWindow.h"
#include "modules/stock/StockTransfer.h"
#include "modules/stock/ufrmAdjust_Stock.h"
#include "modules/stock/ufrmAllot.h"
#include "modules/stock/ufrmCompose.h"

namespace {

using Column = StockListWindow::Column;

// Must stay above the registrations: they run the describing functions while this file's globals
// are being initialised, in order of definition, and those functions read it.
const QString money = QStringLiteral("0.00");

// Appended by each list, so the entry and audit columns look alike across the kinds. Each item
// gives the column, its heading and its width.
QList<Column> entryAndAudit()
{
    return {{QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
            {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
            {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
            {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
            {QStringLiteral("memo"), QStringLiteral("备注"), 160}};
}

// Runs once when the class is registered and again for each window opened, so it should only
// describe and not create anything.
StockListWindow::Description adjustmentList()
{
    StockListWindow::Description d;
    d.className = QStringLiteral("TfrmAdjust_StockList");
    // Points to the static object kind() returns, so the pointer outlives this description.
    d.kind = &StockAdjustment::kind();
    d.masterQueryName = QStringLiteral("q_adjust_stock_master");
    d.baseSelect = StockAdjustment::listSelect();
    // The list type is spelled out because a bare braced list cannot be an operand of +.
    d.columns = QList<Column>{{QStringLiteral("adjust_stock_id"), QStringLiteral("调整单号"), 90},
                              {QStringLiteral("storage_name"), QStringLiteral("调整仓库"), 80},
                              {QStringLiteral("stock_money"), QStringLiteral("调拨金额"), 90, money},
                              {QStringLiteral("state_name"), QStringLiteral("状态"), 60}} +
                entryAndAudit();
    // Filled by position, in the order of StockFindDialog::Description: false picks single
    // commodities, the storages follow, and the last braces leave the extra code fields empty.
    // moreTexts and barLabel keep their defaults.
    d.find = {QStringLiteral("TfrmAdjust_StockFind"), QStringLiteral("库存调整单查询"), QStringLiteral("调整单号："),
              QStringLiteral("商品编码："), false, {{QStringLiteral("cxLookupComboBox2"), QStringLiteral("调整仓库：")}}, {}};
    // The name repeats the chooser defined in find; the two must match for the chosen storage to
    // reach storage_id.
    d.storageColumns = {{QStringLiteral("cxLookupComboBox2"), QStringLiteral("storage_id")}};
    // A function rather than a window, so no document window is built until it is called.
    d.document = [] { return new TfrmAdjust_Stock; };
    d.detail = [](SqlDataSet &detail) { StockAdjustment::prepareDetail(detail); };
    return d;
}

StockListWindow::Description transferList()
{
    StockListWindow::Description d;
    d.className = QStringLiteral("TfrmAllotList");
    d.kind = &StockTransfer::kind();
    d.masterQueryName = QStringLiteral("q_allot_master");
    d.baseSelect = StockTransfer::listSelect();
    d.columns = QList<Column>{{QStringLiteral("allot_id"), QStringLiteral("调拨单号"), 90},
                              {QStringLiteral("storage_name_out"), QStringLiteral("调出仓库"), 80},
                              {QStringLiteral("storage_name_in"), QStringLiteral("调入仓库"), 80},
                              {QStringLiteral("allot_money"), QStringLiteral("调拨金额"), 90, money},
                              {QStringLiteral("state_name"), QStringLiteral("状态"), 60}} +
                entryAndAudit();
    // With two storages, the dialog sets up q_storage for the first chooser and reuses it for the
    // second.
    d.find = {QStringLiteral("TfrmAllotFind"), QStringLiteral("仓库调拨单查询"), QStringLiteral("调拨单号："),
              QStringLiteral("商品编码："), false,
              {{QStringLiteral("cxLookupComboBox2"), QStringLiteral("调出仓库：")},
               {QStringLiteral("cxLookupComboBox3"), QStringLiteral("调入仓库：")}},
              {}};
    // A transfer keeps its two storages in separate columns, so each chooser maps to its own.
    d.storageColumns = {{QStringLiteral("cxLookupComboBox2"), QStringLiteral("output_storage")},
                        {QStringLiteral("cxLookupComboBox3"), QStringLiteral("input_storage")}};
    d.document = [] { return new TfrmAllot; };
    d.detail = [](SqlDataSet &detail) { StockTransfer::prepareDetail(detail); };
    return d;
}

StockListWindow::Description assemblyList()
{
    StockListWindow::Description d;
    d.className = QStringLiteral("TfrmComposeList");
    d.kind = &Assembly::kind();
    d.masterQueryName = QStringLiteral("q_compose_master");
    d.baseSelect = Assembly::listSelect();
    // style and color go after the shared block, so the list is joined from three parts.
    d.columns = QList<Column>{{QStringLiteral("compose_id"), QStringLiteral("组拆单号"), 90},
                              {QStringLiteral("commodity_code"), QStringLiteral("商品编码"), 90},
                              {QStringLiteral("bar"), QStringLiteral("商品条码"), 100},
                              {QStringLiteral("compose_num"), QStringLiteral("组拆数量"), 70, QStringLiteral("0.##")},
                              {QStringLiteral("compose_cost"), QStringLiteral("成本价"), 70, money},
                              {QStringLiteral("compose_price"), QStringLiteral("产品单价"), 70, money},
                              {QStringLiteral("goods_name"), QStringLiteral("产品名称"), 140},
                              {QStringLiteral("state_name"), QStringLiteral("状态"), 60}} +
                entryAndAudit() +
                QList<Column>{{QStringLiteral("style"), QStringLiteral("产品款式"), 60},
                              {QStringLiteral("color"), QStringLiteral("产品颜色"), 60}};
    // Product code, bar code and brand look at the document's product; the sub-material's code and
    // bar code at its rows.
    d.find = {QStringLiteral("TfrmComposeFind"), QStringLiteral("产品组装/拆解查询"), QStringLiteral("组拆单号："),
              QStringLiteral("产品代码："), false, {}, {{QStringLiteral("cxButtonEdit2"), QStringLiteral("子料代码：")}}};
    // Set after find is assigned as a whole, since that assignment would put the default label
    // back. The same holds for moreTexts.
    d.find.barLabel = QStringLiteral("产品条码：");
    d.find.moreTexts = {{QStringLiteral("cxTextEdit3"), QStringLiteral("子料条码：")}};
    // The code field is matched against the document's own commodity_code through equalsColumns
    // below, not against its rows.
    d.articleInRows = false;
    d.equalsColumns = {{QStringLiteral("cxButtonEdit1"), QStringLiteral("commodity_code")}};
    // %1 takes the value searched for. The first two conditions name zu_commodity and zu_goods
    // directly, so the list's select must include those tables. The last two use a subquery, so a
    // document with several matching rows still appears once; inside the last one, zu_commodity
    // means the sub-material, not the product.
    d.terms = {{QStringLiteral("cxTextEdit2"), QStringLiteral("zu_commodity.bar=%1")},
               {QStringLiteral("cxLookupComboBox1"), QStringLiteral("zu_goods.brand_id=%1")},
               {QStringLiteral("cxButtonEdit2"),
                QStringLiteral("zu_compose_master.compose_id in (select distinct compose_id from zu_compose_detail "
                               "where sub_commodity_code=%1)")},
               {QStringLiteral("cxTextEdit3"),
                QStringLiteral("zu_compose_master.compose_id in (select distinct zu_compose_detail.compose_id "
                               "from zu_compose_detail inner join zu_commodity on "
                               "zu_commodity.commodity_code=zu_compose_detail.sub_commodity_code "
                               "where zu_commodity.bar=%1)")}};
    d.document = [] { return new TfrmCompose; };
    d.detail = [](SqlDataSet &detail) { Assembly::prepareDetail(detail, nullptr); };
    return d;
}

// Serves the four price kinds registered below, with the differences taken from the
// PriceAdjustment description. d and its lambdas refer to that description and its kind without
// copying them, so it must last as long as the windows do.
StockListWindow::Description priceList(PriceAdjustment::Which which)
{
    const PriceAdjustment::Description &p = PriceAdjustment::description(which);
    StockListWindow::Description d;
    d.className = p.className + QStringLiteral("List");
    d.kind = &p.kind;
    d.masterQueryName = QStringLiteral("q_allot_master");
    d.baseSelect = PriceAdjustment::listSelect(p);
    // The key column comes from the kind, so one column list fits each table.
    d.columns = QList<Column>{{p.kind.keyColumn, QStringLiteral("调整单号"), 90},
                              {QStringLiteral("state_name"), QStringLiteral("状态"), 60}} +
                entryAndAudit();
    // pickGoods is the opposite of commodityLevel: a kind that does not work on single commodities
    // gets a button that picks main goods.
    d.find = {p.className + QStringLiteral("Find"), p.caption + QStringLiteral("查询"), QStringLiteral("调价单号："),
              QStringLiteral("商品编码："), !p.commodityLevel, {}, {}};
    d.document = [&p] { return new PriceAdjustWindow(p); };
    d.detail = [&p](SqlDataSet &detail) { PriceAdjustment::prepareDetail(detail, p); };
    return d;
}

// Builds the description twice over: once here for the class name, and again each time a window is
// created, so each window starts from a fresh one.
WindowClassRegistration registrationOf(const std::function<StockListWindow::Description()> &describe,
                                       const QString &caption)
{
    const QString className = describe().className;
    // The lambda holds copies of describe and caption, because the arguments passed in are
    // temporaries that are gone by the time a window is opened.
    return WindowClassRegistration(
        className,
        [describe, caption] {
            StockListWindow::Description description = describe();
            // The describing functions leave the caption empty; setting it here gives the window
            // and the registration the same text.
            description.caption = caption;
            return new StockListWindow(description);
        },
        caption);
}

// These constructors run during static initialisation. StockAdjustment::kind() creates its object
// on the first call, so adjustmentList does not depend on the order in which source files are
// initialised.
const WindowClassRegistration adjustments = registrationOf(adjustmentList, QStringLiteral("库存调整单报表"));
const WindowClassRegistration transfers = registrationOf(transferList, QStringLiteral("仓库调拨单报表"));
const WindowClassRegistration assemblies = registrationOf(assemblyList, QStringLiteral("产品组装/拆解单报表"));
// The lambda fixes the Which value, because registrationOf expects a function without arguments.
const WindowClassRegistration commodityCosts =
    registrationOf([] { return priceList(PriceAdjustment::Which::CommodityCost); }, QStringLiteral("进价调整单报表"));
const WindowClassRegistration commoditySales =
    registrationOf([] { return priceList(PriceAdjustment::Which::CommoditySales); }, QStringLiteral("售价调整单报表"));
// The class name comes from the description chosen by Which, so className has to differ between
// the price kinds for their lists to be registered apart.
const WindowClassRegistration goodsSales = registrationOf(
    [] { return priceList(PriceAdjustment::Which::GoodsSales); }, QStringLiteral("主商品售价调整单报表"));
const WindowClassRegistration goodsCosts = registrationOf(
    [] { return priceList(PriceAdjustment::Which::GoodsCost); }, QStringLiteral("主商品进价调整单报表"));

} // namespace
