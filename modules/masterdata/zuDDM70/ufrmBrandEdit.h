/*
 * Declares a dialog with just a constructor; its editors come from the description given to the
 * base class.
 */
#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 品牌资料: the brand dialog.
class ZUDDM_EXPORT TfrmBrandEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmBrandEdit(QWidget *parent = nullptr);

};
