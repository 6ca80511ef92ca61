#pragma once

#include "framework/ufrmBase.h"
#include "modules/stock/zubrm_global.h"

#include <functional>

class DataGrid;
class QTimer;
class StockListStart;
class TfrmFindBase;

// 盘点表报表: the count sheets of a batch. The user ticks sheets in 是否汇总 (a collected sheet
// stays ticked) and collects them: the ticks are applied and zu_check_collect recomputes the
// batch's counted figures, in one transaction.
class ZUBRM_EXPORT TfrmCheckList : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmCheckList(QWidget *parent = nullptr);

    SqlDataSet *sheetQuery() const { return q_check_master; }
    SqlDataSet *detailQuery() const { return q_detail; }
    DataGrid *grid() const { return m_grid; }

    void runSearch(const TfrmFindBase &find);
    void m_LBFindClick();
    void m_LBRefreshClick();
    void m_LBSelectAllClick();
    void m_LBCollectClick();
    void m_LBNewClick();
    void m_LBEditClick();

    // Opens a count sheet modally; tests replace it.
    std::function<void(const QString &checkId)> openSheet;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ticked(int row);
    // Print, preview or design of the list's template, each sheet with its own rows.
    void print(bool preview, bool design);

    SqlDataSet *q_check_master = nullptr;
    SqlDataSet *q_detail = nullptr;
    DataGrid *m_grid = nullptr;
    QTimer *ActivateFind = nullptr;
    StockListStart *m_start = nullptr;
    bool m_ticking = false;
};
