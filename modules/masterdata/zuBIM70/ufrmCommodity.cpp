/*
 * Shows the commodities and, in a tab below, the platform SKUs mapped to the focused one. Much of
 * the behaviour is handed to the base window and to LinkedRowsTab as two descriptions holding
 * statements, columns, editors, rules and callbacks. The methods here link the two grids,
 * reloading the tab when another commodity gets the focus, and send printing and column setup to
 * the grid used last. Saving the tab rewrites the mapping kept in tb_sku.commodity_code, which is
 * also what the tab reads.
 */
#include "modules/masterdata/zuBIM70/ufrmCommodity.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "db/MasterCodes.h"
#include "db/SqlStatement.h"
#include "dialogs/SkuMapping.h"
#include "dialogs/ufrmCommodityFind.h"
#include "dialogs/ufrmSkuSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/uUtil.h"
#include "framework/master/LinkedRowsTab.h"
#include "modules/masterdata/zuBIM70/ufrmCommodityEdit.h"

#include <QApplication>
#include <QTabWidget>

#include <memory>

namespace {
// Initialising this object registers the factory under the class name, so a caller needs the name
// and not the type. Nothing else refers to the variable, but without it the window would be
// missing from the registry.
const WindowClassRegistration registration(QStringLiteral("TfrmCommodity"), [] { return new TfrmCommodity; },
                                           QStringLiteral("商品资料"));

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

const QString mappingQuestion = QStringLiteral("真的修改商品对应关系吗？");

// The SKUs with their item's shop and title and their property names. A SKU whose property names
// were not downloaded still shows.
const QString skuColumns = QStringLiteral(
    "select tb_item.nick,tb_item.title,tb_sku.*,tb_properties.pvs_name from tb_sku "
    "inner join tb_item on tb_item.num_iid=tb_sku.num_iid "
    "left join tb_properties on tb_properties.pvs_id=tb_sku.properties ");

// Prices show as money in both grids of the window.
const QString moneyFormat = QStringLiteral("0.00");
} // namespace

TfrmCommodity::TfrmCommodity(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("cxPageControl1"));
    // The tab has to exist before the connections below, whose handlers use m_skus and its grid.
    m_skus = new LinkedRowsTab(skuDescription(), this, m_tabs);
    m_tabs->addTab(m_skus, skuDescription().tabCaption);
    setLowerPane(m_tabs);
    // Moves within the list and a reload of it can both change the focused commodity, so both
    // signals lead to commodityMoved, which ignores those that change nothing.
    connect(m_list, &SqlDataSet::currentChanged, this, [this] { guard([this] { commodityMoved(); }); });
    connect(m_list, &SqlDataSet::reset, this, [this] { guard([this] { commodityMoved(); }); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The focus can sit on a child of a grid, such as a cell editor, so descendants count as
        // the grid. When now is null the application has lost the focus, and the last grid stays
        // remembered.
        for (DataGrid *grid : {this->grid(), m_skus->grid()}) {
            if (now && (now == grid || grid->isAncestorOf(now)))
                m_lastGrid = grid;
        }
    });
}

