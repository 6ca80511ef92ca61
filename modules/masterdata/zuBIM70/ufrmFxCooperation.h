#pragma once

#include "framework/ufrmBase.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

class DataGrid;
class ShopBrowser;
class SqlDataSet;
class QWidget;

// 合作分销关系管理: the distribution cooperations of every shop by distributor grade (the tree of the
// chosen shop), the product lines of the focused cooperation on the tab "所属产品线", and, on a
// double click on a line, that line's products of the cooperation's shop.
class ZUBIM_EXPORT TfrmFxCooperation : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmFxCooperation(QWidget *parent = nullptr);

    SqlDataSet *cooperationQuery() const { return q_Cooperation; }
    SqlDataSet *productLineQuery() const { return q_ProductCat; }
    ShopBrowser *shopBrowser() const { return m_shop; }

    // Handlers, as the toolbar and the product-line grid call them.
    void findClick();
    void refreshClick();
    void excelClick();
    void printClick(bool preview);
    void columnsClick();
    void productLineDoubleClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void FormShow();

    SqlDataSet *q_Cooperation = nullptr;
    SqlDataSet *q_ProductCat = nullptr;
    DataGrid *m_cooperations = nullptr;
    DataGrid *m_lines = nullptr;
    DataGrid *m_lastGrid = nullptr;
    ShopBrowser *m_shop = nullptr;
    QString FBaseSQL;
    bool m_shown = false;
};
