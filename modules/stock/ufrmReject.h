#pragma once

#include "modules/stock/CommodityRowsWindow.h"

// 供应商退货单: stock of a return storage sent back to its supplier. Only commodities the storage
// holds can be returned, no more than it holds, and the storage cannot change once rows exist.
class ZUBRM_EXPORT TfrmReject : public CommodityRowsWindow
{
    Q_OBJECT

public:
    explicit TfrmReject(QWidget *parent = nullptr);

    int FOldStorageID = 0;

    void myOpenReject() { myOpen(); }
    void cxDBLookupComboBox1PropertiesChange();
    // The quantity of the current row was entered.
    void cxGrid1DBTableView1reject_numPropertiesEditValueChanged();

protected:
    void documentOpened() override;
    QString commodityLookupSql() const override;
    QString commodityPickSql() const override;

private:
    bool m_checking = false;
};