// Describes the list and the edit dialog as data for the base window. The fields named in the
// columns and editors are read from listSql, so a new one needs its place in that statement too.
MasterDescription TfrmCommodity::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmCommodity");
    d.layoutKey = QStringLiteral("frmCommodityup");
    d.caption = QStringLiteral("商品资料");
    d.table = QStringLiteral("zu_commodity");
    d.keyField = QStringLiteral("commodity_code");
    // The commodity's own state and platform code, with its goods item's descriptive columns.
    d.listSql = QStringLiteral(
        "select zu_commodity.*,zu_goods.goods_name,zu_goods.norms,zu_goods.units,zu_goods.input_tax,"
        "zu_goods.output_tax,zu_goods.memo,zu_goods.group_id,zu_goods.brand_id,zu_goods_group.group_name,"
        "zu_brand.brand_name from zu_commodity "
        "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=1");
    const QString &money = moneyFormat;
    // Quantities drop needless decimals, 5 showing as 5 and 2.5 as 2.5, whereas money keeps two
    // and shows 5.00.
    const QString number = QStringLiteral("0.##");
    d.columns = {{QStringLiteral("商品代码"), field("commodity_code"), 80},
                 {QStringLiteral("商品条码"), field("bar"), 100},
                 {QStringLiteral("商品类别"), field("group_name"), 80},
                 {QStringLiteral("商品名称"), field("goods_name"), 160},
                 {QStringLiteral("品牌"), field("brand_name"), 80},
                 {QStringLiteral("款式"), field("style"), 60},
                 {QStringLiteral("颜色"), field("color"), 60},
                 {QStringLiteral("售价"), field("sales_price"), 70, money},
                 {QStringLiteral("进价"), field("cost_price"), 70, money},
                 {QStringLiteral("包装规格"), field("norms"), 70},
                 {QStringLiteral("单位"), field("units"), 50},
                 {QStringLiteral("进项税率"), field("input_tax"), 60, money},
                 {QStringLiteral("销项税率"), field("output_tax"), 60, money},
                 {QStringLiteral("上次进价"), field("last_cost_price"), 70, money},
                 {QStringLiteral("当前库存"), field("stock"), 60, number},
                 {QStringLiteral("库存金额"), field("stock_money"), 80, money},
                 {QStringLiteral("最大库存"), field("max_stock"), 60, number},
                 {QStringLiteral("最小库存"), field("min_stock"), 60, number},
                 {QStringLiteral("淘宝代码"), field("num_iid"), 110},
                 {QStringLiteral("预售数量"), field("presell"), 60, number},
                 {QStringLiteral("淘宝子码"), field("sku_id"), 110},
                 {QStringLiteral("备注"), field("memo"), 150}};
    d.countNoun = QStringLiteral("商品资料");
    d.searchHint = QStringLiteral("例如：输入商品代码、名称、品牌等");
    d.treeSql =
        QStringLiteral("select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id");
    d.toolbar = {field("m_LBNew"),     field("m_LBEdit"),  field("m_LBDel"),   field("m_LBFind"),
                 field("m_LBRefresh"), field("m_LBExcel"), field("m_LBPrint"), field("m_LBPreview"),
                 field("m_LBTCol"),    field("m_LBClose")};
    d.createFind = [] { return new TfrmCommodityFind; };
    // The editor names are the link between the find dialog and these conditions, and their
    // numbers do not follow the order here: cxTextEdit5 and cxTextEdit6 hold style and colour,
    // cxTextEdit4 the item id and cxTextEdit3 the SKU id.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
        c.addEquals(QStringLiteral("zu_goods.group_id"), value("cxLookupComboBox1"));
        c.addEquals(QStringLiteral("zu_goods.brand_id"), value("cxLookupComboBox2"));
        c.addEquals(QStringLiteral("zu_commodity.commodity_code"), value("cxTextEdit1"));
        // Name, style and colour may match in part; group, brand, codes and barcode have to match
        // in full.
        c.addContains(QStringLiteral("zu_goods.goods_name"), value("cxTextEdit2").toString());
        c.addContains(QStringLiteral("zu_commodity.style"), value("cxTextEdit5").toString());
        c.addContains(QStringLiteral("zu_commodity.color"), value("cxTextEdit6").toString());
        c.addEquals(QStringLiteral("zu_goods.num_iid"), value("cxTextEdit4"));
        c.addEquals(QStringLiteral("zu_commodity.sku_id"), value("cxTextEdit3"));
        c.addEquals(QStringLiteral("zu_commodity.bar"), value("cxTextEdit7"));
        c.addStates(QStringLiteral("zu_commodity.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };

    d.dialogName = QStringLiteral("frmCommodityEdit");
    d.dialogCaption = QStringLiteral("商品信息");
    d.dialogTab = QStringLiteral("商品信息");
    d.dialogSize = QSize(600, 720);
    using Kind = MasterEditor::Kind;
    // Goods code, purchase price and sales price can be entered for a new commodity only. This
    // goes with updateColumns below, which leaves the three out, so a change to them would not be
    // stored.
    MasterEditor goods{Kind::Text, field("cxDBTextEdit1"), QStringLiteral("主商品代码*："), field("goods_code")};
    goods.insertOnly = true;
    MasterEditor cost{Kind::Number, field("cxDBTextEdit11"), QStringLiteral("默认进价*："), field("cost_price")};
    cost.insertOnly = true;
    MasterEditor price{Kind::Number, field("cxDBTextEdit12"), QStringLiteral("售价*："), field("sales_price")};
    price.insertOnly = true;
    // The ReadOnly editors show two kinds of value: texts and tax rates of the goods item, which
    // are not stored with the commodity, and the commodity's own code, stock figures and platform
    // codes, which the user does not type.
    d.editors = {goods,
                 {Kind::ReadOnly, field("cxDBTextEdit2"), QStringLiteral("主商品名称："), field("goods_name")},
                 {Kind::ReadOnly, field("cxDBTextEdit3"), QStringLiteral("包装规格："), field("norms")},
                 {Kind::ReadOnly, field("cxDBTextEdit4"), QStringLiteral("商品类别："), field("group_name")},
                 {Kind::ReadOnly, field("cxDBTextEdit5"), QStringLiteral("商品品牌："), field("brand_name")},
                 {Kind::ReadOnly, field("cxDBTextEdit6"), QStringLiteral("单位："), field("units")},
                 {Kind::ReadOnly, field("cxDBTextEdit7"), QStringLiteral("进项税率："), field("input_tax")},
                 {Kind::ReadOnly, field("cxDBTextEdit8"), QStringLiteral("销项税率："), field("output_tax")},
                 {Kind::ReadOnly, field("cxDBTextEdit20"), QStringLiteral("淘宝代码："), field("num_iid")},
                 {Kind::ReadOnly, field("cxDBTextEdit13"), QStringLiteral("商品代码："), field("commodity_code")},
                 {Kind::Text, field("cxDBTextEdit9"), QStringLiteral("款式*："), field("style")},
                 {Kind::Text, field("cxDBTextEdit10"), QStringLiteral("颜色*："), field("color")},
                 cost,
                 price,
                 {Kind::Number, field("cxDBTextEdit14"), QStringLiteral("最大库存："), field("max_stock")},
                 {Kind::Number, field("cxDBTextEdit15"), QStringLiteral("最小库存："), field("min_stock")},
                 {Kind::Text, field("cxDBTextEdit16"), QStringLiteral("商品条码："), field("bar")},
                 {Kind::ReadOnly, field("cxDBTextEdit17"), QStringLiteral("上次进价："), field("last_cost_price")},
                 {Kind::ReadOnly, field("cxDBTextEdit18"), QStringLiteral("当前库存："), field("stock")},
                 {Kind::ReadOnly, field("cxDBTextEdit19"), QStringLiteral("库存金额："), field("stock_money")},
                 {Kind::ReadOnly, field("cxDBTextEdit21"), QStringLiteral("预售数量："), field("presell")},
                 {Kind::ReadOnly, field("cxDBTextEdit22"), QStringLiteral("淘宝子码："), field("sku_id")},
                 {Kind::ReadOnly, field("cxDBTextEdit23"), QStringLiteral("备注："), field("memo")},
                 {Kind::Check, field("cxDBCheckBox1"), QStringLiteral("禁用"), field("state")}};
    // The fields checked are the ones whose labels carry an asterisk, so a field added or dropped
    // here needs its label changed as well.
    d.checks = {{field("goods_code"), QStringLiteral("【主商品代码】不能为空")},
                {field("style"), QStringLiteral("【款式】不能为空")},
                {field("color"), QStringLiteral("【颜色】不能为空")},
                {field("cost_price"), QStringLiteral("【进价】不能为空")},
                {field("sales_price"), QStringLiteral("【售价】不能为空")}};
    // A commodity of a goods item that is missing or disabled would not be listed (nor could it be
    // sold): it is refused inside the save's transaction.
    d.rowCodeRule = [](const QSqlDatabase &db, const SqlDataSet &row) {
        // The trimmed goods code is used for the check, for the message and for deriving the new
        // commodity code, so blanks around the typed code make no difference to them.
        const QString goodsCode = row.value(QStringLiteral("goods_code")).toString().trimmed();
        if (!Sql::exists(db, QStringLiteral("select 1 from zu_goods where goods_code=:code and state=0"),
                         {{QStringLiteral("code"), goodsCode}}))
            throw AppError(QStringLiteral("【主商品代码】%1 不存在或已禁用").arg(goodsCode));
        // Reached only with an enabled goods item. Using the connection passed in keeps the choice
        // of the next code inside the save that stores it.
        return QVariant(MasterCodes::nextCommodityCode(db, goodsCode));
    };
    // A new commodity starts enabled, state 0, with nothing in stock. The user cannot type stock,
    // its value, the last purchase price or the presale, so these defaults supply what
    // insertColumns stores for them.
    d.newRowDefaults = {{field("state"), 0},        {field("stock"), 0},     {field("stock_money"), 0},
                        {field("last_cost_price"), 0}, {field("presell"), 0}, {field("max_stock"), 0},
                        {field("min_stock"), 0}};
    // The goods code is carried into the next new row, so several styles and colours of one goods
    // item can be entered one after another.
    d.keepOnContinue = {field("goods_code")};
    // An insert stores prices and opening stock figures as well; these are the columns a later
    // change leaves alone.
    d.insertColumns = {field("commodity_code"), field("goods_code"),  field("style"),
                       field("color"),          field("cost_price"),  field("sales_price"),
                       field("last_cost_price"), field("stock"),      field("stock_money"),
                       field("max_stock"),      field("min_stock"),   field("presell"),
                       field("sku_id"),         field("num_iid"),     field("bar"),
                       field("state")};
    // Stock, its value, the prices and the presale belong to the documents: a change writes only
    // what the dialog edits, so stock that moved meanwhile stays.
    d.updateColumns = {field("style"), field("color"), field("max_stock"), field("min_stock"),
                       field("bar"),   field("state"), field("num_iid")};
    // The key is looked for in both columns, so a commodity cannot be deleted while it is a
    // component of a bundle or a bundle itself.
    d.inUseSql = QStringLiteral(
        "select 1 from zu_group_commodity where sub_commodity_code=:key or commodity_code=:key");
    d.inUseMessage = QStringLiteral("此商品下有对应的【组合商品信息】，不能删除！");
    // The SKUs mapped to the commodity are kept but lose their mapping, so none goes on pointing
    // to a code that is gone.
    d.deleteFirstSql = {QStringLiteral("update tb_sku set commodity_code=null where commodity_code=:key")};
    d.deleteQuestion = QStringLiteral("真的要删除【商品记录】吗!");
    return d;
}

// Called again wherever the caption or the layout key is needed, as in the constructor,
// columnsClick and showEvent, so it has to stay free of side effects.
LinkedRowsDescription TfrmCommodity::skuDescription()
{
    LinkedRowsDescription d;
    d.tabCaption = QStringLiteral("宝贝信息");
    d.gridName = QStringLiteral("cxGrid2");
    d.layoutKey = QStringLiteral("frmCommoditydown");
    // :owner stands for the code of the focused commodity, which commodityMoved passes to the tab.
    d.listSql = skuColumns
                + QStringLiteral("where tb_sku.commodity_code=:owner order by tb_sku.num_iid,tb_sku.sku_id");
    d.ownerField = QStringLiteral("commodity_code");
    d.codeField = QStringLiteral("sku_id");
    // The lookup does not ask whether the SKU is mapped already. One that belongs to another
    // commodity can therefore be added here, and saving the tab writes this commodity's code for
    // it.
    d.lookupSql = skuColumns + QStringLiteral("where tb_sku.sku_id=:code order by tb_sku.num_iid");
    d.notFoundText = QStringLiteral("　此宝贝不存在！");
    d.columns = {{QStringLiteral("SKU代码"), QStringLiteral("sku_id"), 110},
                 {QStringLiteral("掌柜名称"), QStringLiteral("nick"), 100},
                 {QStringLiteral("宝贝名称"), QStringLiteral("title"), 200},
                 {QStringLiteral("属性名称"), QStringLiteral("pvs_name"), 150},
                 {QStringLiteral("宝贝ID"), QStringLiteral("num_iid"), 110},
                 {QStringLiteral("库存数量"), QStringLiteral("quantity"), 60},
                 {QStringLiteral("售价"), QStringLiteral("price"), 70, moneyFormat},
                 {QStringLiteral("商家外部代码"), QStringLiteral("outer_id"), 100}};
    using Action = LinkedRowsButton::Action;
    d.buttons = {{QStringLiteral("m_LBAddSku"), QStringLiteral("添加宝贝"), Action::New},
                 {QStringLiteral("m_LBDelSku"), QStringLiteral("删除"), Action::Delete},
                 {QStringLiteral("m_LBSaveSku"), QStringLiteral("保存"), Action::Save},
                 {QStringLiteral("m_LBCancelSku"), QStringLiteral("取消"), Action::Cancel},
                 {QStringLiteral("m_LBRefreshSku"), QStringLiteral("刷新"), Action::Refresh},
                 {QStringLiteral("m_LBExcelSku"), QStringLiteral("导出Excel"), Action::Excel},
                 {QStringLiteral("m_LBPrintSku"), QStringLiteral("打印"), Action::Print},
                 {QStringLiteral("m_LBPreviewSku"), QStringLiteral("预览"), Action::Preview},
                 {QStringLiteral("m_LBTColSku"), QStringLiteral("表格列自定义"), Action::Columns}};
    d.pick = [](TfrmBase &opener, const QVariant &) {
        // The dialog is held by a unique_ptr, so it is destroyed whether the user accepts or
        // cancels; the chosen rows are returned by value.
        auto dialog = std::make_unique<TfrmSkuSelected>();
        dialog->inheritButtons(opener);
        const QString all = QStringLiteral(
            "select 0 as selected,tb_item.nick,tb_item.seller_cids,tb_item.title,tb_sku.*,"
            "tb_properties.pvs_name "
            "from tb_item inner join tb_sku on tb_sku.num_iid=tb_item.num_iid "
            "left join tb_properties on tb_properties.pvs_id=tb_sku.properties where ");
        // Both queries share their columns and differ in the condition: 1=1 offers all SKUs, while
        // 1=2 returns no row and so starts the selection empty but with the same fields. The
        // constant 0 as selected makes every offered row start unselected.
        dialog->mainQuery()->setSql(all + QStringLiteral("1=1"));
        dialog->selectedQuery()->setSql(all + QStringLiteral("1=2"));
        // Cancelling gives the same result as choosing nothing, an empty list.
        if (dialog->exec() != QDialog::Accepted)
            return QList<QVariantMap>();
        return dialog->chosenRows();
    };
    // The commodity's mapping written anew: every SKU loses its mapping to the commodity, then each
    // SKU of the grid gets it, all in one transaction (a failure leaves every mapping as it was).
    d.save = [](TfrmBase &opener, const QVariant &owner, const QList<QVariantMap> &rows) {
        const QString code = owner.toString().trimmed();
        // Without a code there is no commodity to map to, and the SKUs in the grid would be
        // written with an empty one. false tells the tab that nothing was saved.
        if (code.isEmpty())
            return false;
        // The question comes before the transaction is opened, so no locks are held while the
        // dialog waits for an answer.
        if (!MessageBox::question(&opener, mappingQuestion))
            return false;
        const QSqlDatabase db = Session::database();
        // The mapping gets the same connection as the transaction; writes through another one
        // would not be covered by it.
        const SkuMapping mapping(SkuMappingTarget::platformSku(), db);
        DbTransaction transaction(db);
        // Clearing first is what releases SKUs taken out of the grid. With S1 and S2 stored and S2
        // and S3 in the grid, S1 ends up unmapped while S2 and S3 carry the code. An empty grid
        // releases all of them.
        Sql::exec(db, QStringLiteral("update tb_sku set commodity_code=null where commodity_code=:code"),
                  {{QStringLiteral("code"), code}});
        for (const QVariantMap &row : rows)
            mapping.write(row, code);
        transaction.commit();
        return true;
    };
    return d;
}

MasterEditDialog *TfrmCommodity::createDialog()
{
    return new TfrmCommodityEdit;
}

// Loads the tab for the focused commodity and skips the query if that one is shown already.
// m_loaded keeps the key of the last load, and m_skusLoaded makes the first call load whatever the
// key is. Going from A to B loads B; a further signal for B returns at once.
void TfrmCommodity::commodityMoved()
{
    const bool onRow = m_list->isOpen() && m_list->currentRow() >= 0;
    // Before any commodity is focused the tab lists the SKUs mapped to the empty code: none.
    const QVariant key = onRow ? m_list->value(QStringLiteral("commodity_code")) : QVariant(QString());
    if (m_skusLoaded && key == m_loaded)
        return;
    // The list's own new row has no code yet: its tab stays as it is until the row is saved.
    if (onRow && m_list->state() == SqlDataSet::State::Insert)
        return;
    // Both are recorded before the tab is opened, so another signal for the same row arriving
    // during the load ends at the test above.
    m_loaded = key;
    m_skusLoaded = true;
    // A null key is opened as an empty text, the same as having no row.
    m_skus->open(key.isNull() ? QVariant(QString()) : key);
}

DataGrid *TfrmCommodity::lastGrid() const
{
    // Null until one of the two grids has had the focus, so callers have to test it.
    return m_lastGrid;
}

void TfrmCommodity::printClick(bool preview)
{
    DataGrid *grid = lastGrid();
    // With no grid used yet it is open which one is meant, so nothing is printed.
    if (!grid)
        return;
    if (preview)
        myGridPreview(grid);
    else
        myGridPrint(grid);
}

void TfrmCommodity::columnsClick()
{
    DataGrid *grid = lastGrid();
    if (!grid)
        return;
    // this-> is needed because the local variable hides the method grid(). Each grid has a layout
    // key of its own, so setting up one does not overwrite the columns of the other.
    UGridColumns(grid, grid == this->grid() ? gridLayoutKey() : skuDescription().layoutKey);
}

void TfrmCommodity::showEvent(QShowEvent *event)
{
    // The flag is turned before the base class handles the event, so a second show event arriving
    // meanwhile is not taken for the first.
    const bool first = !m_shownOnce;
    m_shownOnce = true;
    MasterListWindow::showEvent(event);
    // The SKU grid's columns are restored once, under the key columnsClick uses for that grid;
    // doing it on each show would override changes made since.
    if (first)
        myGridColumns(m_skus->grid(), skuDescription().layoutKey);
}
