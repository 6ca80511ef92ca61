/*
 * Turns queued rows into platform calls, so that what is still owed to the platform lives in the
 * queue tables and not in this object. Each drain loads its rows with readQueue, chooses the
 * platform method from the row, and removes the row on a true result. The platform methods share
 * call, which folds a failed request, an unreadable reply and a false flag into one false. A
 * created group needs more: its new id has to reach the stored group, the queued rows and the rows
 * already in memory before the loop goes on.
 */
#include "service/download/MemberQueueDrain.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "service/download/DownloadHost.h"
#include "service/download/PagedFetch.h"
#include "service/download/ReplyDocument.h"

namespace {

// Announces both the group queue and the membership queue; only the member details have a heading
// of their own.
const QString kGroupHeading = QStringLiteral("***********会员分组开始同步***********");
const QString kMemberHeading = QStringLiteral("***********会员资料开始同步***********");

// The tables are fixed names of this file, never outside input.
const QString kReadQueue = QStringLiteral("select seq,%1 from %2 where nick=:nick order by seq");
const QString kDeleteRow = QStringLiteral("delete from %1 where seq=:seq");
const QString kGroupCreated =
    QStringLiteral("update tb_Group set group_id=:group_id where nick=:nick and group_name=:group_name");
// A rename or removal queued before the platform knew the group carries no id: it gets the new one.
const QString kQueuedGroupCreated =
    QStringLiteral("update tb_Group_Tr set group_id=:group_id where nick=:nick and group_name=:group_name "
                   "and coalesce(group_id,'')='' and seq>:seq");

// A column that the row does not hold gives an empty string, the same as a null one after
// readQueue.
QString text(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

} // namespace

// The nick is taken once here, so one drain object reads and updates the rows of one shop
// throughout its life.
MemberQueueDrain::MemberQueueDrain(DownloadHost &host) : m_host(host), m_nick(host.currentNick()) {}

void MemberQueueDrain::run()
{
    // Groups go first, so a group created in this run exists on the platform before the
    // memberships are sent. Each queue is read only when its turn comes, after the earlier ones
    // have written their results.
    drainGroups();
    drainMembers();
    drainMemberships();
}

// The column names and the table go into the SQL text itself, so they must be fixed names; only
// the nick is bound as a value.
bool MemberQueueDrain::readQueue(const QString &table, const QStringList &columns, QList<QVariantMap> &rows)
{
    try {
        QSqlQuery query =
            Sql::exec(m_host.database(), kReadQueue.arg(columns.join(QLatin1Char(',')), table),
                      {{QStringLiteral("nick"), m_nick}});
        while (query.next()) {
            QVariantMap row{{QStringLiteral("seq"), Sql::value(query, 0)}};
            // The select puts seq at position 0, so the requested column i is found at position i
            // + 1.
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant value = Sql::value(query, i + 1);
                // Null becomes an empty string, so later isEmpty tests need not tell the two
                // apart. seq above keeps its database type, because it is bound again in the
                // delete.
                row.insert(columns.at(i), value.isNull() ? QString() : value.toString());
            }
            rows.append(row);
        }
        // An empty queue is a success too; the callers test for no rows themselves and then write
        // no heading.
        return true;
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        // Rows read before the failure stay in the list, so a caller must not use it after false.
        return false;
    }
}

void MemberQueueDrain::deleteRow(const QString &table, const QVariant &seq)
{
    // The error is caught here, so one row that cannot be deleted does not keep the rest of the
    // queue from being sent.
    try {
        Sql::exec(m_host.database(), kDeleteRow.arg(table), {{QStringLiteral("seq"), seq}});
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
    }
}

// ---- the queues

