#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class DocumentHeader;

// 盘点单录入: a count sheet of one storage against the latest frozen batch. Commodities of the
// batch's snapshot for the storage are counted, priced at the snapshot's averages (or their own
// prices where the snapshot holds 0); one commodity may stand on several rows.
class ZUBRM_EXPORT TfrmCheck : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmCheck(QWidget *parent = nullptr);

    QVariant FOldStorageID;

    // A new sheet of the latest frozen batch; without one the window stays as it was.
    void startNewSheet();
    void cxDBLookupComboBox1PropertiesChange();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void cxGrid1DBTableView1allot_numPropertiesEditValueChanged();

protected:
    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;
    bool openOnShow() const override { return false; }
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader();
    void buildGrid();

    SqlDataSet *q_storage = nullptr;
    DocumentHeader *m_header = nullptr;
    bool m_started = false;
};
