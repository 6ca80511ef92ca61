/*
 * Assembles a browse window from a toolbar, a ShopBrowser and two grids, and runs its searches.
 * build() has to come before the first show, because showEvent() then calls FormShow(), which
 * fills the shop box and opens the master. openMaster() starts from the statement saved in
 * build(), then puts the filter back and reloads the detail. Print and column commands act on the
 * grid that last had the focus, kept in m_lastGrid.
 */
#include "framework/pick/ShopBrowserWindow.h"

#include "framework/DataGrid.h"
#include "framework/PanelLabel.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/uUtil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

ShopBrowserWindow::ShopBrowserWindow(QWidget *parent)
    : TfrmBase(parent)
{}

void ShopBrowserWindow::build(const Layout &layout, SqlDataSet *master, SqlDataSet *detail,
                              const QString &detailSql, const QString &detailField)
{
    m_masterSet = master;
    // Saved before a search changes the set's statement, so each openMaster() adds its conditions
    // to the plain base and not to the previous search.
    m_baseSql = master->sql();

    QToolBar *toolbar = WindowToolbar::create(this, QStringLiteral("菜单"), 24);
    QList<Button> buttons = layout.leading;
    buttons += QList<Button>{
        {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { findClick(); }},
        {"m_LBRefresh", "刷新", QStyle::SP_BrowserReload, [this] { refreshClick(); }},
        {"m_LBExcel", "导出Excel", QStyle::SP_DriveFDIcon, [this] { excelClick(); }},
        {"m_LBPrint", "打印", QStyle::SP_FileIcon, [this] { printClick(false); }},
        {"m_LBPreview", "打印预览", QStyle::SP_FileDialogInfoView, [this] { printClick(true); }},
        {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { columnsClick(); }},
        {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
    };
    WindowToolbar::addButtons(toolbar, this, buttons);

    m_shop = new ShopBrowser(this, layout.shop);

    // Left: the shop box above the tree.
    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("Panel1"));
    auto *leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    auto *shopRow = new QHBoxLayout;
    shopRow->addWidget(m_shop->shopLabel());
    shopRow->addWidget(m_shop->shopBox(), 1);
    leftLayout->addLayout(shopRow);
    leftLayout->addWidget(panelLabel(QStringLiteral("Panel3"), layout.treeCaption, m_left));
    leftLayout->addWidget(m_shop->tree(), 1);

    // Right: the keyword, the count, the master and, under a splitter, the details' tab.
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

    m_master = new DataGrid(right);
    m_master->setObjectName(QStringLiteral("cxGrid1"));
    m_master->setDataSet(master);
    m_master->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *tabs = new QTabWidget(right);
    tabs->setObjectName(QStringLiteral("cxPageControl1"));
    auto *detailTab = new QWidget(tabs);
    detailTab->setObjectName(QStringLiteral("cxTabSheet1"));
    m_detail = new DataGrid(detailTab);
    m_detail->setObjectName(QStringLiteral("cxGrid2"));
    m_detail->setDataSet(detail);
    auto *detailLayout = new QVBoxLayout(detailTab);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(m_detail);
    tabs->addTab(detailTab, layout.detailCaption);

    auto *splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName(QStringLiteral("cxSplitter2"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_master);
    splitter->addWidget(tabs);
    splitter->setSizes(layout.masterDetailSizes);
    rightLayout->addWidget(splitter, 1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("cxSplitter1"));
    body->addWidget(m_left);
    body->addWidget(right);
    body->setSizes(layout.leftRightSizes);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(2, 2, 2, 2);
    windowLayout->addWidget(toolbar);
    windowLayout->addWidget(body, 1);

    m_shop->setMaster(master, m_master);
    m_shop->setDetail(detail, m_detail, detailSql, detailField);

    // Remembers the grid, because the focus may be elsewhere when a command runs. An editor open
    // inside a grid counts as the grid, and focus moving to other widgets changes nothing. Until a
    // grid has had the focus, m_lastGrid is null and printing and column layout do nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (DataGrid *grid : {m_master, m_detail}) {
            if (now && (now == grid || grid->isAncestorOf(now)))
                m_lastGrid = grid;
        }
    });
}

void ShopBrowserWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    // Show events come again whenever the window is hidden and shown. The flag is set before
    // FormShow(), so a failed load is not repeated by the next show.
    m_shown = true;
    guard([this] { FormShow(); });
}

void ShopBrowserWindow::FormShow()
{
    myGridColumns(m_master, gridLayoutName(m_master));
    myGridColumns(m_detail, gridLayoutName(m_detail));
    // The shop is chosen first, so openMaster() applies the filter for that shop to the rows it
    // loads.
    m_shop->start();
    openMaster();
}

void ShopBrowserWindow::openMaster(const QString &conditions, const QVariantMap &params)
{
    // The conditions are appended as they stand, so they must start with a space and continue the
    // base statement, for example " and num_iid=:num_iid" after a where clause, with the value in
    // params.
    myQuery(m_masterSet, m_baseSql + conditions, params);
    m_shop->applyFilter();
    // Reloaded even if the current key is unchanged, since reloadDetailIfMoved() would skip that
    // case and leave old detail rows.
    m_shop->reloadDetail();
}

void ShopBrowserWindow::refreshClick()
{
    if (!m_masterSet->isOpen()) {
        openMaster();
        return;
    }
    // Reopening the set keeps its present statement; openMaster() would go back to the base and
    // lose the last search's conditions.
    m_masterSet->close();
    m_masterSet->open();
    m_shop->applyFilter();
    m_shop->reloadDetail();
}

void ShopBrowserWindow::excelClick()
{
    if (m_masterSet->isOpen() && !m_masterSet->isEmpty())
        myExportGrid4ToExcel(m_master);
}

void ShopBrowserWindow::printClick(bool preview)
{
    if (!m_lastGrid)
        return;
    if (preview)
        myGridPreview(m_lastGrid);
    else
        myGridPrint(m_lastGrid);
}

void ShopBrowserWindow::columnsClick()
{
    if (m_lastGrid)
        UGridColumns(m_lastGrid, gridLayoutName(m_lastGrid));
}

QString ShopBrowserWindow::gridLayoutName(const DataGrid *grid) const
{
    // The suffix keeps the two grids' layouts apart: a window named frmItem gives frmItemup and
    // frmItemdown. FormShow() and columnsClick() both take the name from here, so the object name
    // must be set before the first show and stay the same.
    return objectName() + (grid == m_master ? QStringLiteral("up") : QStringLiteral("down"));
}
