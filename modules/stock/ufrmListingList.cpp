/*
 * Lists the listing schedules with the items of the current one below, and supplies the pieces
 * that the generic document list asks for: the search form, the conditions made from it, the
 * document window and the detail's SQL. Conditions pass from TfrmListingFind through
 * conditionsFrom to the base class. New documents and refreshing are handled here by two added
 * buttons.
 */
#include "modules/stock/ufrmListingList.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/stock/ListingSchedule.h"
#include "modules/stock/ufrmListing.h"
#include "modules/stock/ufrmListingFind.h"

#include <QToolButton>

#include <memory>

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmListingList"), [] { return new TfrmListingList; }, QStringLiteral("自动上架设置报表"));
}

TfrmListingList::TfrmListingList(QWidget *parent)
    : DocumentListWindow(ListingSchedule::kind(), QStringLiteral("q_listing_master"),
                         ListingSchedule::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmListingList"));
    setWindowTitle(QStringLiteral("自动上架设置报表"));
    setColumns({
        {QStringLiteral("listing_id"), QStringLiteral("设置单号"), 100},
        {QStringLiteral("week_name"), QStringLiteral("上架星期"), 80},
        {QStringLiteral("listing_time"), QStringLiteral("上架时间"), 90},
    });
    QToolButton *chosen = insertToolButton(0, QStringLiteral("m_LBSelected"), QStringLiteral("选择好了"),
                                           QStyle::SP_DialogApplyButton, [] {});
    chosen->hide();
    // Index 0 is taken by the hidden button inserted just before, so this one is the first the
    // user sees.
    insertToolButton(1, QStringLiteral("lbnew"), QStringLiteral("新增"), QStyle::SP_FileIcon,
                     [this] { lbnewClick(); });
    insertToolButton(3, QStringLiteral("lbrefresh"), QStringLiteral("刷新"), QStyle::SP_BrowserReload,
                     [this] { lbrefreshClick(); });

    q_items = new SqlDataSet(this);
    q_items->setObjectName(QStringLiteral("q_items"));
    // The detail gets its SQL before the grid is attached to it. Both sides of the link use
    // listing_id, which ties the items to the selected schedule.
    ListingSchedule::prepareDetail(*q_items);
    DataGrid *items = addDetailGrid(q_items, QStringLiteral("listing_id"), QStringLiteral("listing_id"));
    const struct
    {
        const char *field;
        const char *caption;
        int width;
    } columns[] = {{"nick", "掌柜名称", 110},  {"num_iid", "宝贝ID", 120},    {"title", "宝贝名称", 260},
                   {"price", "售价", 70},      {"outer_id", "商家代码", 110}, {"is_listing", "上下架", 60}};
    for (const auto &c : columns)
        items->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
    items->setColumnDisplayFormat(items->columnOfField(QStringLiteral("price")), QStringLiteral("#,##0.00"));
    items->setColumnCheckBox(items->columnOfField(QStringLiteral("is_listing")), true);
}

TfrmFindBase *TfrmListingList::createFind()
{
    return new TfrmListingFind;
}

// Turns the form into SQL terms, where %1 marks the place of the value. Item id, title and shop
// belong to the items, so they are searched by subquery, and a schedule matches if at least one of
// its items does.
DocumentSearchConditions TfrmListingList::conditionsFrom(const TfrmFindBase &find) const
{
    auto text = [&find](const char *name) { return find.text(QString::fromLatin1(name)).trimmed(); };
    DocumentSearchConditions c;
    c.number = text("cxTextEdit1");
    const QVariant week = find.value(QStringLiteral("cxLookupComboBox1"));
    const QString title = text("cxTextEdit3");
    c.terms = {
        {QStringLiteral("tb_listing_time.listing_week=%1"),
         week.isNull() || week.toString().isEmpty() ? QVariant() : QVariant(week.toInt())},
        {QStringLiteral("tb_listing_time.listing_id in (select listing_id from tb_listing where num_iid=%1)"),
         text("cxTextEdit2")},
        {QStringLiteral("tb_listing_time.listing_id in (select tb_listing.listing_id from tb_listing "
                        "inner join tb_item on tb_item.num_iid=tb_listing.num_iid "
                        "where tb_item.title like %1)"),
         title.isEmpty() ? QVariant() : QVariant(QLatin1Char('%') + title + QLatin1Char('%'))},
        {QStringLiteral("tb_listing_time.listing_id in (select listing_id from tb_listing where nick=%1)"),
         find.text(QStringLiteral("cxLookupComboBox2")).trimmed()},
    };
    return c;
}

DocumentWindow *TfrmListingList::createDocument()
{
    return new TfrmListing;
}

// Sets the SQL only once; a dataset that already has its statement is left as it is.
void TfrmListingList::prepareDetail(SqlDataSet &detail)
{
    if (detail.sql().isEmpty())
        ListingSchedule::prepareDetail(detail);
}

// The document is created without a parent and owned here, so it is destroyed after exec()
// returns. The empty FDocID asks for a new schedule.
void TfrmListingList::lbnewClick()
{
    std::unique_ptr<DocumentWindow> document(createDocument());
    document->inheritButtons(*this);
    document->FDocID.clear();
    document->exec();
}

// Repeats the last query. While the list has not been opened there is nothing to repeat, and the
// click does nothing.
void TfrmListingList::lbrefreshClick()
{
    if (!masterQuery()->isOpen())
        return;
    masterQuery()->close();
    masterQuery()->open();
}
