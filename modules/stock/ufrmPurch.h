#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class FieldLineEdit;
class LookupComboBox;
class QLabel;

// 进货单: the purchase receipt's document window. The header takes a supplier and a receiving
// storage; rows are commodities that the supplier delivers, entered by code or bar code or picked,
// with the quantity received.
class ZUBRM_EXPORT TfrmPurch : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmPurch(QWidget *parent = nullptr);

    QString FOldSupplierCode;

    void myOpenPurch() { myOpen(); }

    // Header and grid handlers.
    void cxDBButtonEdit1PropertiesEditValueChanged();
    void cxDBButtonEdit1PropertiesButtonClick();
    // The commodity code of the current row was typed.
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void m_LBOrderClick();

protected:
    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;

private:
    void buildHeader();
    void buildGrid();
    void refreshLabels();
    bool supplierGiven();
    bool enterPressed(int row, const QString &field);

    SqlDataSet *q_storage = nullptr;
    FieldLineEdit *m_supplier = nullptr;
    LookupComboBox *m_storage = nullptr;
    QLabel *m_supplierName = nullptr;
    QLabel *m_money = nullptr;
    QLabel *m_input = nullptr;
    QLabel *m_audit = nullptr;
    QLabel *m_state = nullptr;
};
