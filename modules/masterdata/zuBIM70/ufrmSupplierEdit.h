#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 供应商信息: the supplier dialog with, in change mode, the tab of the main goods the supplier
// delivers ("对应主商品"), written with the supplier row in one transaction.
class ZUBIM_EXPORT TfrmSupplierEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmSupplierEdit(QWidget *parent = nullptr);

    static LinkedRowsDescription goodsDescription();
};
