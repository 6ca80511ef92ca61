#pragma once

#include "framework/pick/ShopBrowser.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class SearchConditions;
class TfrmFindBase;

// One column of a pick dialog's grids: its caption, the field it shows, and how.
struct PickColumn
{
    QString caption;
    QString field;
    int width = 80;
    bool checkBox = false;
    QString displayFormat;
};

// What one pick dialog is, for the one pick mechanism (PickDialog): its window, its statements, its
// key, its category tree, its grids' columns and its search. Every statement ends with its WHERE
// clause, to which the search appends " and" conditions with bound values.
struct PickDescription
{
    enum class Tree {
        Groups, // treeSql gives parent_id, group_id, group_name rows nested below the root
        Flat,   // treeSql gives (id, name) rows, each a child of the root in query order
        None,   // no category tree (the settlement's voucher and settlement pickers)
    };

    QString formName; // the window's object name, e.g. "frmGoodsSelected"
    QString caption;  // "选择主商品"
    QSize size{905, 565};
    QString mainQuery; // object name of the main dataset, e.g. "q_goods"
    QString mainSql;
    QString selectedSql; // the selection list's statement; empty for single choice only
    QString keyField;    // "goods_code": ticks and unticks are recognised by it
    Tree tree = Tree::Groups;
    QString treeSql;
    QString treeFilterField;   // the main dataset's field a tree node's id filters
    QString countNoun;         // "主商品资料" in " 主商品资料，共 N 条记录！"
    QString findButton;        // object name of the search button ("lbfind", "m_LBFind"); empty: none
    QList<PickColumn> columns; // in order; the check-box column is the tick column

    // The search: the dialog to show, an optional preparation of it, and the conditions the
    // dialog's editors give (values bound, never spliced).
    std::function<TfrmFindBase *()> createFind;
    std::function<void(TfrmFindBase &)> prepareFind;
    std::function<void(const TfrmFindBase &, SearchConditions &)> conditions;

    // A shop-bound dialog (the platform's items and SKUs): the shop box and the keyword in a header,
    // the tree per shop (ShopBrowser); tree, treeSql and treeFilterField are then unused and the
    // count is shop.countText.
    ShopBrowserDescription shop;

    bool singleOnly() const { return selectedSql.isEmpty(); }
    bool shopBound() const { return !shop.treeSql.isEmpty(); }
};
