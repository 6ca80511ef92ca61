/*
 * Lists the count sheets of one stocktake batch and hands the ticked ones to StocktakeService for
 * collecting. The search form's values go through runSearch, which builds the SQL and reopens
 * q_check_master; the grid, the printing and the collecting then all work on that dataset. A tick
 * is an edit of check_state in the dataset, while the column state keeps what was read from the
 * database, and comparing the two tells new ticks from sheets already collected. After a collect
 * the local ticks are dropped and the list is read again, so it shows what the database holds.
 */
#include "modules/stock/ufrmCheckList.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/uUtil.h"
#include "modules/stock/BusyCursor.h"
#include "modules/stock/CountSheet.h"
#include "modules/stock/StockListStart.h"
#include "modules/stock/StockWindowParts.h"
#include "modules/stock/StocktakeService.h"
#include "modules/stock/ufrmCheck.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The factory builds the window without a parent, so whoever asks the registry for it takes care
// of its lifetime.
const WindowClassRegistration registration(
    QStringLiteral("TfrmCheckList"), [] { return new TfrmCheckList; }, QStringLiteral("盘点表报表"));

// check_state is selected twice. The alias state stays as read, while the check_state that comes
// with zu_check_master.* is the one the user ticks. The text ends inside the where clause, so
// further conditions can be appended with " and ". The join drops a sheet whose storage_id has no
// row in zu_storage.
const QString baseSelect = QStringLiteral(
    "select zu_check_master.check_state state,zu_check_master.*,zu_storage.storage_name from zu_check_master,"
    "zu_storage where zu_check_master.storage_id=zu_storage.storage_id");

// 盘点表查询
class TfrmCheckFind : public TfrmFindBase
{
public:
    // The editor names are the keys by which runSearch reads the values. They are plain strings on
    // both sides, so a name changed here must be changed there too; the compiler will not notice.
    TfrmCheckFind()
    {
        setObjectName(QStringLiteral("frmCheckFind"));
        setWindowTitle(QStringLiteral("盘点表查询"));
        FindFormBuilder form(this);
        form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), QStringLiteral("录入时间："));
        // The batch number is both key and shown text. Sorting by length first puts numbers held
        // as text in numeric order: 9 comes before 10, where a plain text sort would give 10
        // before 9.
        form.addLookup(QStringLiteral("cxLookupComboBox3"), QStringLiteral("盘点批次："), QStringLiteral("q_take"),
                       QStringLiteral("select take_id,take_name from zu_take_stock order by length(take_id),take_id"),
                       QStringLiteral("take_id"), QStringLiteral("take_id"));
        form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("盘点表号："));
        form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("商品编码："));
        form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("商品条码："));
        form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                       QStringLiteral("select brand_id,brand_name from zu_brand"), QStringLiteral("brand_id"),
                       QStringLiteral("brand_name"));
        form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("盘点仓库："), QStringLiteral("q_storage"),
                       QStringLiteral("select storage_id,storage_name from zu_storage order by storage_id"),
                       QStringLiteral("storage_id"), QStringLiteral("storage_name"));
        // The name is the key as well, because runSearch compares it with input_ren, which holds a
        // name and not an id.
        form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                       QStringLiteral("select emp_name from zu_employe"), QStringLiteral("emp_name"),
                       QStringLiteral("emp_name"));
        form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已汇总")},
                                                  {QStringLiteral("cxCheckBox2"), QStringLiteral("未汇总")}});
    }
};

} // namespace

