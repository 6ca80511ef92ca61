/*
 * Describes the sales refund to the document framework: its kind, its state names, the columns
 * written to its two tables and the queries that load them. The kind starts from the pattern
 * shared by terminal documents and adds the refund's own columns, procedure, templates and audit
 * question. The two prepare methods pair a query with the matching column list, so a new stored
 * column has to be added to that list and be delivered by the query.
 */
#include "modules/fulfilment/RefundDocument.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentStatements.h"
#include "modules/fulfilment/TerminalDocumentKind.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k = TerminalDocumentKind::make(QStringLiteral("退款单"), QStringLiteral("RE"), QStringLiteral("refund"));
    // Header total and row amount are both called refund_fee, one in the master table and one in
    // the detail table.
    k.moneyColumn = QStringLiteral("refund_fee");
    k.quantityColumn = QStringLiteral("refund_num");
    k.priceColumn = QStringLiteral("cost_price");
    k.amountColumn = QStringLiteral("refund_fee");
    k.procedure = QStringLiteral("zu_audit_refund");
    k.printTemplate = QStringLiteral("RMRefund.rmf");
    k.listTemplate = QStringLiteral("RMRefundList.rmf");
    k.messages.auditQuestion = QStringLiteral("真的要【退回并加库存】吗！");
    return k;
}

} // namespace

const DocumentKind &RefundDocument::kind()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const DocumentKind refund = makeKind();
    return refund;
}

// Takes the state alone, so that prepareMaster() can hand its address to addStateName().
QString RefundDocument::stateName(int state)
{
    return TerminalDocumentKind::stateName(kind(), state, QStringLiteral("已审核"));
}

const QStringList &RefundDocument::masterColumns()
{
    static const QStringList columns =
        QStringLiteral("refund_id,buyer_nick,refund_fee,memo,refund_state,input_ren,input_time,"
                       "audit_ren,audit_time")
            .split(QLatin1Char(','));
    return columns;
}

// stock is missing here because the query calculates it and the detail table does not store it.
const QStringList &RefundDocument::detailColumns()
{
    static const QStringList columns =
        QStringLiteral("refund_id,seq,refund,tid,oid,commodity_code,bar,num_iid,sku_id,title,"
                       "sku_properties_name,refund_num,refund_fee,cost_price")
            .split(QLatin1Char(','));
    return columns;
}

void RefundDocument::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral("select * from zu_refund_master where refund_id=:refund_id"));
    DocumentStatements::setTableUpdates(master, QStringLiteral("zu_refund_master"), masterColumns(),
                                        {QStringLiteral("refund_id")});
    DocumentStatements::addStateName(master, QStringLiteral("refund_state"), &stateName);
}

// The left join keeps a row whose commodity is not in zu_commodity; its stock then shows as 0.
// Otherwise stock is what is left after presold goods: 5 in stock with 2 presold shows 3, and the
// figure can go below zero.
void RefundDocument::prepareDetail(SqlDataSet &detail)
{
    // The bar code the commodity has now; the one copied from the terminal when it has none.
    detail.setSql(QStringLiteral(
        "select d.refund_id,d.seq,d.refund,d.tid,d.oid,d.commodity_code,"
        "coalesce(zu_commodity.bar,d.bar) as bar,d.num_iid,d.sku_id,d.title,d.sku_properties_name,"
        "d.refund_num,d.refund_fee,d.cost_price,"
        "coalesce(zu_commodity.stock,0)-coalesce(zu_commodity.presell,0) as stock "
        "from zu_refund_detail d "
        "left join zu_commodity on zu_commodity.commodity_code=d.commodity_code "
        "where d.refund_id=:refund_id order by d.seq"));
    DocumentStatements::setTableUpdates(detail, QStringLiteral("zu_refund_detail"), detailColumns(),
                                        {QStringLiteral("refund_id"), QStringLiteral("seq")});
}
