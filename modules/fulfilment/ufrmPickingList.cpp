/*
 * Lists picking documents beside a tree of couriers and runs two batches on them: auditing and
 * printing waybills. A search leaves its conditions in m_conditions; the tree then only filters
 * the loaded rows, while the waybill print combines those conditions with the chosen courier to
 * load the detail rows and bundle components of its documents in two queries. During that print,
 * signal connections keep the detail rows on the list's current document and the components on the
 * current detail row, and they are removed when it ends. Both batches finish by reopening the
 * list, because they write to the database and not to its rows.
 */
#include "modules/fulfilment/ufrmPickingList.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentFindReader.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/PickingBatchWrites.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/SellerVariables.h"
#include "modules/fulfilment/ufrmPicking.h"
#include "modules/fulfilment/ufrmPickingFind.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmPickingList"), [] { return new TfrmPickingList; }, QStringLiteral("发货单报表"));

// Shared by the list's select and the id statement in loadWaybillRows, so a condition that works
// in one works in the other. The left joins keep documents without a known courier or order type,
// and "where 1=1" lets further conditions be appended with "and".
const QString joins =
    QStringLiteral(" from zu_picking_master "
                   "left join tb_logistics on zu_picking_master.post=tb_logistics.logistics_code "
                   "left join zu_order_type on zu_picking_master.order_type=zu_order_type.id where 1=1");

// The picking document as its list sees it: its list template and order.
const DocumentKind &listKind()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The template and order are changed in a copy, which leaves the kind that
    // PickingDocument hands to others untouched.
    static const DocumentKind kind = [] {
        DocumentKind k = PickingDocument::kind();
        k.listTemplate = QStringLiteral("RMPickingList.rmf");
        k.listOrder = QStringLiteral(" order by zu_picking_master.picking_id");
        return k;
    }();
    return kind;
}

// A document's rows with the commodity's available stock.
QString detailSelect(const QString &where)
{
    // Available means stock less presell: 10 in stock with 3 presold gives 7. A row whose
    // commodity is not found stays in the result with 0, through the left join and the coalesce.
    // The condition is appended as it is, so callers can let an "order by" follow it.
    return QStringLiteral(
               "select zu_picking_detail.*,"
               "coalesce(zu_commodity.stock,0)-coalesce(zu_commodity.presell,0) as stock "
               "from zu_picking_detail "
               "left join zu_commodity on zu_commodity.commodity_code=zu_picking_detail.commodity_code "
               "where ")
        + where;
}

// The components of bundles, with the bundle's code as bundle_code.
QString subDetailSelect(const QString &where)
{
    // The inner joins drop a component that has no commodity, goods or brand record. The bundle's
    // code gets its own name because loadWaybillRows matches components to detail rows by it.
    return QStringLiteral(
               "select zu_group_commodity.commodity_code as "
               "bundle_code,zu_group_commodity.sub_commodity_code,"
               "zu_goods.goods_name,zu_commodity.stock,zu_commodity.color,zu_commodity.style,"
               "zu_commodity.cost_price,zu_commodity.sales_price,zu_goods.units,zu_goods.num_iid,"
               "zu_brand.brand_name from zu_group_commodity "
               "inner join zu_commodity on zu_commodity.commodity_code=zu_group_commodity.sub_commodity_code "
               "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
               "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id where ")
        + where;
}

void setParams(SqlDataSet &set, const QVariantMap &params)
{
    // Parameters of the previous statement are dropped first, so a name the new one does not use
    // cannot stay behind.
    set.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        set.setParam(it.key(), it.value());
}

} // namespace

// The constructor calls this to supply an argument of the base class, when the window's own
// members do not exist yet, so it must not use them. The column "name" is that of the order type,
// shown under 订单类型.
QString TfrmPickingList::listSelect()
{
    return QStringLiteral(
               "select zu_picking_master.*,tb_logistics.logistics_code,tb_logistics.logistics_name,"
               "tb_logistics.logistics_state,tb_logistics.isdefault,zu_order_type.name")
        + joins;
}

