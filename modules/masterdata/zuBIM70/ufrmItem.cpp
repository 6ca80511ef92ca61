#include "modules/masterdata/zuBIM70/ufrmItem.h"

#include "dialogs/ItemSearch.h"
#include "dialogs/SkuMapping.h"
#include "dialogs/ufrmItemFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "framework/grid/uUtil.h"
#include "framework/pick/ShopBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmItem"), [] { return new TfrmItem; },
                                           QStringLiteral("宝贝资料管理"));

const QString codeField = QStringLiteral("commodity_code");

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

SkuMapping mapping()
{
    return SkuMapping(SkuMappingTarget::platformSku(), Session::database());
}
} // namespace

TfrmItem::TfrmItem(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("宝贝资料管理"));
    q_item = new SqlDataSet(this);
    q_item->setObjectName(QStringLiteral("q_item"));
    q_item->setSql(itemSql());
    q_sku = new SqlDataSet(this);
    q_sku->setObjectName(QStringLiteral("q_sku"));
    q_sku->setSql(skuSql());
    build();
    resize(1100, 680);
}

TfrmItem::~TfrmItem() = default;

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

void TfrmItem::build()
{
    auto *toolbar = new QToolBar(QStringLiteral("菜单"), this);
    toolbar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    toolbar->setIconSize(QSize(24, 24));
    struct Button
    {
        const char *name;
        const char *text;
        QStyle::StandardPixmap icon;
        std::function<void()> handler;
    };
    const QList<Button> buttons{
        {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { findClick(); }},
        {"m_LBRefresh", "刷新", QStyle::SP_BrowserReload, [this] { refreshClick(); }},
        {"m_LBExcel", "导出Excel", QStyle::SP_DriveFDIcon, [this] { excelClick(); }},
        {"m_LBPrint", "打印", QStyle::SP_FileIcon, [this] { printClick(false); }},
        {"m_LBPreview", "打印预览", QStyle::SP_FileDialogInfoView, [this] { printClick(true); }},
        {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { columnsClick(); }},
        {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { closeClick(); }},
    };
    for (const Button &b : buttons) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolbar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, h = b.handler] { guard(h); });
    }

    ShopBrowserDescription shop;
    shop.treeSql = ItemSearch::categoryTreeSql();
    shop.categoryField = QStringLiteral("seller_cids");
    shop.countText = QStringLiteral("  宝贝资料，共 %1 条记录！");
    shop.keywordHint = QStringLiteral("例如：输入宝贝名称、掌柜、属性等");
    m_shop = new ShopBrowser(this, shop);

    // Left: the shop box above the category tree.
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    auto *shopRow = new QHBoxLayout;
    shopRow->addWidget(m_shop->shopLabel());
    shopRow->addWidget(m_shop->shopBox(), 1);
    leftLayout->addLayout(shopRow);
    leftLayout->addWidget(panel(QStringLiteral("Panel3"), QStringLiteral(" 类别"), left));
    leftLayout->addWidget(m_shop->tree(), 1);

    // Right: the keyword, the count, the items and, under a splitter, the SKU tab.
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->addWidget(m_shop->keywordLabel());
    m_shop->keywordEdit()->setMinimumWidth(260);
    keywordRow->addWidget(m_shop->keywordEdit());
    keywordRow->addStretch(1);
    rightLayout->addLayout(keywordRow);
    rightLayout->addWidget(m_shop->countLabel());

    m_items = new DataGrid(right);
    m_items->setObjectName(QStringLiteral("cxGrid1"));
    m_items->setDataSet(q_item);
    const QList<std::tuple<const char *, const char *, int, const char *>> itemColumns{
        {"掌柜名称", "nick", 100, ""},          {"宝贝ID", "num_iid", 110, ""},
        {"宝贝名称", "title", 220, ""},         {"数量", "num", 50, "0"},
        {"单价", "price", 70, "0.00"},          {"是否橱窗", "has_showcase", 60, ""},
        {"上架状态", "approve_status", 70, ""}, {"类目名称", "name", 100, ""},
        {"商家外部代码", "outer_id", 100, ""}};
    for (const auto &[caption, fieldName, width, format] : itemColumns) {
        const int column =
            m_items->addColumn(QString::fromLatin1(fieldName), QString::fromUtf8(caption), width);
        m_items->setColumnReadOnly(column, true);
        if (*format)
            m_items->setColumnDisplayFormat(column, QString::fromLatin1(format));
    }
    m_items->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *tabs = new QTabWidget(right);
    tabs->setObjectName(QStringLiteral("cxPageControl1"));
    m_skus = new DataGrid(tabs);
    m_skus->setObjectName(QStringLiteral("cxGrid2"));
    m_skus->setDataSet(q_sku);
    const QList<std::tuple<const char *, const char *, int, bool>> skuColumns{
        {"商品代码", "commodity_code", 90, true}, {"宝贝属性", "pvs_name", 200, false},
        {"子宝贝ID", "sku_id", 110, false},       {"库存数量", "quantity", 60, false},
        {"售价", "price", 70, false},             {"商家外部代码", "outer_id", 110, true}};
    for (const auto &[caption, fieldName, width, editable] : skuColumns) {
        const int column =
            m_skus->addColumn(QString::fromLatin1(fieldName), QString::fromUtf8(caption), width);
        m_skus->setColumnReadOnly(column, !editable);
    }
    m_skus->setColumnPickButton(m_skus->columnOfField(codeField), true);
    m_skus->setColumnDisplayFormat(m_skus->columnOfField(QStringLiteral("price")), QStringLiteral("0.00"));
    tabs->addTab(m_skus, QStringLiteral(" 宝贝Sku资料"));

    auto *splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName(QStringLiteral("cxSplitter2"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_items);
    splitter->addWidget(tabs);
    splitter->setSizes({400, 220});
    rightLayout->addWidget(splitter, 1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("cxSplitter1"));
    body->addWidget(left);
    body->addWidget(right);
    body->setSizes({220, 880});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(body, 1);

    m_shop->setMaster(q_item, m_items);
    m_shop->setDetail(q_sku, m_skus, skuSql(), QStringLiteral("num_iid"));

    connect(q_sku, &SqlDataSet::valueChanged, this, [this](int row, const QString &field) {
        if (!m_filling && row >= 0 && field.compare(codeField, Qt::CaseInsensitive) == 0)
            guard([this, row] { commodityTyped(row); });
    });
    connect(m_skus, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field.compare(codeField, Qt::CaseInsensitive) == 0)
            guard([this, row] { commodityPicked(row); });
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (DataGrid *grid : {m_items, m_skus}) {
            if (now && (now == grid || grid->isAncestorOf(now)))
                m_lastGrid = grid;
        }
    });
}

