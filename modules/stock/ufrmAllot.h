#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class DocumentHeader;

// 仓库调拨单: commodities from an output storage to an input storage (which may be the same) at
// the output storage's average prices; a row's quantity may not exceed the output stock.
class ZUBRM_EXPORT TfrmAllot : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmAllot(QWidget *parent = nullptr);

    QVariant FOldStorageID;

    void myOpenAllot() { myOpen(); }
    void cxDBLookupComboBox1PropertiesChange();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void cxGrid1DBTableView1allot_numPropertiesEditValueChanged();

    // The output storage's stock of a commodity with its average prices (stock above 0, goods
    // with a brand); parameters storage and code.
    static QString typedCommodity();

protected:
    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;

private:
    void buildHeader();
    void buildGrid();

    SqlDataSet *q_out_storage = nullptr;
    SqlDataSet *q_in_storage = nullptr;
    DocumentHeader *m_header = nullptr;
};