TfrmPickingList::TfrmPickingList(QWidget *parent)
    : DocumentListWindow(listKind(), QStringLiteral("q_list"), listSelect(), parent)
{
    setObjectName(QStringLiteral("frmPickingList"));
    setWindowTitle(QStringLiteral("发货单报表"));
    SqlDataSet *list = masterQuery();
    // A field of this name has to go before the one below can take its place; the column then
    // shows the state names of PickingDocument, worked out from picking_state.
    list->removeExtraField(QStringLiteral("state_name"));
    list->addCalculatedField(
        QStringLiteral("state_name"), QMetaType(QMetaType::QString), [](const SqlDataSet::Row &row) {
            return QVariant(PickingDocument::stateName(row.value(QStringLiteral("picking_state")).toInt()));
        });
    setColumns({
        {QStringLiteral("picking_id"), QStringLiteral("销售单号"), 90},
        {QStringLiteral("buyer_nick"), QStringLiteral("客户名称"), 100},
        {QStringLiteral("receiver_name"), QStringLiteral("收货人"), 70},
        {QStringLiteral("address"), QStringLiteral("收货地址"), 180},
        {QStringLiteral("receiver_zip"), QStringLiteral("邮政编码"), 60},
        {QStringLiteral("receiver_mobile"), QStringLiteral("手机"), 90},
        {QStringLiteral("receiver_phone"), QStringLiteral("电话"), 90},
        {QStringLiteral("logistics_name"), QStringLiteral("物流公司"), 80},
        {QStringLiteral("post_no"), QStringLiteral("物流单号"), 100},
        {QStringLiteral("isprint"), QStringLiteral("已打印"), 50},
        {QStringLiteral("ispick"), QStringLiteral("淘宝同步"), 60},
        {QStringLiteral("seller_memo"), QStringLiteral("客服备注"), 120},
        {QStringLiteral("buyer_message"), QStringLiteral("买家备注"), 120},
        {QStringLiteral("state_name"), QStringLiteral("状态"), 60},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("audit_ren"), QStringLiteral("发货人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("发货时间"), 130},
        {QStringLiteral("name"), QStringLiteral("订单类型"), 70},
    });
    if (auto *keyword = findChild<QLineEdit *>(QStringLiteral("findtext")))
        keyword->setPlaceholderText(QStringLiteral("例如：输入代码、类别、名称、品牌等"));
    // Has to follow setColumns, since the column is looked up by its field.
    for (const char *flag : {"isprint", "ispick"})
        grid()->setColumnCheckBox(grid()->columnOfField(QString::fromLatin1(flag)), true);

    // Toolbar: 选好了, 查找, 批审核发货, 导出Excel, 打印, 打印预览, 报表格式设置, 表格列自定义, 批打快递, 关闭.
    insertToolButton(1, QStringLiteral("m_LBSend"), QStringLiteral("批审核发货"),
                     QStyle::SP_DialogApplyButton, [this] { m_LBSendClick(); });
    // Positions count the buttons present at the time of each call, so the order of these calls
    // matters. With 查找 at 0 and 批审核发货 at 1, the export goes to 2 and the courier print to 7,
    // before 关闭. The leading button comes last, as it would shift all of these by one.
    insertExcelButton(2);
    insertToolButton(7, QStringLiteral("m_LBLogistics"), QStringLiteral("批打快递"),
                     QStyle::SP_FileDialogListView, [this] { m_LBLogisticsClick(); });
    m_select = addLeadingButton(QStringLiteral("BLSelect"), QStringLiteral("选好了"),
                                QStyle::SP_DialogOkButton, [this] { BLSelectClick(); });
    // Stays hidden until showSelectButton is called.
    if (m_select)
        m_select->setVisible(false);

    // The courier tree left of the list.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("cxSplitter2"));
    // The position is taken while the grid is still in the layout, so that the splitter can be put
    // exactly where the grid was.
    const int index = layout->indexOf(grid());
    layout->removeWidget(grid());
    cxTreeView1 = new QTreeWidget(splitter);
    cxTreeView1->setObjectName(QStringLiteral("cxTreeView1"));
    cxTreeView1->setHeaderHidden(true);
    cxTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    splitter->addWidget(cxTreeView1);
    splitter->addWidget(grid());
    // Index 1 is the grid: it takes the extra width when the window grows, and the tree keeps its
    // own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 840});
    layout->insertWidget(index, splitter, 1);
    connect(cxTreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { guard([this] { cxTreeView1Change(); }); });

    m_recordCount = new QLabel(this);
    m_recordCount->setObjectName(QStringLiteral("dxStatusBar1"));
    m_recordCount->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_recordCount);
    connect(list, &SqlDataSet::reset, this, [this] { updateRecordCount(); });
    connect(list, &SqlDataSet::rowRemoved, this, [this] { updateRecordCount(); });
    connect(list, &SqlDataSet::rowInserted, this, [this] { updateRecordCount(); });
    updateRecordCount();

    // Holds the components of bundles for the reports. It has no statement yet; prepareDetail or
    // loadWaybillRows sets one before use.
    q_subdetail = new SqlDataSet(this);
    q_subdetail->setObjectName(QStringLiteral("q_subdetail"));
    // The document opens in the window of its order type (openDocument); the rows are prepared
    // anew for every print.
    setParts({[] { return new TfrmPickingFind; }, {}, false, {}});
}

