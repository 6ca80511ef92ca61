#pragma once

#include "framework/ufrmBase.h"
#include "modules/stock/zubrm_global.h"

#include <functional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class StockListStart;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmFindBase;
class TfrmAdjust_Stock;

// 盘店报表: book against counted figures of a batch per storage and commodity. The user ticks
// differences and generates, per storage, a prefilled stock adjustment from them. The ticks are
// never written back: the snapshot's isadjust is set by the adjustment's audit.
class ZUBRM_EXPORT TfrmTake_StockItem : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmTake_StockItem(QWidget *parent = nullptr);

    SqlDataSet *itemQuery() const { return q_take_stockItem; }
    DataGrid *grid() const { return m_grid; }
    QTimer *activateTimer() const { return TimerActivate; }

    // The search dialog's conditions become the statement (every value bound); the batch is
    // always a condition, so no batch chosen lists nothing.
    void runSearch(const TfrmFindBase &find);
    void m_LBFindClick();
    void cxCheckBox1Click();
    void cxButton1Click();
    void cxTreeView1Change(QTreeWidgetItem *node);
    void cb_zu_storagePropertiesChange();

    // Opens the generated adjustment modally; tests replace it to look at the window instead.
    std::function<void(TfrmAdjust_Stock &)> showAdjustment;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    // Fills the group tree and the storage box and reads the rows (none until searched).
    void fillChoices();
    void updateCount();
    // Shows the rows of the tree's group and the box's storage.
    void applyFilter();

    SqlDataSet *q_take_stockItem = nullptr;
    SqlDataSet *q_storage = nullptr;
    DataGrid *m_grid = nullptr;
    QTreeWidget *cxTreeView1 = nullptr;
    QComboBox *cb_zu_storage = nullptr;
    QCheckBox *cxCheckBox1 = nullptr;
    QLabel *m_count = nullptr;
    QTimer *TimerActivate = nullptr;
    StockListStart *m_start = nullptr;
};
