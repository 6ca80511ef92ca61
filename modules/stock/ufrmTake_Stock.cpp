/*
 * Manages the list of stocktaking batches and takes each through its states: 0 new, 1 frozen, 2
 * finished. New and edit work on the current row of q_take_stock, which the edit dialog shares and
 * saves. Delete, freeze and finish go through StocktakeService straight to the database, so the
 * list is read again afterwards. Each button first checks the state shown in the list, through
 * currentState().
 */
#include "modules/stock/ufrmTake_Stock.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "modules/stock/BusyCursor.h"
#include "modules/stock/StockKindSupport.h"
#include "modules/stock/StockListStart.h"
#include "modules/stock/StockWindowParts.h"
#include "modules/stock/StocktakeService.h"
#include "modules/stock/ufrmTake_StockEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmTake_Stock"), [] { return new TfrmTake_Stock; }, QStringLiteral("生成盘点批次"));

} // namespace

TfrmTake_Stock::TfrmTake_Stock(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmTake_Stock"));
    setWindowTitle(QStringLiteral("生成盘点批次"));
    resize(800, 500);
    q_take_stock = new SqlDataSet(this);
    q_take_stock->setObjectName(QStringLiteral("q_take_stock"));
    // Ordering by length first puts numbers kept as text into numeric order: "9" comes before
    // "10", where a plain text order would put "10" first.
    q_take_stock->setSql(QStringLiteral("select * from zu_take_stock order by length(take_id),take_id"));
    // The row to update is found by take_id as it was read, through :OLD_take_id.
    StockKindSupport::setTableUpdates(*q_take_stock, QStringLiteral("zu_take_stock"),
                                      QStringLiteral("take_id,take_name,input_ren,input_time,take_state"),
                                      QStringLiteral("take_id=:OLD_take_id"));
    q_take_stock->addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                                     [](const SqlDataSet::Row &row) {
                                         // A null take_state also reads as 0 and shows as "新建"; a
                                         // code outside 0 to 2 leaves the cell empty.
                                         switch (row.value(QStringLiteral("take_state")).toInt()) {
                                         case 0:
                                             return QVariant(QStringLiteral("新建"));
                                         case 1:
                                             return QVariant(QStringLiteral("已冻结"));
                                         case 2:
                                             return QVariant(QStringLiteral("已完成"));
                                         default:
                                             return QVariant();
                                         }
                                     });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar *toolbar = WindowToolbar::create(this);
    WindowToolbar::addButtons(
        toolbar, this,
        {
            {"m_LBNew", "新增", QStyle::SP_FileIcon, [this] { m_LBNewClick(); }},
            {"m_LBEdit", "修改", QStyle::SP_FileDialogDetailedView, [this] { m_LBEditClick(); }},
            {"m_LBDel", "删除", QStyle::SP_TrashIcon, [this] { m_LBDelClick(); }},
            {"m_LBNewTake", "冻结商品库存", QStyle::SP_DialogApplyButton, [this] { m_LBNewTakeClick(); }},
            {"m_LBNewTakeClose", "结束盘点", QStyle::SP_DialogOkButton, [this] { m_LBNewTakeCloseClick(); }},
            {"m_LBRefresh", "刷新", QStyle::SP_BrowserReload, [this] { m_LBRefreshClick(); }},
            {"m_LBExcel", "导出Excel", QStyle::SP_DialogSaveButton,
             [this] {
                 if (!q_take_stock->isEmpty())
                     myExportGrid4ToExcel(m_grid);
             }},
            {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { myGridPrint(m_grid); }},
            {"m_LBPreview", "打印预览", QStyle::SP_FileDialogContentsView, [this] { myGridPreview(m_grid); }},
            {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { UGridColumns(m_grid, objectName()); }},
            {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
        });
    layout->addWidget(toolbar);
    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addWidget(new QLabel(QStringLiteral("搜索关键字："), bar));
    findtext = new QLineEdit(bar);
    findtext->setObjectName(QStringLiteral("findtext"));
    barLayout->addWidget(findtext);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    m_grid = StockWindowParts::listGrid(this, q_take_stock,
                                        {{"take_id", "盘点代码", 80, ""},
                                         {"take_name", "盘点名称", 200, ""},
                                         {"input_ren", "录入人", 70, ""},
                                         {"input_time", "录入时间", 140, ""},
                                         {"state_name", "状态", 70, ""}},
                                        {}, [this] { guard([this] { m_LBEditClick(); }); });
    m_grid->setReadOnly(true);
    connect(findtext, &QLineEdit::textChanged, m_grid, &DataGrid::setSearchText);
    // The constructor does not open the query itself. It hands over the refresh as a callback, so
    // the first load takes the same path as the refresh button.
    m_start = new StockListStart(this, m_grid, [this] { m_LBRefreshClick(); });
    layout->addWidget(m_grid, 1);
}

