#pragma once

#include "framework/pick/ShopBrowserWindow.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

class SqlDataSet;
class QWidget;

// 合作分销关系管理: the distribution cooperations of every shop by distributor grade (the tree of the
// chosen shop), the product lines of the focused cooperation on the tab "所属产品线", and, on a
// double click on a line, that line's products of the cooperation's shop.
class ZUBIM_EXPORT TfrmFxCooperation : public ShopBrowserWindow
{
    Q_OBJECT

public:
    explicit TfrmFxCooperation(QWidget *parent = nullptr);

    SqlDataSet *cooperationQuery() const { return q_Cooperation; }
    SqlDataSet *productLineQuery() const { return q_ProductCat; }

    // Handlers, as the toolbar and the product-line grid call them.
    void findClick() override;
    void productLineDoubleClicked();

private:
    void addColumns();

    SqlDataSet *q_Cooperation = nullptr;
    SqlDataSet *q_ProductCat = nullptr;
};
