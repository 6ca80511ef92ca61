/*
 * Edits one listing schedule: its week day, its time and its items. The time editor is not bound
 * to the dataset, so two methods carry the value: showTime from the row to the editor, timeEdited
 * from the editor to the row. m_showing keeps the first from setting off the second. Items come
 * from a picker and are added to q_detail as unsaved rows, with duplicates left out.
 */
#include "modules/stock/ufrmListing.h"

#include "dialogs/ufrmItemSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/ListingSchedule.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>

#include <memory>

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmListing"), [] { return new TfrmListing; }, QStringLiteral("自动上架设置"));

// Used both for writing and for reading back, so the two always match. Five past nine in the
// evening is stored as 21:05:00.
const QString storedFormat = QStringLiteral("HH:mm:ss");
} // namespace

TfrmListing::TfrmListing(QWidget *parent)
    : DocumentWindow(ListingSchedule::kind(), parent)
{
    setObjectName(QStringLiteral("frmListing"));
    setWindowTitle(QStringLiteral("自动上架设置"));
    ListingSchedule::prepareMaster(*q_master);
    ListingSchedule::prepareDetail(*q_detail);
    q_week = new SqlDataSet(this);
    q_week->setObjectName(QStringLiteral("q_week"));
    // Only the text is set here; openLookups runs it.
    q_week->setSql(QStringLiteral("select week_id,week_name from zu_week order by week_id"));
    // The schedule is saved before its items are touched: 保存 stands right after 新建.
    buildToolbar({standardButton(QStringLiteral("m_LBSave"))}, {QStringLiteral("m_LBSave")});
    buildHeader();
    buildGrid();
}

void TfrmListing::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    layout->addWidget(new QLabel(QStringLiteral("设置单号*："), area), 0, 0, Qt::AlignRight);
    auto *number = new FieldLineEdit(area);
    number->setObjectName(QStringLiteral("cxDBTextEdit1"));
    number->setDataSource(q_master, QStringLiteral("listing_id"));
    number->setReadOnly(true);
    layout->addWidget(number, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("上架星期："), area), 0, 2, Qt::AlignRight);
    m_week = new LookupComboBox(area);
    m_week->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    m_week->setListSource(q_week, QStringLiteral("week_id"), QStringLiteral("week_name"));
    m_week->setDataSource(q_master, QStringLiteral("listing_week"));
    layout->addWidget(m_week, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("上架时间："), area), 0, 4, Qt::AlignRight);
    m_time = new QTimeEdit(area);
    m_time->setObjectName(QStringLiteral("cxDBTimeEdit1"));
    // The user's own time format; what is stored does not depend on it.
    m_time->setDisplayFormat(QLocale::system().timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")));
    layout->addWidget(m_time, 0, 5);
    layout->setColumnStretch(6, 1);
    // These two connections replace a data binding: an edit goes to the row, and a reset of the
    // dataset brings the row's time back to the editor.
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { guard([this] { timeEdited(); }); });
    connect(q_master, &SqlDataSet::reset, this, [this] { showTime(); });
}

void TfrmListing::buildGrid()
{
    DataGrid *view = grid();
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    } columns[] = {
        {"nick", "掌柜名称", 110, ""},   {"num_iid", "宝贝ID", 120, ""},   {"title", "宝贝名称", 260, ""},
        {"price", "售价", 70, ",0.00"},  {"outer_id", "商家代码", 110, ""}, {"is_listing", "上下架", 60, ""},
    };
    // The format entry works as a switch: when it is not empty the column gets "#,##0.00",
    // whatever its text. A price of 1234.5 is then shown as 1,234.50.
    for (const auto &c : columns) {
        const int column =
            view->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        if (*c.format)
            view->setColumnDisplayFormat(column, QStringLiteral("#,##0.00"));
    }
    view->setColumnCheckBox(view->columnOfField(QStringLiteral("is_listing")), true);
    view->setReadOnly(true);
}

// Passes the dataset its own SQL, so the statement is kept in one place, the constructor.
void TfrmListing::openLookups()
{
    myQuery(q_week, q_week->sql());
}

void TfrmListing::documentOpened()
{
    showTime();
}

// Shows midnight when there is no row, or when the stored text does not parse: "21:05:00" is shown
// as that time, "21:05" lacks the seconds and gives 00:00. Because of m_showing this midnight is
// not written back over the stored text.
void TfrmListing::showTime()
{
    m_showing = true;
    const bool hasRow = q_master->isOpen() && !q_master->isEmpty();
    const QString text = hasRow ? q_master->value(QStringLiteral("listing_time")).toString().trimmed()
                                : QString();
    const QTime stored = QTime::fromString(text, storedFormat);
    m_time->setTime(stored.isValid() ? stored : QTime(0, 0));
    m_showing = false;
}

// The base class runs first, so that the row exists before its time is set. Without this write an
// untouched editor would leave the column unset, since timeChanged comes only with a change.
void TfrmListing::newMasterRow()
{
    DocumentWindow::newMasterRow();
    // The editor shows a time from the start (midnight for a new schedule): that is the time
    // the schedule has until the user changes it.
    q_master->setValue(QStringLiteral("listing_time"), m_time->time().toString(storedFormat));
}

// Ignores changes made by showTime and those made while no dataset is open; the rest are written
// in the stored format.
void TfrmListing::timeEdited()
{
    if (m_showing || !q_master->isOpen())
        return;
    q_master->setValue(QStringLiteral("listing_time"), m_time->time().toString(storedFormat));
}

void TfrmListing::addDetailRows()
{
    auto picker = std::make_unique<TfrmItemSelected>();
    picker->inheritButtons(*this);
    // Only items that stand in no schedule at all, of any shop.
    picker->mainQuery()->setSql(QStringLiteral(
        "select 0 as selected,tb_item.* from tb_item "
        "where tb_item.num_iid not in (select num_iid from tb_listing)"));
    // Has the same columns as the offered items but no rows, so the selection starts empty.
    picker->selectedQuery()->setSql(QStringLiteral("select 0 as selected,tb_item.* from tb_item where 1=2"));
    if (picker->exec() != QDialog::Accepted)
        return;
    // The rows are copied out first because the next statement destroys the picker. The detail is
    // then filled with the dialog already gone.
    const QList<QVariantMap> chosen = picker->chosenRows();
    picker.reset();
    const QString id =
        q_master->isEmpty() ? QString() : q_master->value(QStringLiteral("listing_id")).toString();
    for (const QVariantMap &item : chosen) {
        // The picker's SQL excludes only items saved in tb_listing, so one added a moment ago is
        // offered again. Each row is posted before the next search: with A already present and A
        // and B chosen, just B is appended.
        const QString numIid = item.value(QStringLiteral("num_iid")).toString();
        // An item already added to this schedule (not yet saved) is not added twice.
        if (q_detail->find(QStringList{QStringLiteral("num_iid")}, QVariantList{numIid}) >= 0)
            continue;
        q_detail->append();
        q_detail->setValue(QStringLiteral("listing_id"), id);
        for (const char *column : {"nick", "num_iid", "title", "price", "outer_id"})
            q_detail->setValue(QString::fromLatin1(column), item.value(QString::fromLatin1(column)));
        q_detail->setValue(QStringLiteral("is_listing"), 0);
        q_detail->post();
    }
}
