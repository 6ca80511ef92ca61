#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/fulfilment/CounterSale.h"
#include "modules/fulfilment/zupsm_global.h"

class QLabel;
class QLineEdit;

// Pos销售: the counter sale. The cashier enters commodities by code or bar code (or picks them),
// optionally a member card, whose type gives a discount on the lines filled after it and points
// on the sale, records the payments by type and settles with "保存并结算": the sale is numbered,
// stored with its lines and payments and booked by zu_audit_sales in one transaction, and the
// window is ready for the next sale. A stored sale is loaded by its number to be viewed and
// printed; it is never changed.
class ZUPSM_EXPORT TfrmPos : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmPos(QWidget *parent = nullptr);

    SqlDataSet *paymentsQuery() const { return q_sales_pay; }
    DataGrid *paymentsGrid() const { return m_payGrid; }

    // Reopens the payment types, then the sale FDocID names with its lines and payments.
    void myOpenSales();

    // The toolbar's handlers that differ from the other documents'.
    void m_LBNewClick();
    void m_LBNewItemClick() override;
    void m_LBDelItemClick();
    void m_LBSaveClick();
    void m_LBTColClick();
    // Enter in the number box: the stored sale of that number.
    void cxTextEdit1KeyEnter();
    // The member code was entered or changed.
    void bEditvip_codePropertiesChange();
    void bEditvip_codePropertiesButtonClick();
    // The commodity code or bar code of the current line was typed.
    void commodityCodeTyped();
    void commodityCodeButtonClick(int row);

protected:
    void openLookups() override;
    void newDetailRow() override;
    void documentOpened() override;
    QList<SqlDataSet *> detailSets() const override { return {q_detail, q_sales_pay}; }
    std::unique_ptr<DocumentService> createService() override;

private:
    void buildToolbarButtons();
    void buildHeader();
    void buildLinesGrid();
    void buildPaymentsArea();
    // Shows the member the code names, with its rates; an unknown code that is not blank is
    // reported. Returns whether the code is blank or names a card in use.
    bool lookUpMember(bool report);
    void refreshLineTotals();
    void refreshPaid();
    void print(bool preview, bool design);
    // The refusal for a stored sale; true when the shown sale is stored.
    bool refusedAsStored();
    // A payment that has an amount or a code must name a payment type.
    bool paymentsComplete();

    SqlDataSet *q_pay = nullptr;
    SqlDataSet *q_sales_pay = nullptr;
    DataGrid *m_payGrid = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_vipCode = nullptr;
    QLabel *m_vipName = nullptr;
    QLabel *m_vipType = nullptr;
    QLabel *m_integralTax = nullptr;
    QLabel *m_discountTax = nullptr;
    QLabel *m_sumMoney = nullptr;
    QLabel *m_payMoney = nullptr;
    QLabel *m_refundMoney = nullptr;
    QLabel *m_integral = nullptr;
    CounterSale::Member m_member;
    QString m_lookedUpCode;
    bool m_stored = false;
};
