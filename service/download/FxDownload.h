#pragma once

#include "service/download/MirrorTables.h"
#include "service/download/PagedFetch.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class DownloadHost;
class DownloadRun;

// The purchase-order statuses of the distribution platform; each name is the platform's code with
// a "P" in front, which the request leaves out.
enum class TPurchase_Status {
    PWAIT_SELLER_SEND_GOODS,
    PWAIT_SELLER_CONFIRM_PAY,
    PWAIT_BUYER_PAY,
    PWAIT_BUYER_CONFIRM_GOODS,
    PTRADE_FOR_PAY,
    PTRADE_REFUNDING,
    PTRADE_FINISHED,
    PTRADE_CLOSED,
};
// The code sent for status: its name without the leading "P".
QString purchaseStatusCode(TPurchase_Status status);

// The distribution side of the download for the current shop: purchase orders with their lines,
// and the master data (product lines, products with their SKUs, cooperations with their product
// lines, distributors and item records, distributor grades, discounts with their details). Mirror
// rows are inserted and updated, never deleted; an update writes only the platform's changing
// columns, so the receiver, memo, picking and mapping columns the client edits survive. A record's
// own lists are fetched before its page's transaction and written with it, in its savepoint.
// Make one per run (or per option): it keeps its prepared statements for its lifetime.
class FxDownload
{
public:
    explicit FxDownload(DownloadHost &host);
    ~FxDownload();
    FxDownload(const FxDownload &) = delete;
    FxDownload &operator=(const FxDownload &) = delete;

    // Sets the work of the distribution options (down_6 ... down_9, down_13, down_17) into run.
    static void install(DownloadRun &run, DownloadHost &host);

    // The purchase orders of one status created in [from, to], from page on, with their lines.
    bool DownloadFxOrders(TPurchase_Status status, int page, const QDateTime &from, const QDateTime &to);
    // The logged-in user's distribution user type; false (userType untouched) when the call failed,
    // the reply named no user or the type is not a number.
    bool GetFenxiaoUserType(int &userType);
    bool DownloadFxDiscounts();
    bool DownloadFxDiscountDetails(const QString &discountId);
    bool DownloadFxProductCats();
    bool DownloadFxProducts(int page);
    bool DownloadFxSkus(const QString &pid);
    bool DownloadFxCooperations(int page);
    // The product lines of one cooperation from its comma-separated list, each stored once.
    bool SaveFxProductLines(const QString &cooperateId, const QString &productLines);
    bool DownloadFxDistributors(const QString &nicks);
    bool DownloadFxItemRecords(const QString &distributorId, const QString &productId, int page);
    bool DownloadFxGrades();

    // The descriptions, for callers that page through them themselves.
    FetchDescription ordersDescription(TPurchase_Status status, const QDateTime &from, const QDateTime &to);
    FetchDescription productsDescription();

private:
    FetchDescription discountsDescription();
    FetchDescription discountDetailsDescription(const QString &discountId);
    FetchDescription productCatsDescription();
    FetchDescription skusDescription(const QString &pid);
    FetchDescription cooperationsDescription();
    FetchDescription distributorsDescription(const QString &nicks);
    FetchDescription itemRecordsDescription(const QString &distributorId, const QString &productId);
    FetchDescription gradesDescription();

    // The current shop's nick, written into every row of the tables that have the column.
    QVariantMap shopNick() const;
    // The rows of a record's own list, fetched now and written later with the record.
    QList<FetchedRow> collect(const FetchDescription &routine);
    void writeAll(const std::optional<MirrorTable::Description> &description,
                  const QList<FetchedRow> &rows);
    // A cooperation's comma-separated categories from the last to the first, empty ones skipped,
    // taken while the stop flag is clear.
    QStringList productLinePieces(const QString &productLines) const;
    void writeProductLines(const QString &cooperateId, const QStringList &pieces);

    DownloadHost &m_host;
    MirrorTables m_tables;
};