void TfrmTake_Stock::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    m_start->shown();
}

QString TfrmTake_Stock::currentBatch() const
{
    // An empty list gives an empty string, which m_LBRefreshClick takes as no row to return to.
    return q_take_stock->isEmpty() ? QString() : q_take_stock->value(QStringLiteral("take_id")).toString();
}

int TfrmTake_Stock::currentState() const
{
    // -1 for an empty list equals none of the state codes, so a check for 0 or 1 fails on it.
    return q_take_stock->isEmpty() ? -1 : q_take_stock->value(QStringLiteral("take_state")).toInt();
}

void TfrmTake_Stock::m_LBRefreshClick()
{
    // Remembered before close(), since the current row is lost with the result. After a delete the
    // old number is no longer found in the new rows.
    const QString current = currentBatch();
    q_take_stock->close();
    q_take_stock->setConnectionName(getdbconn());
    q_take_stock->open();
    if (!current.isEmpty())
        q_take_stock->locate(QStringLiteral("take_id"), current);
}

void TfrmTake_Stock::m_LBNewClick()
{
    // The row is appended before the dialog exists because the dialog's editors bind to the
    // query's current row.
    q_take_stock->append();
    q_take_stock->setValue(QStringLiteral("input_ren"), getempname());
    TfrmTake_StockEdit dialog(q_take_stock, true);
    if (dialog.exec() != QDialog::Accepted) {
        // Two steps are needed: cancel() drops the row still being entered, and cancelUpdates()
        // drops a row that the dialog posted but could not save. Batches saved earlier in the same
        // dialog stay, because the dialog has already called commitUpdates() for them.
        q_take_stock->cancel();
        q_take_stock->cancelUpdates();
    }
}

void TfrmTake_Stock::m_LBEditClick()
{
    if (q_take_stock->isEmpty())
        return;
    // The name can be changed only in state 0; a frozen or finished batch gets a message.
    if (currentState() != 0) {
        MessageBox::error(this, QStringLiteral("此【盘点批次】不是新建状态！"));
        return;
    }
    q_take_stock->edit();
    TfrmTake_StockEdit dialog(q_take_stock, false);
    // Undone as in m_LBNewClick, so the list shows the stored name again.
    if (dialog.exec() != QDialog::Accepted) {
        q_take_stock->cancel();
        q_take_stock->cancelUpdates();
    }
}

void TfrmTake_Stock::m_LBDelClick()
{
    // Unlike edit, a batch in another state is passed over without a message.
    if (q_take_stock->isEmpty() || currentState() != 0)
        return;
    if (!MessageBox::question(this, QStringLiteral("真的要删除【盘点批次】吗!")))
        return;
    StocktakeService(Session::database()).removeBatch(currentBatch());
    m_LBRefreshClick();
}

void TfrmTake_Stock::m_LBNewTakeClick()
{
    if (q_take_stock->isEmpty())
        return;
    if (currentState() != 0) {
        MessageBox::error(this, QStringLiteral("此【盘点批次】不是新建状态！"));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("真的【冻结商品库存】吗?")))
        return;
    // The error is shown here and the refresh below still runs, so the list shows the state in the
    // database even when freezing was refused, for instance because another user froze the batch
    // first.
    try {
        // Declared inside the try block so that it is destroyed before the catch shows its
        // message.
        BusyCursor busy;
        StocktakeService(Session::database()).freeze(currentBatch());
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
    }
    m_LBRefreshClick();
}

void TfrmTake_Stock::m_LBNewTakeCloseClick()
{
    if (q_take_stock->isEmpty())
        return;
    // Only a frozen batch can be finished: state 0 has to pass through freeze to reach 1, and
    // state 2 is already closed.
    if (currentState() != 1) {
        MessageBox::error(this, QStringLiteral("此【盘点批次】不是已冻结状态！"));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("真的【结束盘点】吗?")))
        return;
    try {
        StocktakeService(Session::database()).finish(currentBatch());
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
    }
    m_LBRefreshClick();
}
