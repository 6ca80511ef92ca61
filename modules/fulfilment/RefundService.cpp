#include "modules/fulfilment/RefundService.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "modules/fulfilment/RefundDocument.h"

#include <QSet>
#include <QSqlQuery>

RefundService::RefundService(const QSqlDatabase &db, const QString &employee, const SqlDataSet *rows)
    : DocumentService(RefundDocument::kind(), db, employee)
    , m_rows(rows)
{
}

void RefundService::beforeApply(const QString &id)
{
    if (!m_rows || !m_rows->isOpen())
        return;
    // The refunds this document already holds were marked by its earlier save.
    QSet<QString> held;
    QSqlQuery stored = Sql::exec(database(),
                                 QStringLiteral("select refund from zu_refund_detail where refund_id=:id"),
                                 {{QStringLiteral("id"), id}});
    while (stored.next())
        held.insert(Sql::value(stored, 0).toString());
    stored.finish();
    QStringList refunds;
    for (int row = 0; row < m_rows->recordCount(); ++row) {
        const QString refund = m_rows->valueAt(row, QStringLiteral("refund")).toString();
        if (refund.isEmpty())
            throw AppError(QStringLiteral("第 %1 行没有淘宝退款单号,不能保存！").arg(row + 1));
        refunds.append(refund);
    }
    // Marked in the order of their numbers, whatever order the user selected them in, so that
    // two saves (or a save and the refund download) that want the same refunds wait for each
    // other instead of each holding one the other wants.
    refunds.sort();
    for (const QString &refund : std::as_const(refunds)) {
        if (held.contains(refund))
            continue;
        mark(refund);
        // Marked once: a refund named again in a later row is passed over, not refused (the
        // terminal lists each refund once, so it never hands over such rows).
        held.insert(refund);
    }
}

void RefundService::mark(const QString &refund) const
{
    const QVariantMap params{{QStringLiteral("refund"), refund},
                             {QStringLiteral("mark"), RefundDocument::waitRefund}};
    const int marked = Sql::exec(database(),
                                 QStringLiteral("update tb_refund set dbstatus=:mark where refund_id=:refund "
                                                "and coalesce(dbstatus,'')=''"),
                                 params)
                           .numRowsAffected();
    if (marked == 1)
        return;
    const QString holder =
        Sql::scalar(database(),
                    QStringLiteral("select min(refund_id) from zu_refund_detail where refund=:refund"), params)
            .toString();
    if (!holder.isEmpty()) {
        throw AppError(
            QStringLiteral("淘宝退款单 %1 已在退款单 %2 中,不能重复退款！").arg(refund, holder));
    }
    throw AppError(QStringLiteral("淘宝退款单 %1 已处理或已不存在,不能生成退款单！").arg(refund));
}
