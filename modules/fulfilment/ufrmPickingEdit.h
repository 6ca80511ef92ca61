#pragma once

#include "framework/ufrmBase.h"
#include "modules/fulfilment/zupsm_global.h"

class DataGrid;
class QLineEdit;
class SqlDataSet;

// 快递单批量录入: the packer collects picking numbers with their courier and waybill number in a
// grid (typed row by row, or through the scanning dialog "新增") and "保存" writes them to the
// documents, all rows in one transaction.
class ZUPSM_EXPORT TfrmPickingEdit : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmPickingEdit(QWidget *parent = nullptr);

    SqlDataSet *entryQuery() const { return q_picking_master; }
    DataGrid *grid() const { return cxGrid1DBTableView1; }

    // Fills the current row from the document whose number it holds; every column empty (the
    // number too) when there is none.
    void pickingIdChanged();
    void lbnewClick();
    void blsaveClick();
    void lbexcelClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBTColClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool enterPressed(int row, const QString &field);
    void print(bool preview, bool design);

    SqlDataSet *q_picking_master = nullptr;
    SqlDataSet *q_logistics = nullptr;
    DataGrid *cxGrid1DBTableView1 = nullptr;
    QLineEdit *findtext = nullptr;
    bool m_shown = false;
    bool m_filling = false;
};