void MemberQueueDrain::drainGroups()
{
    const QString table = QStringLiteral("tb_Group_Tr");
    QList<QVariantMap> rows;
    // The stop flag is tested once, between reading and sending; the loop below does not test it
    // itself.
    if (!readQueue(table,
                   {QStringLiteral("group_id"), QStringLiteral("group_name"), QStringLiteral("operate")},
                   rows) ||
        m_host.stopRequested() || rows.isEmpty())
        return;
    m_host.addLog(kGroupHeading, DownloadHost::Milestone);
    // Runs by index because a created group changes rows further down the list, which this loop
    // then reaches with their new id.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i);
        const QString operate = text(row, "operate");
        const QString name = text(row, "group_name");
        // An operate value other than the three handled here matches no branch, and its row stays
        // in the queue.
        if (operate == QLatin1String("create")) {
            QString groupId;
            if (!AddCrmGroup(name, groupId))
                continue;
            try {
                const QSqlDatabase db = m_host.database();
                const QVariantMap values{{QStringLiteral("group_id"), groupId},
                                         {QStringLiteral("nick"), m_nick},
                                         {QStringLiteral("group_name"), name},
                                         {QStringLiteral("seq"), row.value(QStringLiteral("seq"))}};
                // The platform already has the group, so its id must be kept: the stored group,
                // the later queue rows and the removal of this row are committed together. If one
                // statement throws, the commit is not reached and the create row is not given up
                // without the id being stored.
                DbTransaction transaction(db);
                Sql::exec(db, kGroupCreated, values);
                // Only rows queued after this one, with the same name and no id, are changed. With
                // the create at seq 5, a delete of that name at seq 8 gets the id and a row at seq
                // 3 keeps what it has.
                Sql::exec(db, kQueuedGroupCreated, values);
                Sql::exec(db, kDeleteRow.arg(table), values);
                transaction.commit();
            } catch (const std::exception &error) {
                m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
                continue;
            }
            // The list was read before the id existed, so the database update above does not show
            // in it. The same change is made here: a delete of the same name further down would
            // otherwise go out with an empty group_id.
            for (qsizetype later = i + 1; later < rows.size(); ++later) {
                QVariantMap &next = rows[later];
                if (text(next, "group_name") == name && text(next, "group_id").isEmpty())
                    next.insert(QStringLiteral("group_id"), groupId);
            }
        } else if (operate == QLatin1String("update")) {
            if (UpdateCrmGroup(text(row, "group_id"), name))
                deleteRow(table, row.value(QStringLiteral("seq")));
        } else if (operate == QLatin1String("delete")) {
            // False also covers a group whose platform task is still running, so the removal waits
            // in the queue for a later run.
            if (DeleteCrmGroup(text(row, "group_id")))
                deleteRow(table, row.value(QStringLiteral("seq")));
        }
    }
}

void MemberQueueDrain::drainMembers()
{
    const QString table = QStringLiteral("tb_CrmMember_Tr");
    QList<QVariantMap> rows;
    // The queue's cur_grade and province_id become the platform's grade and province in
    // UpdateMemberInfo.
    if (!readQueue(table,
                   {QStringLiteral("buyer_nick"), QStringLiteral("status"), QStringLiteral("cur_grade"),
                    QStringLiteral("province_id"), QStringLiteral("city")},
                   rows) ||
        m_host.stopRequested() || rows.isEmpty())
        return;
    m_host.addLog(kMemberHeading, DownloadHost::Milestone);
    // Each row stands alone here: no row changes another, so a refused member leaves the others
    // unaffected.
    for (const QVariantMap &row : std::as_const(rows)) {
        if (UpdateMemberInfo(text(row, "buyer_nick"), text(row, "status"), text(row, "cur_grade"),
                             text(row, "province_id"), text(row, "city")))
            deleteRow(table, row.value(QStringLiteral("seq")));
    }
}

void MemberQueueDrain::drainMemberships()
{
    const QString table = QStringLiteral("tb_CrmMember_Group_Tr");
    QList<QVariantMap> rows;
    if (!readQueue(table,
                   {QStringLiteral("buyer_id"), QStringLiteral("group_id"), QStringLiteral("operate")},
                   rows) ||
        m_host.stopRequested() || rows.isEmpty())
        return;
    m_host.addLog(kGroupHeading, DownloadHost::Milestone);
    for (const QVariantMap &row : std::as_const(rows)) {
        const QString operate = text(row, "operate");
        // Starts as false, so a row with an unknown operate sends nothing and is kept.
        bool accepted = false;
        if (operate == QLatin1String("create"))
            accepted = AddMembersToGroups(text(row, "buyer_id"), text(row, "group_id"));
        else if (operate == QLatin1String("delete"))
            accepted = RemoveMembersFromGroups(text(row, "buyer_id"), text(row, "group_id"));
        if (accepted)
            deleteRow(table, row.value(QStringLiteral("seq")));
    }
}

// ---- the platform calls

