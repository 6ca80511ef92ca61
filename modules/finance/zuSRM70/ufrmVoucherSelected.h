#pragma once

#include "framework/pick/PickDialog.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 选择单据: the audited receipts and returns of one supplier that a settlement can take in
// (q_voucher, parameter supplier_code); ticked ones are listed in q_selected.
class ZUSRM_EXPORT TfrmVoucherSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmVoucherSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
