#include "dialogs/FxProductBrowser.h"

#include "dialogs/FxProductQueries.h"
#include "dialogs/ufrmFxProductFind.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "framework/grid/uUtil.h"
#include "framework/pick/ShopBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

QLabel *panel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumHeight(24);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    return label;
}

} // namespace

FxProductBrowser::FxProductBrowser(const QList<Button> &leading, bool skuCodeEditable, QWidget *parent)
    : TfrmBase(parent)
{
    q_Product = new SqlDataSet(this);
    q_Product->setObjectName(QStringLiteral("q_Product"));
    q_Product->setSql(FxProductQueries::productSql());
    q_sku = new SqlDataSet(this);
    q_sku->setObjectName(QStringLiteral("q_sku"));
    q_sku->setSql(FxProductQueries::skuSql());
    FBaseSQL = q_Product->sql();
    build(leading, skuCodeEditable);
    resize(1100, 680);
}

void FxProductBrowser::build(const QList<Button> &leading, bool skuCodeEditable)
{
    auto *toolbar = new QToolBar(QStringLiteral("菜单"), this);
    toolbar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    toolbar->setIconSize(QSize(24, 24));
    QList<Button> buttons = leading;
    buttons += QList<Button>{
        {"m_LBFind", "查找", [this] { findClick(); }},
        {"m_LBRefresh", "刷新", [this] { refreshClick(); }},
        {"m_LBExcel", "导出Excel", [this] { excelClick(); }},
        {"m_LBPrint", "打印", [this] { printClick(false); }},
        {"m_LBPreview", "打印预览", [this] { printClick(true); }},
        {"m_LBTCol", "表格列自定义", [this] { columnsClick(); }},
        {"m_LBClose", "关闭", [this] { close(); }},
    };
    const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("m_LBSession"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("m_LBFind"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("m_LBRefresh"), QStyle::SP_BrowserReload},
        {QStringLiteral("m_LBExcel"), QStyle::SP_DriveFDIcon},
        {QStringLiteral("m_LBPrint"), QStyle::SP_FileIcon},
        {QStringLiteral("m_LBPreview"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("m_LBTCol"), QStyle::SP_FileDialogListView},
        {QStringLiteral("m_LBClose"), QStyle::SP_DialogCloseButton},
    };
    for (const Button &b : std::as_const(buttons)) {
        auto *button = new QToolButton(toolbar);
        const QString name = QString::fromLatin1(b.name);
        button->setObjectName(name);
        button->setText(QString::fromUtf8(b.text));
        button->setIcon(style()->standardIcon(icons.value(name, QStyle::SP_FileIcon)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolbar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, h = b.handler] { guard(h); });
    }

    ShopBrowserDescription shop;
    shop.treeSql = QStringLiteral("select 0 as parent_id, id as group_id, name as group_name"
                                  " from fx_ProductCat where nick = :nick order by id");
    shop.categoryField = QStringLiteral("productcat_id");
    shop.countText = QStringLiteral("  产品资料，共 %1 条记录！");
    shop.keywordHint = QStringLiteral("例如：输入商品代码、名称、品牌等");
    m_shop = new ShopBrowser(this, shop);

    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("Panel1"));
    auto *leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    auto *shopRow = new QHBoxLayout;
    shopRow->addWidget(m_shop->shopLabel());
    shopRow->addWidget(m_shop->shopBox(), 1);
    leftLayout->addLayout(shopRow);
    leftLayout->addWidget(panel(QStringLiteral("Panel3"), QStringLiteral(" 产品线"), m_left));
    leftLayout->addWidget(m_shop->tree(), 1);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->addWidget(m_shop->keywordLabel());
    keywordRow->addWidget(m_shop->keywordEdit());
    keywordRow->addStretch(1);
    rightLayout->addLayout(keywordRow);
    rightLayout->addWidget(m_shop->countLabel());

    m_products = new DataGrid(right);
    m_products->setObjectName(QStringLiteral("cxGrid1"));
    m_products->setDataSet(q_Product);
    const QString money = QStringLiteral("0.00");
    const QList<std::tuple<const char *, const char *, int, QString>> productColumns{
        {"掌柜名称", "nick", 100, {}},
        {"产品ID", "pid", 100, {}},
        {"产品名称", "name", 200, {}},
        {"警戒库存", "alarm_number", 60, QStringLiteral("0")},
        {"产品库存", "quantity", 60, QStringLiteral("0")},
        {"采购价格", "cost_price", 70, money},
        {"经销采购价", "dealer_cost_price", 70, money},
        {"最高零售价", "retail_price_high", 70, money},
        {"最低零售价", "retail_price_low", 70, money},
        {"市场价格", "standard_price", 70, money},
        {"是否有发票", "have_invoice", 60, {}},
        {"是否有保修", "have_guarantee", 60, {}},
        {"需要授权", "is_authz", 60, {}},
        {"下载人数", "items_count", 60, QStringLiteral("0")},
        {"运费模板ID", "postage_id", 80, {}},
        {"运费类型", "postage_type", 60, {}},
        {"商家编码", "outer_id", 90, {}},
        {"发布状态", "status", 60, {}},
        {"累计采购次数", "orders_count", 70, QStringLiteral("0")},
        {"分销方式", "trade_type", 60, {}},
        {"创建时间", "created", 130, {}},
        {"更新时间", "modified", 130, {}},
        {"产品线名称", "name_1", 100, {}},
    };
    for (const auto &[caption, field, width, format] : productColumns) {
        const int column =
            m_products->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        m_products->setColumnReadOnly(column, true);
        if (!format.isEmpty())
            m_products->setColumnDisplayFormat(column, format);
    }
    m_products->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *tabs = new QTabWidget(right);
    tabs->setObjectName(QStringLiteral("cxPageControl1"));
    m_skus = new DataGrid(tabs);
    m_skus->setObjectName(QStringLiteral("cxGrid2"));
    m_skus->setDataSet(q_sku);
    const QList<std::tuple<const char *, const char *, int, QString>> skuColumns{
        {"商品代码", "commodity_code", 90, {}},   {"SkuID", "id", 110, {}},
        {"市场价", "standard_price", 70, money},  {"库存数量", "quantity", 60, QStringLiteral("0")},
        {"代销采购价", "cost_price", 70, money},  {"经销采购价", "dealer_cost_price", 70, money},
        {"名称", "name", 200, {}},                {"商家编码", "outer_id", 100, {}},
    };
    for (const auto &[caption, field, width, format] : skuColumns) {
        const int column = m_skus->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        m_skus->setColumnReadOnly(column, !(skuCodeEditable && column == 0));
        if (!format.isEmpty())
            m_skus->setColumnDisplayFormat(column, format);
    }
    if (skuCodeEditable)
        m_skus->setColumnPickButton(0, true);
    auto *skuTab = new QWidget(tabs);
    skuTab->setObjectName(QStringLiteral("cxTabSheet1"));
    auto *skuLayout = new QVBoxLayout(skuTab);
    skuLayout->setContentsMargins(0, 0, 0, 0);
    skuLayout->addWidget(m_skus);
    tabs->addTab(skuTab, QStringLiteral("产品Sku资料"));

    auto *splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName(QStringLiteral("cxSplitter2"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_products);
    splitter->addWidget(tabs);
    splitter->setSizes({400, 220});
    rightLayout->addWidget(splitter, 1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("cxSplitter1"));
    body->addWidget(m_left);
    body->addWidget(right);
    body->setSizes({220, 880});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(body, 1);

    m_shop->setMaster(q_Product, m_products);
    m_shop->setDetail(q_sku, m_skus, FxProductQueries::skuSql(), QStringLiteral("pid"));

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (DataGrid *grid : {m_products, m_skus}) {
            if (now && (now == grid || grid->isAncestorOf(now)))
                m_lastGrid = grid;
        }
    });
}