bool MemberQueueDrain::call(const QString &method, Tapi_params params, const QString &flag,
                            QString *groupId, bool *answered)
{
    // Cleared before the request, so the early return below cannot leave the caller with an old
    // value.
    if (answered)
        *answered = false;
    QString reply;
    if (!m_host.callApiOnce(method, params, reply))
        return false;
    try {
        // Building the document comes before answered is set: a reply that makes it throw counts
        // as not answered.
        const ReplyDocument document(reply);
        if (answered)
            *answered = true;
        // A reply without the element gives an empty text, so groupId can come back empty even
        // when the platform answered.
        if (groupId)
            *groupId = ReplyDocument::cleanText(
                document.root().firstChildElement(QStringLiteral("group_id")).text());
        return document.flag(flag);
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
}

// groupId is written only when the reply could be read; the caller uses it only after a true
// result.
bool MemberQueueDrain::AddCrmGroup(const QString &groupName, QString &groupId)
{
    bool answered = false;
    const bool accepted =
        call(QStringLiteral("taobao.crm.group.add"), {{QStringLiteral("group_name"), groupName}},
             QStringLiteral("is_success"), &groupId, &answered);
    if (answered)
        m_host.addLog(QStringLiteral("[") + groupId + QStringLiteral("]:[") + groupName +
                          QStringLiteral("]创建分组成功！"),
                      DownloadHost::Progress);
    return accepted;
}

bool MemberQueueDrain::UpdateCrmGroup(const QString &groupId, const QString &newName)
{
    bool answered = false;
    const bool accepted =
        call(QStringLiteral("taobao.crm.group.update"),
             {{QStringLiteral("group_id"), groupId}, {QStringLiteral("new_group_name"), newName}},
             QStringLiteral("is_success"), nullptr, &answered);
    if (answered)
        m_host.addLog(QStringLiteral("[") + groupId + QStringLiteral("]:[") + newName +
                          QStringLiteral("]修改分组成功！"),
                      DownloadHost::Progress);
    return accepted;
}

bool MemberQueueDrain::DeleteCrmGroup(const QString &groupId)
{
    // A check that fails counts like an unfinished task: the delete is not sent and the caller
    // keeps the row.
    if (!CheckGroupTask(groupId))
        return false;
    bool answered = false;
    const bool accepted = call(QStringLiteral("taobao.crm.group.delete"), {{QStringLiteral("group_id"), groupId}},
                               QStringLiteral("is_success"), nullptr, &answered);
    if (answered)
        m_host.addLog(QStringLiteral("[") + groupId + QStringLiteral("]删除分组成功！"),
                      DownloadHost::Progress);
    return accepted;
}

// Reads is_finished where the other calls read is_success, so true means here that the task is
// over, not that a change was accepted.
bool MemberQueueDrain::CheckGroupTask(const QString &groupId)
{
    return call(QStringLiteral("taobao.crm.grouptask.check"), {{QStringLiteral("group_id"), groupId}},
                QStringLiteral("is_finished"));
}

// The ids go out as the queue row holds them, in parameters with plural names; one row makes one
// call.
bool MemberQueueDrain::AddMembersToGroups(const QString &buyerId, const QString &groupId)
{
    bool answered = false;
    const bool accepted =
        call(QStringLiteral("taobao.crm.members.group.batchadd"),
             {{QStringLiteral("buyer_ids"), buyerId}, {QStringLiteral("group_ids"), groupId}},
             QStringLiteral("is_success"), nullptr, &answered);
    if (answered)
        m_host.addLog(QStringLiteral("添加会员分组成功！"), DownloadHost::Progress);
    return accepted;
}

bool MemberQueueDrain::RemoveMembersFromGroups(const QString &buyerId, const QString &groupId)
{
    bool answered = false;
    const bool accepted =
        call(QStringLiteral("taobao.crm.members.groups.batchdelete"),
             {{QStringLiteral("buyer_ids"), buyerId}, {QStringLiteral("group_ids"), groupId}},
             QStringLiteral("is_success"), nullptr, &answered);
    if (answered)
        m_host.addLog(QStringLiteral("删除会员分组成功！"), DownloadHost::Progress);
    return accepted;
}

bool MemberQueueDrain::UpdateMemberInfo(const QString &buyerNick, const QString &status,
                                        const QString &grade, const QString &province, const QString &city)
{
    // buyer_nick and status are sent even when they are empty, unlike the three values below.
    Tapi_params params{{QStringLiteral("buyer_nick"), buyerNick}, {QStringLiteral("status"), status}};
    const QPair<QString, QString> optional[] = {{QStringLiteral("grade"), grade},
                                                {QStringLiteral("province"), province},
                                                {QStringLiteral("city"), city}};
    // An empty value is left out, not sent as a blank. With grade 2 and no province or city the
    // call carries three parameters: buyer_nick, status and grade.
    for (const auto &[name, value] : optional) {
        if (!value.isEmpty())
            params.append({name, value});
    }
    return call(QStringLiteral("taobao.crm.memberinfo.update"), params, QStringLiteral("is_success"));
}
