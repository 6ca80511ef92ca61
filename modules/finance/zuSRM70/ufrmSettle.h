#pragma once

#include "modules/finance/zuSRM70/SupplierAccountWindow.h"

class DataGrid;
class QLabel;

// 供应商结算单: the audited receipts and returns of one supplier taken in through the voucher
// picker, the fees charged against the supplier, and below them the supplier's account figures.
class ZUSRM_EXPORT TfrmSettle : public SupplierAccountWindow
{
    Q_OBJECT

public:
    explicit TfrmSettle(QWidget *parent = nullptr);

    void myOpenSettle() { myOpen(); }
    SqlDataSet *feeQuery() const { return q_outlay; }
    DataGrid *feeGrid() const { return m_feeGrid; }

    void cxDBButtonEdit1PropertiesEditValueChanged();
    void cxDBButtonEdit1PropertiesButtonClick();
    // Appends an empty fee row (the fee grid's navigator).
    void feeInsertClick();
    void feeDeleteClick();

protected:
    void openLookups() override;
    bool headerReadyForRows() override;
    void addDetailRows() override { takeInVouchers(); }
    void refreshLabels() override;
    QList<SqlDataSet *> detailSets() const override { return {q_detail, q_outlay}; }
    SqlDataSet *printSubDetail() const override { return q_outlay; }

private:
    void buildGrid();
    void buildFooter();
    void takeInVouchers();

    SqlDataSet *q_outlay = nullptr;
    SqlDataSet *q_earn_pay = nullptr;
    DataGrid *m_feeGrid = nullptr;
    QHash<QString, QLabel *> m_figures; // the supplier's account, by field
};