void TfrmItem::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] { FormShow(); });
}

void TfrmItem::FormShow()
{
    myButtonVisible();
    myGridColumns(m_items, objectName() + QStringLiteral("up"));
    myGridColumns(m_skus, objectName() + QStringLiteral("down"));
    FBaseSQL = q_item->sql();
    m_shop->start();
    // Opening the items loads the SKUs of the first one.
    myQuery(q_item, FBaseSQL);
}

void TfrmItem::findClick()
{
    auto find = std::make_unique<TfrmItemFind>();
    find->inheritButtons(*this);
    if (find->exec() != QDialog::Accepted)
        return;
    SearchConditions conditions;
    // The merchant-code editor is not used here.
    ItemSearch{}.addConditions(*find, conditions);
    myQuery(q_item, FBaseSQL + conditions.sql(), conditions.params());
    m_shop->reloadDetail();
}

void TfrmItem::refreshClick()
{
    if (q_item->isOpen()) {
        q_item->close();
        q_item->open();
    } else {
        myQuery(q_item, FBaseSQL);
    }
    m_shop->reloadDetail();
}

void TfrmItem::excelClick()
{
    if (q_item->isOpen() && !q_item->isEmpty())
        myExportGrid4ToExcel(m_items);
}

void TfrmItem::printClick(bool preview)
{
    DataGrid *grid = lastGrid();
    if (!grid)
        return;
    if (preview)
        myGridPreview(grid);
    else
        myGridPrint(grid);
}

void TfrmItem::columnsClick()
{
    DataGrid *grid = lastGrid();
    if (!grid)
        return;
    UGridColumns(grid, objectName() + (grid == m_items ? QStringLiteral("up") : QStringLiteral("down")));
}

void TfrmItem::closeClick()
{
    close();
}

QVariantMap TfrmItem::skuKey(int row) const
{
    return {{QStringLiteral("num_iid"), q_sku->valueAt(row, QStringLiteral("num_iid")).toString()},
            {QStringLiteral("sku_id"), q_sku->valueAt(row, QStringLiteral("sku_id")).toString()}};
}

void TfrmItem::showCode(int row, const QString &code)
{
    m_filling = true;
    try {
        q_sku->setCurrentRow(row);
        q_sku->setValue(codeField, code.isEmpty() ? QVariant() : QVariant(code));
        q_sku->post();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
}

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
    if (row < 0 || row >= q_sku->recordCount())
        return;
    const QVariantMap key = skuKey(row);
    const SkuMapping sku = mapping();
    const SkuMapping::Result result = sku.mapPicked(this, key, sku.storedCode(key));
    showCode(row, result.cellText);
}
