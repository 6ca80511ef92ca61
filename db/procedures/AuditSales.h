#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_sales: books a settled counter sale. The lines' quantities (sales_num) leave the
// storage sold from, valued at the commodity's prices, and a member's card gains the sale's
// points, amount and discount in zu_vipvalues (its row created when missing). A sale naming a
// card that does not exist is refused. Runs in the settling transaction, which stores the sale
// once; registered under its name for "exec zu_audit_sales 'X'".
class AuditSales
{
public:
    static inline const QString name = QStringLiteral("zu_audit_sales");

    static void run(const QSqlDatabase &db, const QString &salesId);
};
