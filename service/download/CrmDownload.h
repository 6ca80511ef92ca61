#pragma once

#include "service/download/MirrorTables.h"
#include "service/download/PagedFetch.h"

#include <QDateTime>
#include <QString>

#include <memory>

class DownloadHost;
class DownloadRun;
class SqlStatement;
class TradeDownload;

// The shop-member side of the download for the current shop: member groups, grade rules, members
// with their group memberships (and, with down_15, each member's last trade) and the shop's
// customer-service staff. Rows are inserted and updated, never deleted. Make one per run (or per
// option): it keeps its prepared statements for its lifetime.
class CrmDownload
{
public:
    explicit CrmDownload(DownloadHost &host);
    ~CrmDownload();
    CrmDownload(const CrmDownload &) = delete;
    CrmDownload &operator=(const CrmDownload &) = delete;

    // Sets the work of the member options (down_14, down_16) into run.
    static void install(DownloadRun &run, DownloadHost &host);

    bool DownloadCrmGroups(int page);
    bool DownloadCrmGrades();
    // The members whose last trade lies in [from, to], from page on.
    bool DownloadCrmMembers(int page, const QDateTime &from, const QDateTime &to);
    // The memberships of one member from its "|"-separated group ids; existing ones are kept, none
    // is removed. False only when the write failed (red line).
    bool AddMemberGroups(const QString &buyerId, const QString &groupIds);
    bool DownloadServiceMembers();

    FetchDescription membersDescription(const QDateTime &from, const QDateTime &to);

private:
    FetchDescription groupsDescription();
    FetchDescription gradesDescription();
    FetchDescription serviceMembersDescription();

    QVariantMap shopNick() const;
    void writeGroup(const QVariantMap &group);
    // The ids of a member's "|"-separated group list from the last to the first, empty ones
    // skipped, taken while the stop flag is clear.
    QStringList groupIdsToAdd(const QString &groupIds) const;
    void writeMemberships(const QString &buyerId, const QStringList &groupIds);
    SqlStatement &statement(std::unique_ptr<SqlStatement> &slot, const QString &sql);

    DownloadHost &m_host;
    MirrorTables m_tables;
    std::unique_ptr<SqlStatement> m_updateGroup;
    std::unique_ptr<SqlStatement> m_insertGroup;
    std::unique_ptr<TradeDownload> m_trades;
};
