#pragma once

#include "framework/WindowToolbar.h"
#include "framework/pick/ShopBrowser.h"
#include "framework/ufrmBase.h"
#include "framework/zubase_global.h"

#include <QList>
#include <QStyle>
#include <QVariantMap>

#include <functional>

class DataGrid;
class SqlDataSet;
class QWidget;

// The body of a window over one shop's platform data, written once for browse windows and pick
// dialogs alike: the toolbar `dxBarManager1Bar1` (the descendant's own buttons first, then search,
// refresh, export, print, preview, column layout and close), on the left the shop box above a
// captioned tree (`Panel1`, `Panel3`), on the right the keyword, the count, the master grid
// `cxGrid1` and, under a splitter, the master row's details on one tab (`cxPageControl1`,
// `cxTabSheet1`, grid `cxGrid2`). The shop browser filters the master and reloads the details.
//
// A descendant creates its master and detail sets (with their statements), calls build() with its
// description and its columns, and answers findClick() with its own search dialog.
class ZUBASE_EXPORT ShopBrowserWindow : public TfrmBase
{
    Q_OBJECT

public:
    ShopBrowser *shopBrowser() const { return m_shop; }
    DataGrid *masterGrid() const { return m_master; }
    DataGrid *detailGrid() const { return m_detail; }

    // Handlers, as the toolbar calls them.
    virtual void findClick() = 0;
    void refreshClick();
    void excelClick();
    void printClick(bool preview);
    void columnsClick();

protected:
    using Button = WindowToolbar::Button;
    // What differs between the windows besides their columns.
    struct Layout
    {
        ShopBrowserDescription shop;
        QString treeCaption;   // above the tree, e.g. " 类别"
        QString detailCaption; // the details' tab
        QList<int> masterDetailSizes{400, 220};
        QList<int> leftRightSizes{220, 880};
        QList<Button> leading; // ahead of the common buttons
    };

    explicit ShopBrowserWindow(QWidget *parent = nullptr);

    // Lays the window out around master (whose statement is the base every search adds its
    // conditions to) and detail, reopened from detailSql with the master's detailField.
    void build(const Layout &layout, SqlDataSet *master, SqlDataSet *detail, const QString &detailSql,
               const QString &detailField);

    void showEvent(QShowEvent *event) override;
    // The first show: column layouts, then the shop box and the master.
    virtual void FormShow();
    // Opens the master on its base statement and the conditions given; the shop and tree filter
    // stay and the details follow.
    void openMaster(const QString &conditions = QString(), const QVariantMap &params = {});
    // The left panel (shop box and tree).
    QWidget *leftPanel() const { return m_left; }

private:
    QString gridLayoutName(const DataGrid *grid) const;

    SqlDataSet *m_masterSet = nullptr;
    DataGrid *m_master = nullptr;
    DataGrid *m_detail = nullptr;
    DataGrid *m_lastGrid = nullptr;
    ShopBrowser *m_shop = nullptr;
    QWidget *m_left = nullptr;
    QString m_baseSql;
    bool m_shown = false;
};
