#include "modules/masterdata/zuBIM70/ufrmFxCooperation.h"

#include "dialogs/ufrmFxCooperationFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "framework/grid/uUtil.h"
#include "framework/pick/ShopBrowser.h"
#include "modules/masterdata/zuBIM70/FxCooperationQueries.h"
#include "modules/masterdata/zuBIM70/ufrmFxProduct.h"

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
const WindowClassRegistration registration(QStringLiteral("TfrmFxCooperation"),
                                           [] { return new TfrmFxCooperation; },
                                           QStringLiteral("合作分销关系管理"));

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

TfrmFxCooperation::TfrmFxCooperation(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmFxCooperation"));
    setWindowTitle(QStringLiteral("合作分销关系管理"));
    q_Cooperation = new SqlDataSet(this);
    q_Cooperation->setObjectName(QStringLiteral("q_Cooperation"));
    q_Cooperation->setSql(FxCooperationQueries::cooperationSql());
    FBaseSQL = q_Cooperation->sql();
    // The names shown for the platform's codes.
    const struct
    {
        const char *name;
        const char *code;
        QString (*nameOf)(const QString &);
    } names[] = {{"trade_type_name", "trade_type", &FxCooperationQueries::tradeTypeName},
                 {"auth_payway_name", "auth_payway", &FxCooperationQueries::authPaywayName},
                 {"status_name", "status", &FxCooperationQueries::statusName}};
    for (const auto &n : names) {
        const QString code = QString::fromLatin1(n.code);
        const auto nameOf = n.nameOf;
        q_Cooperation->addCalculatedField(QString::fromLatin1(n.name), QMetaType(QMetaType::QString),
                                          [code, nameOf](const SqlDataSet::Row &row) {
                                              return QVariant(nameOf(row.value(code).toString()));
                                          });
    }
    q_ProductCat = new SqlDataSet(this);
    q_ProductCat->setObjectName(QStringLiteral("q_ProductCat"));
    q_ProductCat->setSql(FxCooperationQueries::productLineSql());
    build();
    resize(1000, 640);
}

void TfrmFxCooperation::build()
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
        {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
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

    // The shop only changes the tree: the cooperations of every shop stay listed.
    ShopBrowserDescription shop;
    shop.treeSql = QStringLiteral("select 0 as parent_id, grade_id as group_id, name as group_name"
                                  " from fx_grade where nick = :nick order by grade_id");
    shop.shopField.clear();
    shop.categoryField = QStringLiteral("grade_id");
    shop.countText = QStringLiteral("  分销合作关系，共 %1 条记录！");
    shop.keywordHint = QStringLiteral("例如：输入分销商、合作关系ID等");
    m_shop = new ShopBrowser(this, shop);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel1"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    auto *shopRow = new QHBoxLayout;
    shopRow->addWidget(m_shop->shopLabel());
    shopRow->addWidget(m_shop->shopBox(), 1);
    leftLayout->addLayout(shopRow);
    leftLayout->addWidget(panel(QStringLiteral("Panel3"), QStringLiteral(" 分销商等级"), left));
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

    m_cooperations = new DataGrid(right);
    m_cooperations->setObjectName(QStringLiteral("cxGrid1"));
    m_cooperations->setDataSet(q_Cooperation);
    const QList<std::tuple<const char *, const char *, int>> cooperationColumns{
        {"合作关系ID", "cooperate_id", 110}, {"供应商ID", "supplier_nick", 110},
        {"分销商ID", "distributor_nick", 110}, {"分销方式", "trade_type_name", 60},
        {"支付方式", "auth_payway_name", 160}, {"等级名称", "name", 90},
        {"合同状态", "status_name", 70},
    };
    for (const auto &[caption, field, width] : cooperationColumns) {
        const int column =
            m_cooperations->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        m_cooperations->setColumnReadOnly(column, true);
    }
    m_cooperations->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *tabs = new QTabWidget(right);
    tabs->setObjectName(QStringLiteral("cxPageControl1"));
    m_lines = new DataGrid(tabs);
    m_lines->setObjectName(QStringLiteral("cxGrid2"));
    m_lines->setDataSet(q_ProductCat);
    const QString percent = QStringLiteral("0.00");
    const QList<std::tuple<const char *, const char *, int, QString>> lineColumns{
        {"产品线ID", "id", 100, {}},
        {"产品线名称", "name", 160, {}},
        {"最低零售价百分比", "retail_low_percent", 110, percent},
        {"最高零食价百分比", "retail_high_percent", 110, percent},
        {"代销采购价百分比", "cost_percent_agent", 110, percent},
        {"经销采购价百分比", "cost_percent_dealer", 110, percent},
        {"产品数量", "product_num", 70, QStringLiteral("0")},
    };
    for (const auto &[caption, field, width, format] : lineColumns) {
        const int column = m_lines->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        m_lines->setColumnReadOnly(column, true);
        if (!format.isEmpty())
            m_lines->setColumnDisplayFormat(column, format);
    }
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *linesTab = new QWidget(tabs);
    linesTab->setObjectName(QStringLiteral("cxTabSheet1"));
    auto *linesLayout = new QVBoxLayout(linesTab);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->addWidget(m_lines);
    tabs->addTab(linesTab, QStringLiteral("所属产品线"));

    auto *splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName(QStringLiteral("cxSplitter2"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_cooperations);
    splitter->addWidget(tabs);
    splitter->setSizes({380, 220});
    rightLayout->addWidget(splitter, 1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("cxSplitter1"));
    body->addWidget(left);
    body->addWidget(right);
    body->setSizes({200, 800});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(body, 1);

    m_shop->setMaster(q_Cooperation, m_cooperations);
    m_shop->setDetail(q_ProductCat, m_lines, FxCooperationQueries::productLineSql(),
                      QStringLiteral("cooperate_id"));

    connect(m_lines, &DataGrid::rowDoubleClicked, this,
            [this] { guard([this] { productLineDoubleClicked(); }); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (DataGrid *grid : {m_cooperations, m_lines}) {
            if (now && (now == grid || grid->isAncestorOf(now)))
                m_lastGrid = grid;
        }
    });
}

void TfrmFxCooperation::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] { FormShow(); });
}