void FxProductBrowser::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] { FormShow(); });
}

void FxProductBrowser::FormShow()
{
    myGridColumns(m_products, objectName() + QStringLiteral("up"));
    myGridColumns(m_skus, objectName() + QStringLiteral("down"));
    m_shop->start();
    openProducts();
}

void FxProductBrowser::openProducts()
{
    // Opening the products loads the SKUs of the first one; the shop and line filter stay.
    myQuery(q_Product, FBaseSQL);
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void FxProductBrowser::findClick()
{
    auto find = std::make_unique<TfrmFxProductFind>();
    find->inheritButtons(*this);
    find->FNick = m_shop->shop();
    if (find->exec() != QDialog::Accepted)
        return;
    const SearchConditions conditions = FxProductQueries::conditions(*find);
    myQuery(q_Product, FBaseSQL + conditions.sql(), conditions.params());
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void FxProductBrowser::refreshClick()
{
    if (q_Product->isOpen()) {
        q_Product->close();
        q_Product->open();
    } else {
        myQuery(q_Product, FBaseSQL);
    }
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void FxProductBrowser::excelClick()
{
    if (q_Product->isOpen() && !q_Product->isEmpty())
        myExportGrid4ToExcel(m_products);
}

void FxProductBrowser::printClick(bool preview)
{
    DataGrid *grid = lastGrid();
    if (!grid)
        return;
    if (preview)
        myGridPreview(grid);
    else
        myGridPrint(grid);
}

void FxProductBrowser::columnsClick()
{
    DataGrid *grid = lastGrid();
    if (!grid)
        return;
    UGridColumns(grid, objectName() + (grid == m_products ? QStringLiteral("up") : QStringLiteral("down")));
}
