#pragma once

#include "framework/ufrmBase.h"
#include "modules/stock/zubrm_global.h"

class DataGrid;
class QLineEdit;
class StockListStart;

// 生成盘点批次: the stocktaking batches. New and edit through TfrmTake_StockEdit; freeze copies
// the book stock of every storage; finish closes a frozen batch; only a new batch is edited or
// deleted. Each change of state happens only from the expected state, in the statement.
class ZUBRM_EXPORT TfrmTake_Stock : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmTake_Stock(QWidget *parent = nullptr);

    SqlDataSet *batchQuery() const { return q_take_stock; }
    DataGrid *grid() const { return m_grid; }

    void m_LBNewClick();
    void m_LBEditClick();
    void m_LBDelClick();
    void m_LBNewTakeClick();
    void m_LBNewTakeCloseClick();
    void m_LBRefreshClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString currentBatch() const;
    int currentState() const;

    SqlDataSet *q_take_stock = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *findtext = nullptr;
    StockListStart *m_start = nullptr;
};
