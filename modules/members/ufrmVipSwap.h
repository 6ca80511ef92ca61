#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/members/zucrm_global.h"

class DocumentHeader;

// 会员积分换礼: a member card's points exchanged for gifts. The header takes the card (only one
// that is not disabled) and its remaining points; the points redeemed never exceed them. The
// gift rows are commodities of enabled goods with a brand, one unit each unless typed otherwise,
// never more than the commodity's stock.
class ZUCRM_EXPORT TfrmVipSwap : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmVipSwap(QWidget *parent = nullptr);

    // The member code last accepted in the header.
    QString FOldVipCode;

    void myOpenVipSwap() { myOpen(); }

    void cxDBButtonEdit1PropertiesEditValueChanged();
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxDBTextEdit2PropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void cxGrid1DBTableView1vipswap_numPropertiesEditValueChanged();

protected:
    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;

private:
    void buildHeader();
    void buildGrid();

    SqlDataSet *q_viptype = nullptr;
    DocumentHeader *m_header = nullptr;
};
