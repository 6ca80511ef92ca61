#include "modules/stock/ListingSchedule.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"


const DocumentKind &ListingSchedule::kind()
{
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.displayName = QStringLiteral("宝贝自动上架");
        k.prefix = QStringLiteral("SJ");
        k.masterTable = QStringLiteral("tb_listing_time");
        k.detailTable = QStringLiteral("tb_listing");
        k.keyColumn = QStringLiteral("listing_id");
        k.hasStates = false;
        // An item stands once in a schedule, and is_listing is the upload run's: rows are written
        // by their item, so that a save never puts back a flag the run has set meanwhile.
        k.rowsByKey = true;
        // Without a day or a time a schedule would never run and never be found by day again.
        k.requiredFields = {{QStringLiteral("listing_week"), QStringLiteral("【上架星期】不能为空！"),
                             QStringLiteral("cxDBLookupComboBox1")},
                            {QStringLiteral("listing_time"), QStringLiteral("【上架时间】不能为空！"),
                             QStringLiteral("cxDBTimeEdit1")}};
        k.printTemplate = QStringLiteral("RMListing.rmf");
        k.listTemplate = QStringLiteral("RMListing_List.rmf");
        k.messages = DocumentMessages::standard(k.displayName);
        k.messages.statusBar = QStringLiteral(" 【自动上架】明细，共 %1 条记录！");
        k.listOrder = QStringLiteral(" order by tb_listing_time.listing_week,tb_listing_time.listing_time");
        return k;
    }();
    return kind;
}

void ListingSchedule::prepareMaster(SqlDataSet &master)
{
    master.setSql(
        QStringLiteral("select tb_listing_time.* from tb_listing_time where listing_id=:listing_id"));
    master.setUpdateSql(
        {QStringLiteral("update tb_listing_time set listing_week=:listing_week,listing_time=:listing_time "
                        "where listing_id=:OLD_listing_id")},
        {QStringLiteral("insert into tb_listing_time(listing_id,listing_week,listing_time) "
                        "values(:listing_id,:listing_week,:listing_time)")},
        {QStringLiteral("delete from tb_listing_time where listing_id=:OLD_listing_id")});
}

void ListingSchedule::prepareDetail(SqlDataSet &detail)
{
    detail.setSql(QStringLiteral(
        "select tb_listing.*,tb_item.title,tb_item.price,tb_item.outer_id from tb_listing "
        "left join tb_item on tb_item.num_iid=tb_listing.num_iid where tb_listing.listing_id=:listing_id "
        "order by tb_listing.nick,tb_listing.num_iid"));
    detail.setDisplayFormat(QStringLiteral("price"), QStringLiteral("#,##0.00"));
    // Rows only come and go: the number is set once on the first save, and is_listing is the
    // service's, so a change writes nothing back but must find its row.
    detail.setUpdateSql(
        {QStringLiteral("update tb_listing set listing_id=:listing_id "
                        "where listing_id=:OLD_listing_id and num_iid=:OLD_num_iid")},
        {QStringLiteral("insert into tb_listing(listing_id,nick,num_iid,is_listing) "
                        "values(:listing_id,:nick,:num_iid,:is_listing)")},
        {QStringLiteral("delete from tb_listing where listing_id=:OLD_listing_id and num_iid=:OLD_num_iid")});
}

QString ListingSchedule::listSelect()
{
    return QStringLiteral("select tb_listing_time.*,zu_week.week_name from tb_listing_time "
                          "inner join zu_week on zu_week.week_id=tb_listing_time.listing_week where 1=1");
}
