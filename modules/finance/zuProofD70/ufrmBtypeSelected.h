#pragma once

#include "framework/pick/PickDialog.h"
#include "modules/finance/zuProofD70/zuproof_global.h"

// 选择收支项目: one income or expense item of zu_btype; the opener reads btype_id and btype_name.
class ZUPROOF_EXPORT TfrmBtypeSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmBtypeSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
