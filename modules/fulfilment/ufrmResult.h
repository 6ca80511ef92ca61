#pragma once

#include "dialogs/SkuMapping.h"
#include "framework/find/SearchConditions.h"
#include "framework/ufrmBase.h"
#include "modules/fulfilment/zupsm_global.h"

class DataGrid;
class FieldMemo;
class QLabel;
class QLineEdit;
class SkuCodeColumn;
class SqlDataSet;

// 销售退款终端: the buyers' refund requests not yet taken into a refund document, each with its
// own order line, its SKU mapped to a commodity as in the order terminals, searched with a dialog,
// and the selected refunds of one buyer turned into a refund document ("生成退款单").
class ZUPSM_EXPORT TfrmResult : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmResult(QWidget *parent = nullptr);

    // The search's conditions; the refresh keeps them.
    SearchConditions FSearchWhere;

    SqlDataSet *refundQuery() const { return q_refund; }
    DataGrid *refundGrid() const { return m_grid; }

    // The list's statement: the unhandled refunds in the listed states, each joined to its own
    // order line (by oid) and through the line's SKU to the mapped commodity, then `search`.
    static QString statement(const QString &search);

    void FormShow();
    void m_LBFindClick();
    void lbrefreshClick();
    void cxTextEdit1PropertiesChange();
    void findtextPropertiesChange();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void m_LBNewPickingClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBTColClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolbar();
    void buildBody();
    void reopen();
    void updateStatusBar();
    // The selected rows in the order they were selected.
    QList<int> selectedRows() const;
    QVariantMap line(int row) const;
    QVariantMap skuKey() const;
    // Shows what the mapping left in the current row: the code, and the commodity's bar code and
    // cost (an unknown typed value empties them).
    void showMapping(const SkuMapping::Result &result, const QString &typed);

    SqlDataSet *q_refund = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_quickFilter = nullptr;
    QLineEdit *m_keyword = nullptr;
    FieldMemo *m_reason = nullptr;
    FieldMemo *m_desc = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_sum = nullptr;
    bool m_shown = false;
    SkuCodeColumn *m_codeColumn = nullptr;
};