// The datasets are created before the grid and the callbacks that use them. The constructor only
// sets up the SQL; rows are read later, through m_start or a search.
TfrmCheckList::TfrmCheckList(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmCheckList"));
    setWindowTitle(QStringLiteral("盘点表报表"));
    resize(900, 560);
    q_check_master = new SqlDataSet(this);
    q_check_master->setObjectName(QStringLiteral("q_check_master"));
    // The condition is never true, so opening the list before any search yields the columns
    // without rows.
    q_check_master->setSql(baseSelect + QStringLiteral(" and 1=2"));
    q_detail = new SqlDataSet(this);
    q_detail->setObjectName(QStringLiteral("q_detail"));
    // exec() returns only when the sheet is closed, so the local object lives long enough. FDocID
    // has to be set before exec(); an empty id stands for a new sheet, as m_LBNewClick passes it.
    openSheet = [](const QString &checkId) {
        TfrmCheck sheet;
        sheet.FDocID = checkId;
        sheet.exec();
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar *toolbar = WindowToolbar::create(this);
    WindowToolbar::addButtons(
        toolbar, this,
        {
            {"m_LBNew", "新增", QStyle::SP_FileIcon, [this] { m_LBNewClick(); }},
            {"m_LBEdit", "修改", QStyle::SP_FileDialogDetailedView, [this] { m_LBEditClick(); }},
            {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { m_LBFindClick(); }},
            {"m_LBRefresh", "刷新", QStyle::SP_BrowserReload, [this] { m_LBRefreshClick(); }},
            {"m_LBSelectAll", "全选", QStyle::SP_DialogYesButton, [this] { m_LBSelectAllClick(); }},
            {"m_LBCollect", "汇总", QStyle::SP_DialogApplyButton, [this] { m_LBCollectClick(); }},
            {"m_LBExcel", "导出Excel", QStyle::SP_DialogSaveButton,
             [this] {
                 // With no rows there is nothing to export, so the click does nothing and shows no
                 // message.
                 if (!q_check_master->isEmpty())
                     myExportGrid4ToExcel(m_grid);
             }},
            {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { print(false, false); }},
            {"m_LBPreview", "打印预览", QStyle::SP_FileDialogInfoView, [this] { print(true, false); }},
            {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogDetailedView, [this] { print(false, true); }},
            {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { UGridColumns(m_grid, objectName()); }},
            {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
        });
    layout->addWidget(toolbar);
    // The callback at the end runs the same method as the 修改 button, wrapped in guard.
    m_grid = StockWindowParts::listGrid(this, q_check_master,
                                        {{"take_id", "盘点批次号", 80, ""},
                                         {"storage_name", "仓位名称", 90, ""},
                                         {"check_id", "盘点表号", 100, ""},
                                         {"area_id", "仓库区域", 90, ""},
                                         {"input_ren", "录入人", 70, ""},
                                         {"input_time", "录入时间", 140, ""},
                                         {"check_state", "是否汇总", 70, ""}},
                                        {QStringLiteral("check_state")}, [this] { guard([this] { m_LBEditClick(); }); });
    m_grid->setColumnCheckBox(m_grid->columnOfField(QStringLiteral("check_state")), true);
    m_grid->setFooterCount(QStringLiteral("check_id"));
    // The connection is named when the list is opened and not in the constructor, so the window
    // can be built before a connection is chosen.
    m_start = new StockListStart(this, m_grid, [this] {
        q_check_master->setConnectionName(getdbconn());
        q_check_master->open();
    });
    ActivateFind = m_start->searchAfterActivation(QStringLiteral("ActivateFind"), [this] { m_LBFindClick(); });
    // ticked() itself writes check_state, which would bring the signal back here; m_ticking stops
    // that nested call. Changes of other fields are ignored.
    connect(q_check_master, &SqlDataSet::valueChanged, this, [this](int row, const QString &field) {
        if (!m_ticking && field == QLatin1String("check_state"))
            ticked(row);
    });
    layout->addWidget(m_grid, 1);
}

// The base class handles the event first, then m_start learns that the window is visible. This
// runs on each show, not just the first.
void TfrmCheckList::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    m_start->shown();
}

// The form is local, so its values must be read before this method returns; runSearch takes what
// it needs while the form still exists. Cancelling leaves the present list untouched.
void TfrmCheckList::m_LBFindClick()
{
    TfrmCheckFind find;
    if (find.exec() == QDialog::Accepted)
        runSearch(find);
}

// Builds one select from the filled conditions. What the user typed goes into params as bound
// values, and only fixed text is added to the SQL. An empty field adds no condition, except for
// the batch.
void TfrmCheckList::runSearch(const TfrmFindBase &find)
{
    QString sql = baseSelect;
    QVariantMap params;
    const auto text = [&](const char *editor) { return find.text(QString::fromLatin1(editor)).trimmed(); };
    // Adds the condition and its bound value together, so a placeholder cannot be left without a
    // value. The names must differ between calls, because a second insert under one name would
    // replace the first value.
    const auto add = [&](const QString &condition, const QString &name, const QVariant &value) {
        sql += QStringLiteral(" and ") + condition;
        params.insert(name, value);
    };
    // The lower bound is inclusive and the upper one is the next midnight, exclusive. With the 5th
    // as the end day the condition is input_time < the 6th 00:00:00, so a sheet entered on the 5th
    // at 23:59:30 is still found.
    const QDate from = find.value(QStringLiteral("cxDateEdit1")).toDate();
    const QDate to = find.value(QStringLiteral("cxDateEdit2")).toDate();
    if (from.isValid())
        add(QStringLiteral("zu_check_master.input_time>=:input_from"), QStringLiteral("input_from"),
            from.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (to.isValid())
        add(QStringLiteral("zu_check_master.input_time<:input_to"), QStringLiteral("input_to"),
            to.addDays(1).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Always one batch: without a choice the list is empty.
    add(QStringLiteral("zu_check_master.take_id=:take_id"), QStringLiteral("take_id"),
        text("cxLookupComboBox3").isEmpty() ? QStringLiteral("0")
                                            : find.value(QStringLiteral("cxLookupComboBox3")).toString());
    if (!text("cxTextEdit1").isEmpty())
        add(QStringLiteral("zu_check_master.check_id=:check_id"), QStringLiteral("check_id"), text("cxTextEdit1"));
    // This fragment leaves its parenthesis open; each use appends a comparison and closes it.
    // Every condition gets its own subquery, so a code and a brand given together may be met by
    // two different rows of the same sheet.
    const QString rowsOf = QStringLiteral("zu_check_master.check_id in (select distinct check_id from "
                                          "zu_check_detail where commodity_code");
    if (!text("cxButtonEdit1").isEmpty())
        add(rowsOf + QStringLiteral("=:code)"), QStringLiteral("code"), text("cxButtonEdit1"));
    if (!text("cxTextEdit2").isEmpty())
        add(rowsOf + QStringLiteral(" in (select commodity_code from zu_commodity where bar=:bar))"),
            QStringLiteral("bar"), text("cxTextEdit2"));
    if (!text("cxLookupComboBox1").isEmpty())
        add(rowsOf + QStringLiteral(" in (select zu_commodity.commodity_code from zu_goods,zu_commodity where "
                                    "zu_goods.goods_code=zu_commodity.goods_code and zu_goods.brand_id=:brand))"),
            QStringLiteral("brand"), find.value(QStringLiteral("cxLookupComboBox1")).toInt());
    if (!text("cxLookupComboBox2").isEmpty())
        add(QStringLiteral("zu_check_master.storage_id=:storage"), QStringLiteral("storage"),
            find.value(QStringLiteral("cxLookupComboBox2")).toInt());
    if (!text("cxComboBox1").isEmpty())
        add(QStringLiteral("zu_check_master.input_ren=:input_ren"), QStringLiteral("input_ren"), text("cxComboBox1"));
    // One tick restricts the list to that state. Both ticks give (check_state=1 or check_state=0),
    // and none adds no condition. The parentheses are needed because "and" binds tighter than
    // "or": without them the second state would escape the batch and date conditions.
    QStringList states;
    if (find.isChecked(QStringLiteral("cxCheckBox1")))
        states.append(QStringLiteral("zu_check_master.check_state=1"));
    if (find.isChecked(QStringLiteral("cxCheckBox2")))
        states.append(QStringLiteral("zu_check_master.check_state=0"));
    if (!states.isEmpty())
        sql += QStringLiteral(" and (") + states.join(QStringLiteral(" or ")) + QLatin1Char(')');
    // The order clause can only be added here, after the last condition has been appended.
    StockWindowParts::reopen(*q_check_master, getdbconn(), sql + QStringLiteral(" order by zu_check_master.check_id"),
                             params);
}

// Runs the query already held by the dataset again, so the last search stays in force. state and
// check_state then both come fresh from the database and agree.
void TfrmCheckList::m_LBRefreshClick()
{
    q_check_master->close();
    q_check_master->open();
}

// Reacts to a changed tick in the given row. With state 1 and check_state changed to 0 the tick is
// put back to 1; with state 0 the user may tick and untick freely.
void TfrmCheckList::ticked(int row)
{
    // A sheet collected when read cannot be unticked.
    if (q_check_master->valueAt(row, QStringLiteral("state")).toInt() == 1 &&
        q_check_master->valueAt(row, QStringLiteral("check_state")).toInt() != 1) {
        m_ticking = true;
        // setValue writes to the current row, which need not be the row reported by the signal, so
        // that row is made current first.
        q_check_master->setCurrentRow(row);
        q_check_master->setValue(QStringLiteral("check_state"), 1);
        q_check_master->post();
        m_ticking = false;
    }
}

// Ticks the rows without collecting anything; that still takes m_LBCollectClick. Rows already at 1
// are skipped, so they are not edited needlessly. The current row ends up on the last one changed.
void TfrmCheckList::m_LBSelectAllClick()
{
    for (int row = 0; row < q_check_master->recordCount(); ++row) {
        if (q_check_master->valueAt(row, QStringLiteral("check_state")).toInt() == 1)
            continue;
        q_check_master->setCurrentRow(row);
        q_check_master->setValue(QStringLiteral("check_state"), 1);
        q_check_master->post();
    }
}

// The checks run from cheap to final: an empty list, then the service's refusal for the batch,
// then the user's confirmation. Nothing is passed to collect() before all three are passed.
void TfrmCheckList::m_LBCollectClick()
{
    if (q_check_master->isEmpty()) {
        MessageBox::error(this, QStringLiteral("没有可以汇总的盘点表！"));
        return;
    }
    StocktakeService service(Session::database());
    // The batch is taken from the current row. Any row would do, since runSearch always limits the
    // list to a single take_id.
    const QString takeId = q_check_master->value(QStringLiteral("take_id")).toString();
    const QString refusal = service.frozenRefusal(takeId);
    if (!refusal.isEmpty()) {
        MessageBox::error(this, refusal);
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("真的要汇总吗？汇总后将不能再编辑！")))
        return;
    QStringList sheets;
    // Picks sheets that are ticked now but were not collected when read. For rows with
    // state/check_state 1/1, 0/1 and 0/0 only the second is passed on. The list may be empty, and
    // collect() is called even then.
    for (int row = 0; row < q_check_master->recordCount(); ++row) {
        if (q_check_master->valueAt(row, QStringLiteral("check_state")).toInt() == 1 &&
            q_check_master->valueAt(row, QStringLiteral("state")).toInt() == 0)
            sheets.append(q_check_master->valueAt(row, QStringLiteral("check_id")).toString());
    }
    // busy is destroyed on leaving the try block, before the handler shows its message. Only
    // AppError is handled here; other exceptions leave the method and skip the reload below.
    try {
        BusyCursor busy;
        service.collect(takeId, sheets);
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
    }
    // Runs after success and after a reported AppError alike. The pending ticks are given up
    // first, then the rows are read again, so a failed collect leaves no tick that the database
    // does not have.
    q_check_master->cancelUpdates();
    m_LBRefreshClick();
}

// Serves three toolbar buttons: print (false, false), preview (true, false) and design of the
// template (false, true). The detail SQL is prepared on first use and kept for later calls.
void TfrmCheckList::print(bool preview, bool design)
{
    // The sheets' rows are read only while the report walks the list, each sheet's own.
    if (q_detail->sql().isEmpty())
        CountSheet::prepareDetail(*q_detail);
    q_detail->setConnectionName(getdbconn());
    q_detail->setMasterLink(q_check_master, QStringLiteral("check_id"), QStringLiteral("check_id"));
    // The link is undone on every way out, an exception from the report included. Left in place,
    // it would tie q_detail to the list's current row after printing.
    const auto unlink = qScopeGuard([this] { q_detail->setMasterLink(nullptr, {}, {}); });
    myRMReport(getSelfPath() + CountSheet::kind().listTemplate, q_check_master, q_detail, preview, design);
}

void TfrmCheckList::m_LBNewClick()
{
    openSheet(QString());
}

// Opens the sheet of the current row and does nothing on an empty list, where an empty check_id
// would be taken for a new sheet.
void TfrmCheckList::m_LBEditClick()
{
    if (!q_check_master->isEmpty())
        openSheet(q_check_master->value(QStringLiteral("check_id")).toString());
}