void TfrmFxCooperation::FormShow()
{
    myGridColumns(m_cooperations, objectName() + QStringLiteral("up"));
    myGridColumns(m_lines, objectName() + QStringLiteral("down"));
    m_shop->start();
    myQuery(q_Cooperation, FBaseSQL);
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void TfrmFxCooperation::findClick()
{
    auto find = std::make_unique<TfrmFxCooperationFind>();
    find->inheritButtons(*this);
    if (find->exec() != QDialog::Accepted)
        return;
    const SearchConditions conditions = FxCooperationQueries::conditions(*find);
    myQuery(q_Cooperation, FBaseSQL + conditions.sql(), conditions.params());
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void TfrmFxCooperation::refreshClick()
{
    if (q_Cooperation->isOpen()) {
        q_Cooperation->close();
        q_Cooperation->open();
    } else {
        myQuery(q_Cooperation, FBaseSQL);
    }
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void TfrmFxCooperation::excelClick()
{
    if (q_Cooperation->isOpen() && !q_Cooperation->isEmpty())
        myExportGrid4ToExcel(m_cooperations);
}

void TfrmFxCooperation::printClick(bool preview)
{
    if (!m_lastGrid)
        return;
    if (preview)
        myGridPreview(m_lastGrid);
    else
        myGridPrint(m_lastGrid);
}

void TfrmFxCooperation::columnsClick()
{
    if (!m_lastGrid)
        return;
    const bool upper = m_lastGrid == m_cooperations;
    UGridColumns(m_lastGrid, objectName() + (upper ? QStringLiteral("up") : QStringLiteral("down")));
}

void TfrmFxCooperation::productLineDoubleClicked()
{
    if (!q_ProductCat->isOpen() || q_ProductCat->currentRow() < 0)
        return;
    // The line belongs to the cooperation's supplier shop, whatever shop the box shows.
    const QString nick = q_ProductCat->value(QStringLiteral("nick")).toString();
    const QString line = q_ProductCat->value(QStringLiteral("id")).toString();
    auto products = std::make_unique<TfrmFxProduct>();
    products->inheritButtons(*this);
    products->showProductLine(nick, line);
    products->exec();
}
