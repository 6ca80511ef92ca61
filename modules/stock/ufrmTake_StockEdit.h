#pragma once

#include "framework/ufrmBase.h"
#include "modules/stock/zubrm_global.h"

class QCheckBox;

// 生成盘点批次 (the batch dialog): the batch's number (read-only) and name, bound to the batch
// list's query FQuery. New mode (check box enabled) numbers the batch from the counter; each save
// is one transaction.
class ZUBRM_EXPORT TfrmTake_StockEdit : public TfrmBase
{
    Q_OBJECT

public:
    TfrmTake_StockEdit(SqlDataSet *query, bool adding, QWidget *parent = nullptr);

    SqlDataSet *FQuery = nullptr;

    void cxButton1Click();

private:
    QCheckBox *cxCheckBox1 = nullptr;
    bool m_adding = false;
};
