#pragma once

#include "db/Amount.h"
#include "framework/document/DocumentService.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QString>
#include <QVariant>

class DocumentKind;
class SqlDataSet;

// The counter sale (销售单, XS): a sale without states, final once stored. Its lines and its
// payments are the two detail sets of the kind; storing it runs zu_audit_sales in the same
// transaction. The window and its tests share these statements and rules.
class ZUPSM_EXPORT CounterSale
{
public:
    // The member card an entered code names: only a card in use counts.
    struct Member
    {
        bool found = false;
        QString name;
        QString typeName;
        // The type's rates; a card whose "是否折扣" / "是否积分" is off gives 0 for that rate.
        Amount discountRate;
        Amount pointsRate;
    };

    static const DocumentKind &kind();

    // q_master: the sale's row, parameter sales_id.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the lines with the commodity's bar, style and colour and the goods' name (a line
    // whose commodity or goods is gone is not shown), and the calculated sum_money (小计) and
    // dis_sum_money; parameter sales_id.
    static void prepareDetail(SqlDataSet &detail);
    // q_sales_pay: the payments with the type's name pay_name looked up in payTypes.
    static void preparePayments(SqlDataSet &payments, SqlDataSet *payTypes);
    // q_pay: every payment type.
    static void preparePayTypes(SqlDataSet &payTypes);

    static Member member(const QSqlDatabase &db, const QString &code);
    // The active commodity with this code or bar code, as a line takes it; found tells whether
    // there is one.
    static QString commoditySql();

    // The line's 小计: (sales_price - dis_price) x sales_num, and its discount dis_price x sales_num.
    static Amount lineMoney(const QVariant &salesPrice, const QVariant &disPrice, const QVariant &quantity);
    static Amount lineDiscount(const QVariant &disPrice, const QVariant &quantity);
    // rate x amount, to 4 places.
    static Amount times(Amount amount, Amount rate);
    // Rounded half away from zero to whole cents: how totals and payments are compared and shown.
    static Amount cents(Amount amount);
    // "%.2f" of the amount rounded to cents.
    static QString money(Amount amount);

    // Sums of the rows of a set (null values count 0).
    static Amount linesTotal(const SqlDataSet &detail);
    static Amount linesDiscount(const SqlDataSet &detail);
    static Amount paymentsTotal(const SqlDataSet &payments);
};

// Stores a sale and books it: zu_audit_sales runs once the master, lines and payments are
// written, inside the save's transaction, so a refusal by it stores nothing.
class ZUPSM_EXPORT CounterSaleService : public DocumentService
{
public:
    using DocumentService::DocumentService;

protected:
    void afterApply(const QString &id) override;
};
