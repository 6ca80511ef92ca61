/*
 * Collects waybill entries in a grid over a dataset that starts without rows, then hands them to
 * PickingBatchWrites in one go when the user saves. A typed picking number comes back through the
 * dataset's change signal and a queued call, which fills the row from the stored document and
 * moves the cursor to the courier. A chosen courier moves it to the waybill number, and Enter
 * there goes on to the next row. The flag m_filling is shared by the signal handler, the row
 * filling and the scanning dialog: while it is set, values written by code start none of these
 * steps.
 */
#include "modules/fulfilment/ufrmPickingEdit.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/DataGridRowEntry.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "modules/fulfilment/PickingBatchWrites.h"
#include "modules/fulfilment/SellerVariables.h"
#include "modules/fulfilment/ufrmPost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmPickingEdit"), [] { return new TfrmPickingEdit; }, QStringLiteral("快递单批量录入"));

// The columns pickingIdChanged copies or clears. They also stand in the select of the entry
// dataset and in the lookup query, so a new column has to be added in all three places.
const QStringList entryColumns{QStringLiteral("picking_id"), QStringLiteral("buyer_nick"),
                               QStringLiteral("receiver_name"), QStringLiteral("post"),
                               QStringLiteral("post_no")};

} // namespace

TfrmPickingEdit::TfrmPickingEdit(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmPickingEdit"));
    setWindowTitle(QStringLiteral("快递单批量录入"));
    resize(900, 560);
    q_picking_master = new SqlDataSet(this);
    q_picking_master->setObjectName(QStringLiteral("q_picking_master"));
    // Opened empty: rows are only collected here, and written by explicit statements on save.
    q_picking_master->setSql(QStringLiteral("select picking_id,buyer_nick,receiver_name,post,post_no "
                                            "from zu_picking_master where 1=2"));
    q_logistics = new SqlDataSet(this);
    q_logistics->setObjectName(QStringLiteral("q_logistics"));
    q_logistics->setSql(QStringLiteral("select * from tb_logistics where logistics_state=0"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar *toolbar = WindowToolbar::create(this);
    layout->addWidget(toolbar);
    WindowToolbar::addButtons(toolbar, this,
                              {
                                  {"lbnew", "新增", QStyle::SP_FileIcon, [this] { lbnewClick(); }},
                                  {"blsave", "保存", QStyle::SP_DialogSaveButton, [this] { blsaveClick(); }},
                                  {"lbexcel", "导出Excel", QStyle::SP_DriveHDIcon, [this] { lbexcelClick(); }},
                                  {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
                                  {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView,
                                   [this] { m_LBPreviewClick(); }},
                                  {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogInfoView,
                                   [this] { m_LBReportClick(); }},
                                  {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView,
                                   [this] { m_LBTColClick(); }},
                                  {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
                              });

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(6, 0, 6, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("搜索关键字："), this));
    findtext = new QLineEdit(this);
    findtext->setObjectName(QStringLiteral("findtext"));
    findtext->setPlaceholderText(QStringLiteral("例如：单号、名称等"));
    searchRow->addWidget(findtext, 1);
    layout->addLayout(searchRow);

    cxGrid1DBTableView1 = new DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSet(q_picking_master);
    layout->addWidget(cxGrid1DBTableView1, 1);
    DataGrid *view = cxGrid1DBTableView1;
    view->addColumn(QStringLiteral("picking_id"), QStringLiteral("拣货单号"), 110);
    // Name and receiver are filled from the document and are not among the values blsaveClick
    // writes, so the grid does not let them be typed.
    view->setColumnReadOnly(view->addColumn(QStringLiteral("buyer_nick"), QStringLiteral("客户名称"), 140),
                            true);
    view->setColumnReadOnly(view->addColumn(QStringLiteral("receiver_name"), QStringLiteral("收货人"), 100),
                            true);
    const int courier = view->addColumn(QStringLiteral("post"), QStringLiteral("物流公司名称"), 120);
    // The cell holds the logistics_code and shows the logistics_name, so saving passes on the
    // code. The list has only couriers with logistics_state 0.
    view->setColumnLookup(courier, q_logistics, QStringLiteral("logistics_code"),
                          QStringLiteral("logistics_name"));
    view->addColumn(QStringLiteral("post_no"), QStringLiteral("物流单号"), 140);
    view->setFooterCount(QStringLiteral("picking_id"));
    DataGridRowEntry::install(view);
    view->setEnterHandler([this](int row, const QString &field) { return enterPressed(row, field); });

    connect(findtext, &QLineEdit::textChanged, this,
            [this] { cxGrid1DBTableView1->setSearchText(findtext->text().trimmed()); });
    // The flag is tested when the signal arrives, not when the queued call runs, so a change made
    // during filling is dropped for good rather than postponed.
    connect(q_picking_master, &SqlDataSet::valueChanged, this, [this](int, const QString &field) {
        if (m_filling)
            return;
        if (field.compare(QLatin1String("picking_id"), Qt::CaseInsensitive) == 0) {
            // Queued until control is back in the event loop: pickingIdChanged posts and edits the
            // same row again, which must not happen inside the signal that reports the change.
            QTimer::singleShot(0, this, [this] { guard([this] { pickingIdChanged(); }); });
        } else if (field.compare(QLatin1String("post"), Qt::CaseInsensitive) == 0) {
            QTimer::singleShot(0, this,
                               [this] { cxGrid1DBTableView1->focusField(QStringLiteral("post_no")); });
        }
    });
}

// A window can be shown more than once. Running FormShow again would reopen the entry query, whose
// condition matches nothing, and the rows collected so far would be gone.
void TfrmPickingEdit::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        guard([this] { FormShow(); });
    }
}

void TfrmPickingEdit::FormShow()
{
    myQuery(q_logistics, q_logistics->sql());
    myQuery(q_picking_master, q_picking_master->sql());
}

// Posts the typed number, looks it up and overwrites the five entry columns in one edit. For a
// number without a document the row is emptied and the cursor is not sent on to the courier, so
// the number can be typed again.
void TfrmPickingEdit::pickingIdChanged()
{
    SqlDataSet *rows = q_picking_master;
    if (rows->isEmpty())
        return;
    if (rows->state() != SqlDataSet::State::Browse)
        rows->post();
    const QString number = rows->value(QStringLiteral("picking_id")).toString();
    QSqlQuery found = Sql::exec(Session::database(),
                                QStringLiteral("select picking_id,buyer_nick,receiver_name,post,post_no "
                                               "from zu_picking_master where picking_id=:id"),
                                {{QStringLiteral("id"), number}});
    const bool exists = found.next();
    // Must be set before the first setValue: writing picking_id below reports a change of that
    // column, which would queue this method again after each run. The Done object clears the flag
    // on every way out, an exception included.
    m_filling = true;
    struct Done
    {
        bool &filling;
        ~Done() { filling = false; }
    } done{m_filling};
    rows->edit();
    for (const QString &column : entryColumns)
        rows->setValue(column, exists ? Sql::value(found, column) : QVariant());
    rows->post();
    if (exists)
        cxGrid1DBTableView1->focusField(QStringLiteral("post"));
}

// Returns false for other columns, leaving the key to the grid, and true once the move is done.
// With three rows, Enter in row 1 goes to row 2; in row 2, the last one, 2 < 2 fails and a new row
// is appended.
bool TfrmPickingEdit::enterPressed(int row, const QString &field)
{
    if (field.compare(QLatin1String("post_no"), Qt::CaseInsensitive) != 0)
        return false;
    SqlDataSet *rows = q_picking_master;
    // An open edit is stored before the current row changes, so the waybill number just typed
    // stays with its row.
    if (rows->state() != SqlDataSet::State::Browse)
        rows->post();
    if (row < rows->recordCount() - 1)
        rows->setCurrentRow(row + 1);
    else
        rows->append();
    cxGrid1DBTableView1->focusField(QStringLiteral("picking_id"));
    return true;
}

void TfrmPickingEdit::lbnewClick()
{
    TfrmPost post;
    // The dialog works on this window's own dataset, so what it enters are rows of this grid and
    // are saved by blsaveClick like typed ones.
    post.FEntryData = q_picking_master;
    // The dialog fills whole rows itself, courier and waybill included: they must not be read
    // back from the document.
    m_filling = true;
    // The call of exec returns only when the dialog closes, so the flag covers the whole time it
    // is open. The destructor resets it afterwards; left set, numbers typed into the grid would no
    // longer be looked up.
    struct Done
    {
        bool &filling;
        ~Done() { filling = false; }
    } done{m_filling};
    post.exec();
}

void TfrmPickingEdit::blsaveClick()
{
    if (!MessageBox::question(this, QStringLiteral("保存后系统将自动发货,真的要【保存】吗！")))
        return;
    SqlDataSet *rows = q_picking_master;
    // The row being edited is posted first, so that its last typed value is among those read
    // below.
    if (rows->state() != SqlDataSet::State::Browse)
        rows->post();
    // The values are copied out of the dataset before anything is written, so the writing does not
    // depend on the current row.
    QList<PickingBatchWrites::Waybill> waybills;
    for (int row = 0; row < rows->recordCount(); ++row)
        waybills.append({rows->valueAt(row, QStringLiteral("picking_id")).toString(),
                         rows->valueAt(row, QStringLiteral("post")).toString(),
                         rows->valueAt(row, QStringLiteral("post_no")).toString()});
    rows->disableControls();
    // Runs after a successful write and after an exception alike. The move to the first row comes
    // before the controls are enabled, so the grid shows only the final position.
    struct Enable
    {
        SqlDataSet *rows;
        ~Enable()
        {
            rows->first();
            rows->enableControls();
        }
    } enable{rows};
    // All rows or none: a failing row leaves every document as it was, and the grid keeps its
    // rows for another attempt.
    PickingBatchWrites::writeWaybills(Session::database(), waybills);
}

void TfrmPickingEdit::lbexcelClick()
{
    myExportGrid4ToExcel(cxGrid1DBTableView1);
}

// Serves the three report buttons: printing passes false for both flags, the preview sets preview,
// the format setting sets design. The seller variables are added before the report runs, and its
// rows are those in the grid, saved or not.
void TfrmPickingEdit::print(bool preview, bool design)
{
    SellerVariables::add(Session::database());
    myRMReport(getSelfPath() + QStringLiteral("RMPickingEdit.rmf"), q_picking_master, nullptr, preview,
               design);
}

void TfrmPickingEdit::m_LBPrintClick()
{
    print(false, false);
}

void TfrmPickingEdit::m_LBPreviewClick()
{
    print(true, false);
}

void TfrmPickingEdit::m_LBReportClick()
{
    print(false, true);
}

void TfrmPickingEdit::m_LBTColClick()
{
    UGridColumns(cxGrid1DBTableView1, objectName());
}
