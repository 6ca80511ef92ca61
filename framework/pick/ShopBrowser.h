#pragma once

#include "framework/zubase_global.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class SqlDataSet;
class TfrmBase;

// What a shop-bound window is for the shop browser (ShopBrowser).
struct ShopBrowserDescription
{
    // The shop's categories as rows (parent_id, group_id, group_name), the shop bound as :nick. A
    // row whose parent is not among them goes under the root "所有类别", so a flat list (parent 0)
    // becomes one level.
    QString treeSql;
    // The master's column that holds the shop; empty when choosing a shop does not filter the rows
    // (the window shows every shop's rows and the tree only changes).
    QString shopField = QStringLiteral("nick");
    // The master's column a category node's id filters. Compared as text with the id, so a text
    // column (tb_item.seller_cids) and an integer one (fx_Product.productcat_id) work alike.
    QString categoryField;
    // The count above the master grid, %1 the number of visible master rows.
    QString countText;
    QString treeName = QStringLiteral("cxTreeView1");
    QString countName = QStringLiteral("Panel6");
    QString keywordHint; // the keyword editor's hint
};

// The shop-bound browser, written once for every window over the platform's per-shop data (items,
// SKUs, distribution products, cooperations), pick dialogs and browse windows alike:
// - the shop box `cb_nick` (label "掌柜名称：") filled from tb_shop; choosing a shop rebuilds the
//   tree below the root "所有类别" from the shop's categories and filters the master to the shop;
// - a tree node filters the master locally to the node's category within the shop; the root to
//   the shop alone (the master is always filtered by the chosen shop when shopField is set);
// - the keyword editor `findtext` (label "搜索关键字："): every cell of the registered grids whose
//   text contains the trimmed keyword is drawn red; blanks highlight nothing;
// - the count label shows countText for the master's visible rows after every change;
// - an optional detail dataset is reopened for the master's current row whenever the master opens
//   or its current row changes (statement with one parameter taken from a master column).
//
// How a window describes itself to it:
//     ShopBrowserDescription d;
//     d.treeSql = "select parent_cid parent_id,cid group_id,name group_name from tb_seller_cids "
//                 "where nick=:nick order by parent_cid,sort_order,cid";
//     d.categoryField = "seller_cids";
//     d.countText = "  宝贝资料，共 %1 条记录！";
//     m_shop = new ShopBrowser(this, d);          // creates cb_nick, findtext, the tree, the count
//     m_shop->setMaster(q_item, cxGrid1);         // dataset filtered, grid highlighted
//     m_shop->setDetail(q_sku, cxGrid2, "select ... where tb_sku.num_iid=:num_iid", "num_iid");
//     ...place shopBox(), keywordEdit(), tree(), countLabel() (and their labels) in the layout...
//     on the first show, after opening the master: m_shop->start();
// The browser only reads; its widgets belong to the window. Failures show the window's error box.
class ZUBASE_EXPORT ShopBrowser : public QObject
{
    Q_OBJECT

public:
    ShopBrowser(TfrmBase *window, ShopBrowserDescription description);
    ~ShopBrowser() override;

    const ShopBrowserDescription &description() const { return m_description; }

    QComboBox *shopBox() const { return m_shopBox; }
    QLabel *shopLabel() const { return m_shopLabel; }
    QLineEdit *keywordEdit() const { return m_keyword; }
    QLabel *keywordLabel() const { return m_keywordLabel; }
    QTreeWidget *tree() const { return m_tree; }
    QLabel *countLabel() const { return m_count; }

    void setMaster(SqlDataSet *master, DataGrid *grid);
    // Another grid whose cells the keyword highlights.
    void addHighlightGrid(DataGrid *grid);
    // The detail: reopened with :param = the master's masterField (null when the master is empty).
    void setDetail(SqlDataSet *detail, DataGrid *grid, const QString &sql, const QString &masterField,
                   const QString &param = QString());

    // Fills the shop box from tb_shop and chooses the first shop.
    void start();
    QString shop() const;
    // The chosen node's category id; null for the root.
    QVariant category() const { return m_category; }
    // The master's filter for the shop and node as they stand (after the master was reopened, or
    // after a caller lifted it for a moment).
    void applyFilter();
    void reloadDetail();

    // Handlers, as the shop box, the tree and the keyword editor call them.
    void shopChanged();
    void categoryChanged(QTreeWidgetItem *node);
    void keywordChanged(const QString &text);
    void updateCount();

private:
    void fillTree();
    // Reopens the detail when the master's current row names another key than the loaded one.
    void reloadDetailIfMoved();

    TfrmBase *m_window;
    ShopBrowserDescription m_description;
    QComboBox *m_shopBox = nullptr;
    QLabel *m_shopLabel = nullptr;
    QLineEdit *m_keyword = nullptr;
    QLabel *m_keywordLabel = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_count = nullptr;
    QPointer<SqlDataSet> m_master;
    QPointer<SqlDataSet> m_detail;
    QList<QPointer<DataGrid>> m_grids;
    QString m_detailSql;
    QString m_detailField;
    QString m_detailParam;
    QVariant m_category;
    QVariant m_detailKey;
    bool m_detailLoaded = false;
    bool m_filling = false;
};
