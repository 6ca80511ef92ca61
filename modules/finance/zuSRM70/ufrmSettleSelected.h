#pragma once

#include "framework/pick/PickDialog.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 选择结算单: the audited settlements of one supplier that a payment can take in (q_settle,
// parameter supplier_code); ticked ones are listed in q_selected.
class ZUSRM_EXPORT TfrmSettleSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmSettleSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
