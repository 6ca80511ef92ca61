#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class DocumentHeader;

// 库存调整单: a signed quantity per commodity in one storage. The difference report of a
// stocktaking opens it prefilled (FPrefilled): header and rows locked, the toolbar as usual.
class ZUBRM_EXPORT TfrmAdjust_Stock : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmAdjust_Stock(QWidget *parent = nullptr);

    bool FPrefilled = false;
    QVariant FOldStorageID;

    void myOpenAdjust_Stock() { myOpen(); }
    // The prefilled document of a stocktaking's differences: a new adjustment of the storage
    // with the given rows (commodity_code, bar, goods_name, style, color, stock_num, stock,
    // cost_price, sales_price), marked as coming from the batch.
    void prefill(int storageId, const QString &takeId, const QList<QVariantMap> &rows);

    void cxDBLookupComboBox1PropertiesChange();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);

protected:
    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;
    bool openOnShow() const override { return !FPrefilled; }

private:
    void buildHeader();
    void buildGrid();

    SqlDataSet *q_storage = nullptr;
    DocumentHeader *m_header = nullptr;
};