// The tree is built before the base class handles the event, and only the first time. Building it
// again on a later show would clear it and lose the chosen courier. The flag is set first, so a
// failed query is not repeated either.
void TfrmPickingList::showEvent(QShowEvent *event)
{
    if (!m_treeBuilt) {
        m_treeBuilt = true;
        guard([this] { buildCourierTree(); });
    }
    DocumentListWindow::showEvent(event);
}

// A courier's node shows its name and carries its code as user data. The root has no code, and the
// other methods recognise it by its missing parent. The name matters beyond display, as the
// waybill template's file name is made from it.
void TfrmPickingList::buildCourierTree()
{
    cxTreeView1->clear();
    auto *root = new QTreeWidgetItem(cxTreeView1, {QStringLiteral("全部物流")});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    QSqlQuery couriers =
        Sql::exec(Session::database(),
                  QStringLiteral("select logistics_state,logistics_code,logistics_name "
                                 "from tb_logistics order by logistics_state,logistics_code"));
    while (couriers.next()) {
        auto *node = new QTreeWidgetItem(root, {Sql::value(couriers, 2).toString()});
        node->setData(0, Qt::UserRole, Sql::value(couriers, 1).toString());
        // Any logistics_state other than 0 counts as disabled. Such couriers get another icon but
        // stay in the tree, so their documents can still be filtered.
        const bool disabled = Sql::value(couriers, 0).toInt() != 0;
        node->setIcon(
            0,
            style()->standardIcon(disabled ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
    }
    root->setExpanded(true);
}

void TfrmPickingList::showSelectButton()
{
    grantedThroughOpener(QStringLiteral("BLSelect"));
    if (m_select)
        m_select->setVisible(true);
}

void TfrmPickingList::updateRecordCount()
{
    m_recordCount->setText(QStringLiteral("记录数：%1 条").arg(masterQuery()->recordCount()));
}

// Filters the rows already loaded, without a new query. The root, or no current node at all, shows
// the whole list. The code is captured by value, so the filter does not depend on the node living
// on.
void TfrmPickingList::cxTreeView1Change()
{
    QTreeWidgetItem *node = cxTreeView1->currentItem();
    SqlDataSet *list = masterQuery();
    if (!node || !node->parent()) {
        list->clearFilter();
        return;
    }
    const QString code = node->data(0, Qt::UserRole).toString();
    list->setFilter(
        [code](const SqlDataSet::Row &row) { return row.value(QStringLiteral("post")).toString() == code; });
}

// Translates the search form's fields, found by their names, into conditions on the document, its
// rows and the commodity. The result is also kept in m_conditions, because a later waybill print
// has to select the same documents as the list.
DocumentSearchConditions TfrmPickingList::conditionsFrom(const TfrmFindBase &find) const
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    auto text = [&value](const char *name) { return value(name).toString(); };
    DocumentSearchConditions c = DocumentFindReader::conditions(find);
    c.detailEquals = {{QStringLiteral("tid"), text("cxTextEdit2")}};
    c.commodityCode = text("cxButtonEdit1");
    c.brandId = value("cxLookupComboBox1");
    c.masterEquals = {{QStringLiteral("post"), text("cxLookupComboBox2")},
                      {QStringLiteral("post_no"), text("cxTextEdit3")},
                      {QStringLiteral("receiver_name"), text("cxTextEdit4")},
                      {QStringLiteral("receiver_mobile"), text("cxTextEdit5")},
                      {QStringLiteral("address"), text("cxTextEdit6")},
                      {QStringLiteral("buyer_nick"), text("cxTextEdit7")}};
    DocumentFindReader::addStates(c, find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", 3}});
    // No choice adds no condition. 未打印快递单 asks for 0 and the other entry for 1; through the
    // coalesce, a document whose isprint is null counts as not printed.
    const QString printState = text("cxComboBox3");
    if (!printState.isEmpty())
        c.terms.append({QStringLiteral("coalesce(zu_picking_master.isprint,0)=%1"),
                        printState == QStringLiteral("未打印快递单") ? 0 : 1});
    const QVariant orderType = value("cxLookupComboBox3");
    if (!orderType.isNull() && !orderType.toString().isEmpty())
        c.terms.append({QStringLiteral("zu_picking_master.order_type=%1"), orderType.toInt()});
    m_conditions = c;
    return c;
}

// The order type is read from the list's current row and not looked up by id, so the id passed
// must be that row's. It decides which window opens; for a type other than 1 or 2 nothing happens.
void TfrmPickingList::openDocument(const QString &id)
{
    const int orderType = masterQuery()->value(QStringLiteral("order_type")).toInt();
    if (orderType != 1 && orderType != 2)
        return;
    std::unique_ptr<TfrmPicking> document = TfrmPicking::createFor(OrderSource::forOrderType(orderType));
    document->inheritButtons(*this);
    // Set before exec, because the window reads the document this number names and would otherwise
    // start a new, empty one.
    document->FDocID = id;
    document->exec();
}

// Prepares the rows for one document at a time: the detail statement takes a single picking_id,
// and the components follow the current detail row by its commodity_code. Statements, filters and
// the component link are all set again because loadWaybillRows replaces them on the same two
// datasets.
void TfrmPickingList::prepareDetail(SqlDataSet &detail)
{
    detail.close();
    detail.clearFilter();
    detail.setSql(detailSelect(QStringLiteral("zu_picking_detail.picking_id=:picking_id "
                                              "order by zu_picking_detail.seq")));
    q_subdetail->close();
    q_subdetail->clearFilter();
    q_subdetail->setConnectionName(getdbconn());
    q_subdetail->setSql(subDetailSelect(QStringLiteral("zu_group_commodity.commodity_code=:commodity_code "
                                                       "order by zu_group_commodity.sub_commodity_code")));
    q_subdetail->setMasterLink(&detail, QStringLiteral("commodity_code"), QStringLiteral("commodity_code"));
}

// A negative onlyState takes every row. With 1, rows in the states 1, 2, 1 give the ids of the
// first and third, in list order.
QStringList TfrmPickingList::listedIds(int onlyState) const
{
    const SqlDataSet *list = masterQuery();
    QStringList ids;
    ids.reserve(list->recordCount());
    for (int row = 0; row < list->recordCount(); ++row) {
        if (onlyState >= 0 && list->valueAt(row, QStringLiteral("picking_state")).toInt() != onlyState)
            continue;
        ids.append(list->valueAt(row, QStringLiteral("picking_id")).toString());
    }
    return ids;
}

// Runs the list's statement again, so that states and print marks written straight to the database
// become visible.
void TfrmPickingList::reopenList()
{
    SqlDataSet *list = masterQuery();
    list->close();
    list->open();
}

void TfrmPickingList::m_LBSendClick()
{
    if (!MessageBox::question(this, QStringLiteral("界面所显发货单,真的要批量审核吗？")))
        return;
    SqlDataSet *list = masterQuery();
    list->disableControls();
    // Only documents in state 1 are passed on, so those already audited are left out. The ids are
    // collected before the first audit starts.
    const PickingBatchWrites::AuditRun run =
        PickingBatchWrites::auditAll(Session::database(), listedIds(1), getempname());
    list->enableControls();
    if (!run.failedId.isEmpty())
        MessageBox::error(this, run.error);
    // Also done after a failure, so the list shows the states the database really holds.
    reopenList();
}

// Loads the rows of all the courier's documents at once and replaces the usual master links with
// filters that follow the print. The caller must undo this afterwards, as the Unfollow object in
// m_LBLogisticsClick does.
void TfrmPickingList::loadWaybillRows(const QString &courier)
{
    // The documents the list shows for the courier, as a statement: their rows come in one query,
    // not one per document.
    DocumentSearchConditions conditions = m_conditions;
    // Added to a copy: m_conditions has to stay the user's search, or the next print would be
    // limited to this courier as well.
    conditions.masterEquals.append({QStringLiteral("post"), courier});
    const DocumentSearch::Statement ids =
        DocumentSearch(listKind(), QStringLiteral("select zu_picking_master.picking_id") + joins)
            .statement(conditions);
    SqlDataSet *list = masterQuery();

    q_detail->close();
    // A link would tie the rows to a single master row, whereas this statement fetches those of
    // many documents. The component dataset is unlinked below for the same reason.
    q_detail->setMasterLink(nullptr, {}, {});
    q_detail->setConnectionName(getdbconn());
    q_detail->setSql(
        detailSelect(QStringLiteral("zu_picking_detail.picking_id in (") + ids.sql
                     + QStringLiteral(") order by zu_picking_detail.picking_id,zu_picking_detail.seq")));
    setParams(*q_detail, ids.params);
    q_subdetail->close();
    q_subdetail->setMasterLink(nullptr, {}, {});
    q_subdetail->setConnectionName(getdbconn());
    q_subdetail->setSql(subDetailSelect(
        QStringLiteral("zu_group_commodity.commodity_code in (select commodity_code from zu_picking_detail "
                       "where zu_picking_detail.picking_id in (")
        + ids.sql
        + QStringLiteral(
            ")) order by zu_group_commodity.commodity_code,zu_group_commodity.sub_commodity_code")));
    // The id statement is embedded in both queries, so both need the same parameters.
    setParams(*q_subdetail, ids.params);

    q_detail->open();
    q_subdetail->open();
    // Read by position: the filters run over every loaded row at each move of the print.
    const int documentField = q_detail->fieldIndex(QStringLiteral("picking_id"));
    const int bundleField = q_subdetail->fieldIndex(QStringLiteral("bundle_code"));
    // Keeps only the rows of the document the list stands on. The id is read here and captured by
    // value, so the filter must be set anew at each move of the list.
    auto followDocument = [this, list, documentField] {
        const QVariant id = list->value(QStringLiteral("picking_id"));
        q_detail->setFilter(
            [id, documentField](const SqlDataSet::Row &row) { return row.value(documentField) == id; });
    };
    // Keeps the components of the current detail row: on a row with commodity A1, those whose
    // bundle_code is A1. A document without rows gives a null code, which matches nothing, so no
    // components of the previous document remain.
    auto followRow = [this, bundleField] {
        const QVariant code =
            q_detail->isEmpty() ? QVariant() : q_detail->value(QStringLiteral("commodity_code"));
        q_subdetail->setFilter([code, bundleField](const SqlDataSet::Row &row) {
            return !code.isNull() && row.value(bundleField).toString() == code.toString();
        });
    };
    // The connections are stored so that the caller can cut them after the print. The lambdas hold
    // copies of the local values and so stay usable after this method returns.
    m_follow = {connect(list, &SqlDataSet::currentChanged, q_detail, followDocument),
                connect(q_detail, &SqlDataSet::currentChanged, q_subdetail, followRow)};
    // Called once by hand, since the list already stands on a row and need not report a move. The
    // document comes first: followRow reads the current row of the detail set it has just
    // filtered.
    followDocument();
    followRow();
}

void TfrmPickingList::m_LBLogisticsClick()
{
    QTreeWidgetItem *node = cxTreeView1->currentItem();
    // The root stands for all couriers and has neither a code to select by nor a template of its
    // own, so a single courier is required.
    if (!node || !node->parent()) {
        MessageBox::error(this, QStringLiteral("请选择【物流公司】再批量打印快递单！"));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("真的要批量【打印快递单】吗！")))
        return;
    SqlDataSet *list = masterQuery();
    // Declared before the loading, so a query that fails halfway is cleaned up too. The
    // connections are cut first; otherwise closing the detail set and clearing its filter could
    // still trigger followRow.
    struct Unfollow
    {
        QList<QMetaObject::Connection> &follow;
        SqlDataSet *detail;
        SqlDataSet *subDetail;
        ~Unfollow()
        {
            for (const QMetaObject::Connection &connection : follow)
                QObject::disconnect(connection);
            follow.clear();
            detail->close();
            detail->clearFilter();
            subDetail->close();
            subDetail->clearFilter();
        }
    } unfollow{m_follow, q_detail, q_subdetail};
    loadWaybillRows(node->data(0, Qt::UserRole).toString());
    SellerVariables::add(Session::database());
    // Fixed before the report moves through the list, so that the documents marked afterwards are
    // those listed when the print began.
    const QStringList ids = listedIds();
    // The template is chosen by the courier's name in the tree: a node named ABC uses RMABC.rmf.
    // Renaming a courier therefore calls for renaming its template file.
    const bool printed =
        myRMReport(getSelfPath() + QStringLiteral("RM") + node->text(0) + QStringLiteral(".rmf"), list,
                   q_detail, true, false, q_subdetail);
    // Only a print job really sent marks the waybills printed; a preview closed without printing
    // marks nothing.
    if (printed) {
        list->disableControls();
        // Enables the list again at the end of this block, even if marking throws, and so before
        // the reopening below.
        struct Enable
        {
            SqlDataSet *list;
            ~Enable() { list->enableControls(); }
        } enable{list};
        PickingBatchWrites::markPrinted(Session::database(), ids);
    }
    reopenList();
}


void TfrmPickingList::BLSelectClick()
{
    accept();
}
