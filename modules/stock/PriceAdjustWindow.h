#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/PriceAdjustment.h"
#include "modules/stock/zubrm_global.h"

class DocumentHeader;

// The document window of the four price adjustments (TfrmAdjust_cPrice, TfrmAdjust_sPrice,
// TfrmAdjust_Price, TfrmAdjust_Cost): one window described four times. Rows take an article by
// code (commodity kinds also by bar code, replaced by the code) or by the picker, and a new
// price held against the article's other price.
class ZUBRM_EXPORT PriceAdjustWindow : public DocumentWindow
{
    Q_OBJECT

public:
    explicit PriceAdjustWindow(const PriceAdjustment::Description &description, QWidget *parent = nullptr);

    const PriceAdjustment::Description &description() const { return m_description; }

    // The code of the current row was typed.
    void codeEditValueChanged();
    void codeButtonClick(int row);
    // The new price of the current row was entered.
    void cxGrid1DBTableView1newsales_pricePropertiesEditValueChanged();

protected:
    void newDetailRow() override;
    void documentOpened() override;

private:
    void buildHeader();
    void buildGrid();

    const PriceAdjustment::Description &m_description;
    DocumentHeader *m_header = nullptr;
};
