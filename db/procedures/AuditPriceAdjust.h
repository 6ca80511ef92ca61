#pragma once

#include <QSqlDatabase>
#include <QString>

// The four price procedures (zu_audit_adjust_cprice, _sprice, _price, _cost): one procedure
// described four times. Each writes the new price of every row of an audited price adjustment
// into the commodity's (or main goods item's) price column; when an article stands on several
// rows the last row holds. A row whose new price is empty or not above 0 refuses the audit,
// naming the row: a 0 sales price would reach the platform with the next price upload.
class AuditPriceAdjust
{
public:
    struct Description
    {
        QString procedure;   // zu_audit_adjust_cprice
        QString word;        // adjust_cprice: zu_<word>_master, zu_<word>_detail, <word>_id
        QString displayName; // 进价调整单
        QString codeColumn;  // commodity_code in the detail and the target
        QString newColumn;   // newcost_price in the detail
        QString target;      // zu_commodity
        QString targetColumn; // cost_price
    };

    static void run(const Description &description, const QSqlDatabase &db, const QString &id);
};
