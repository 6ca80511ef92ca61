/*
 * Downloads the shop's member groups, grade rules, members and customer-service staff into local
 * tables. Each of the four has a function that builds a FetchDescription, with the platform
 * method, the fields to read, where rows go and callbacks for special cases, and a PagedFetch runs
 * it. Grades and members name a table description, while groups and staff are written entirely by
 * their callbacks. install() ties the work to run options 14 and 16. The callbacks capture this,
 * so a description must not outlive the object that made it.
 */
#include "service/download/CrmDownload.h"

#include "db/SqlStatement.h"
#include "service/AppFormats.h"
#include "service/download/DownloadHost.h"
#include "service/download/DownloadRun.h"
#include "service/download/ReplyDocument.h"
#include "service/download/TradeDownload.h"

namespace {


// A group is found by its platform id: the client's own groups (no id yet) are never touched.
const QString kUpdateGroup =
    QStringLiteral("update tb_Group set group_name=:group_name,group_create=:group_create,"
                   "group_modify=:group_modify,status=:status,member_count=:member_count "
                   "where group_id=:group_id and nick=:nick");
// Uses the same seven placeholders as the update, so one value map serves both statements.
const QString kInsertGroup = QStringLiteral(
    "insert into tb_Group(nick,group_id,group_name,group_create,group_modify,status,member_count) "
    "values(:nick,:group_id,:group_name,:group_create,:group_modify,:status,:member_count)");

// Entries are not trimmed, so the lists must be written without blanks: "a, b" would give a column
// named " b".
QStringList split(const char *columns)
{
    return QString::fromLatin1(columns).split(QLatin1Char(','));
}

// A column that is not in the row gives an empty text, so callers need to test only for empty.
QString text(const QVariantMap &row, const QString &column)
{
    return row.value(column).toString();
}

// The lists are, in order, the key columns, the columns to insert and the columns to update. The
// update list leaves out cur_grade and nick because they identify the row.
MirrorTable::Description gradeTable()
{
    return {QStringLiteral("tb_GradePromotion"),
            {QStringLiteral("cur_grade"), QStringLiteral("nick")},
            split("nick,cur_grade,cur_grade_name,discount,next_upgrade_amount,next_upgrade_count"),
            split("cur_grade_name,discount,next_upgrade_amount,next_upgrade_count"),
            {}};
}

// The third entry gives the column name where it differs from the reply: grade is kept as
// cur_grade and province as province_id. These names must match memberTable(). group_ids has no
// column there; it is read for the membership rows.
ReplyFields memberFields()
{
    using F = ReplyField;
    return {{QStringLiteral("buyer_id")},
            {QStringLiteral("buyer_nick")},
            {QStringLiteral("status")},
            {QStringLiteral("grade"), F::Text, QStringLiteral("cur_grade")},
            {QStringLiteral("trade_count"), F::Integer},
            {QStringLiteral("trade_amount"), F::Money},
            {QStringLiteral("close_trade_count"), F::Integer},
            {QStringLiteral("close_trade_amount"), F::Money},
            {QStringLiteral("item_num"), F::Integer},
            {QStringLiteral("biz_order_id")},
            {QStringLiteral("province"), F::Integer, QStringLiteral("province_id")},
            {QStringLiteral("city")},
            {QStringLiteral("avg_price"), F::Money},
            {QStringLiteral("relation_source"), F::Integer},
            {QStringLiteral("last_trade_time"), F::DateTime},
            {QStringLiteral("item_close_count"), F::Integer},
            // Read whole: the list is taken apart before any id is cut.
            {QStringLiteral("group_ids"), F::List}};
}

MirrorTable::Description memberTable()
{
    const QStringList insert =
        split("nick,buyer_id,buyer_nick,status,cur_grade,trade_count,trade_amount,close_trade_count,"
              "close_trade_amount,item_num,biz_order_id,province_id,city,avg_price,relation_source,"
              "last_trade_time,item_close_count");
    // Drops nick, buyer_id and buyer_nick and leaves the 14 columns from status on, so those three
    // must stay first in the insert list. The buyer_nick of a stored member is therefore not
    // rewritten.
    QStringList update = insert.mid(3);
    return {QStringLiteral("tb_CrmMember"),
            {QStringLiteral("buyer_id"), QStringLiteral("nick")},
            insert,
            update,
            {}};
}

// Memberships are only ever added: the client's own rows (flag empty) and the platform's agree
// on one row per shop, member and group.
MirrorTable::Description membershipTable()
{
    // flag is inserted but is not part of the key, so a row the client added itself counts as the
    // same membership. With an empty update list that row keeps its empty flag.
    return {QStringLiteral("tb_CrmMember_Group"),
            split("nick,buyer_id,group_id"),
            split("nick,buyer_id,group_id,flag"),
            {},
            {}};
}

// Both columns form the key and nothing is left to update, so an id that is already stored stays a
// single row.
MirrorTable::Description serviceTable()
{
    return {QStringLiteral("tb_service"), split("nick,service_id"), split("nick,service_id"), {}, {}};
}

} // namespace

CrmDownload::CrmDownload(DownloadHost &host) : m_host(host), m_tables(host.database()) {}

// Defined here because the header only declares SqlStatement and TradeDownload, and unique_ptr
// needs the complete types to delete them.
CrmDownload::~CrmDownload() = default;

// The work functions hold host by reference, so it must outlive the run they are set into.
void CrmDownload::install(DownloadRun &run, DownloadHost &host)
{
    // The results are not looked at, so a group download that returns false does not hold back
    // grades and members; only the stop request, asked between the steps, does.
    run.setWork(14, [&host](const QDateTime &from, const QDateTime &to) {
        // Created inside the work function, so its prepared statements end with that piece of
        // work.
        CrmDownload crm(host);
        crm.DownloadCrmGroups(1);
        if (!host.stopRequested())
            crm.DownloadCrmGrades();
        if (!host.stopRequested())
            crm.DownloadCrmMembers(1, from, to);
    });
    // The staff list is not bound to a period, so both dates are ignored.
    run.setWork(
        16, [&host](const QDateTime &, const QDateTime &) { CrmDownload(host).DownloadServiceMembers(); });
}

// The nick takes the same textValue form that the membership and staff rows use, so the tables
// agree on the shop's key.
QVariantMap CrmDownload::shopNick() const
{
    return {{QStringLiteral("nick"), ReplyDocument::textValue(m_host.currentNick())}};
}

// The SQL counts only on the first call for a slot; later calls get the existing statement
// whatever text they pass. Keep one fixed text for each slot.
SqlStatement &CrmDownload::statement(std::unique_ptr<SqlStatement> &slot, const QString &sql)
{
    if (!slot)
        slot = std::make_unique<SqlStatement>(m_host.database(), sql);
    return *slot;
}

// ---- groups

FetchDescription CrmDownload::groupsDescription()
{
    // No table is named: a group is written by writeGroup(), which has to leave rows without a
    // platform id alone.
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.crm.groups.get");
    routine.pageParameter = QStringLiteral("current_page");
    routine.pageSize = 20;
    routine.listElement = QStringLiteral("groups");
    routine.rowFields = {{QStringLiteral("group_id")},
                         {QStringLiteral("group_name")},
                         {QStringLiteral("group_create"), ReplyField::DateTime},
                         {QStringLiteral("group_modify"), ReplyField::DateTime},
                         {QStringLiteral("status")},
                         {QStringLiteral("member_count"), ReplyField::Integer}};
    // The reply does not supply the shop's nick; this adds it to the row values, where both group
    // statements need it as :nick.
    routine.constants = shopNick();
    routine.progressWords = QStringLiteral("正在下载【会员分组】.第");
    routine.endLine = QStringLiteral("本次【会员分组】下载完成!");
    routine.afterWrite = [this](const FetchedRow &row) { writeGroup(row.values); };
    return routine;
}

void CrmDownload::writeGroup(const QVariantMap &group)
{
    // A group without an id could only be matched with the client's unsent groups.
    if (text(group, QStringLiteral("group_id")).isEmpty())
        return;
    // An update that reports 0 rows means the group is not stored yet, so it is inserted. For a
    // known group the update reports its row and the insert is skipped.
    if (statement(m_updateGroup, kUpdateGroup).exec(group).numRowsAffected() == 0)
        statement(m_insertGroup, kInsertGroup).exec(group);
}

bool CrmDownload::DownloadCrmGroups(int page)
{
    return PagedFetch(m_host, groupsDescription()).run(page);
}

// ---- grade rules

FetchDescription CrmDownload::gradesDescription()
{
    // No page parameter or page size is set, and DownloadCrmGrades() accordingly starts the fetch
    // without a page number.
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.crm.grade.get");
    routine.listElement = QStringLiteral("grade_promotions");
    routine.rowFields = {{QStringLiteral("cur_grade")},
                         {QStringLiteral("cur_grade_name")},
                         {QStringLiteral("discount"), ReplyField::Money},
                         {QStringLiteral("next_upgrade_amount"), ReplyField::Money},
                         {QStringLiteral("next_upgrade_count"), ReplyField::Money}};
    routine.constants = shopNick();
    routine.table = gradeTable();
    routine.startLine = QStringLiteral("正在下载【会员等级规则】列表信息...");
    routine.endLine = QStringLiteral("【会员等级规则】 完成!");
    return routine;
}

bool CrmDownload::DownloadCrmGrades()
{
    return PagedFetch(m_host, gradesDescription()).run();
}

// ---- members

FetchDescription CrmDownload::membersDescription(const QDateTime &from, const QDateTime &to)
{
    // A member passes through three stages: prepareRow logs it, works out its group ids and may
    // fetch its last trade; the row is written by memberTable(); afterWrite then adds the
    // memberships.
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.crm.members.search");
    routine.pageParameter = QStringLiteral("current_page");
    routine.pageSize = 100;
    // Both ends of the period are sent as text in the application's date format, and the platform
    // does the filtering.
    routine.filters = {{QStringLiteral("min_last_trade_time"), AppFormats::formatDateTime(from)},
                       {QStringLiteral("max_last_trade_time"), AppFormats::formatDateTime(to)},
                       {QStringLiteral("order"), QStringLiteral("lastest_time")}};
    routine.listElement = QStringLiteral("members");
    routine.totalElement = QStringLiteral("total_result");
    routine.rowFields = memberFields();
    routine.constants = shopNick();
    routine.table = memberTable();
    routine.progressWords = QStringLiteral("正在下载【会员信息】.第");
    routine.endLine = QStringLiteral("本次【会员信息】下载完成!");
    // Read once when the description is built, so all members of this fetch are treated alike even
    // if the option changes meanwhile.
    const bool withTrade = m_host.options().down_15;
    routine.prepareRow = [this, withTrade](FetchedRow &row) {
        m_host.addLog(QStringLiteral(" 最后交易日期:") +
                          text(row.values, QStringLiteral("last_trade_time")) +
                          QStringLiteral("  会员名称:") + text(row.values, QStringLiteral("buyer_nick")),
                      DownloadHost::Progress);
        // The memberships are decided before the member's own request, as the member is stored.
        row.extra = groupIdsToAdd(text(row.values, QStringLiteral("group_ids")));
        // The member's last trade is fetched and stored before the page's transaction.
        const QString tid = text(row.values, QStringLiteral("biz_order_id"));
        // Without the option, or for a member with no order id, no trade is asked for.
        if (withTrade && !tid.isEmpty()) {
            // Created for the first member that needs it and then reused for the others, so a run
            // without trades makes none.
            if (!m_trades)
                m_trades = std::make_unique<TradeDownload>(m_host);
            m_trades->DownloadTrade(tid);
        }
        return true;
    };
    // The cast throws unless extra holds a QStringList. prepareRow puts one there for each row, an
    // empty list included, so the two callbacks must be changed together.
    routine.afterWrite = [this](const FetchedRow &row) {
        writeMemberships(text(row.values, QStringLiteral("buyer_id")),
                         std::any_cast<const QStringList &>(row.extra));
    };
    return routine;
}

bool CrmDownload::DownloadCrmMembers(int page, const QDateTime &from, const QDateTime &to)
{
    return PagedFetch(m_host, membersDescription(from, to)).run(page);
}

// Turns "5|7||9" into 9, 7, 5: the empty entry is dropped and the list is walked from its end.
QStringList CrmDownload::groupIdsToAdd(const QString &groupIds) const
{
    const QStringList listed = groupIds.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList ids;
    for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
        // A stop request ends the walk but keeps the ids gathered so far. Since memberships are
        // only added, a later download can supply the rest.
        if (m_host.stopRequested())
            break;
        ids.append(*it);
    }
    return ids;
}

// Each id is cut on its own.
void CrmDownload::writeMemberships(const QString &buyerId, const QStringList &groupIds)
{
    for (const QString &id : groupIds) {
        // The flag of 1 tells the platform's memberships from the client's own, whose flag is
        // empty. It reaches new rows only, as the table description has no columns to update.
        m_tables[membershipTable()].upsert(
            {{QStringLiteral("nick"), ReplyDocument::textValue(m_host.currentNick())},
             {QStringLiteral("buyer_id"), ReplyDocument::textValue(buyerId)},
             {QStringLiteral("group_id"), ReplyDocument::textValue(ReplyDocument::cleanText(id))},
             {QStringLiteral("flag"), 1}});
    }
}

// An empty list counts as success and no write is started.
bool CrmDownload::AddMemberGroups(const QString &buyerId, const QString &groupIds)
{
    if (groupIds.isEmpty())
        return true;
    // The ids are settled before the write begins, as for a downloaded member, so a stop request
    // does not cut the list while it is being written.
    const QStringList ids = groupIdsToAdd(groupIds);
    // One call of the writer stores the whole list, which is why the count is 1 and the row index
    // is unused.
    return PagedFetch::writeRows(m_host, 1, [&](qsizetype) { writeMemberships(buyerId, ids); });
}

// ---- customer service

FetchDescription CrmDownload::serviceMembersDescription()
{
    // The reply row is not stored itself. Its member_list holds many ids in one text, and
    // afterWrite makes one tb_service row from each.
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.wangwang.eservice.groupmember.get");
    // The platform account is the prefix joined to the nick: for a nick "abc" the value is
    // "cntaobaoabc". The nick is trimmed so that no blank gets into that account name.
    routine.filters = {
        {QStringLiteral("manager_id"), QStringLiteral("cntaobao") + m_host.currentNick().trimmed()}};
    routine.listElement = QStringLiteral("group_member_list");
    // Read whole: a long list is taken apart before any id is cut.
    routine.rowFields = {{QStringLiteral("member_list"), ReplyField::List}};
    routine.startLine = QStringLiteral("正在下载客服成员信息.");
    routine.endLine = QStringLiteral("本次客服成员信息下载完成.");
    // Set explicitly here; the other three descriptions leave the kind of their end line at its
    // default.
    routine.endLineKind = DownloadHost::Progress;
    routine.afterWrite = [this](const FetchedRow &row) {
        // Converted once, since all ids of the list belong to the same shop.
        const QVariant nick = ReplyDocument::textValue(m_host.currentNick());
        // Ids are kept as listed, untrimmed; an empty entry names nobody.
        for (const QString &id :
             text(row.values, QStringLiteral("member_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // A list "a,,b" gives two rows, and an id that is already stored adds none. Staff who
            // have left the list are not removed from the table.
            m_tables[serviceTable()].upsert({{QStringLiteral("nick"), nick},
                                             {QStringLiteral("service_id"), ReplyDocument::cleanText(id)}});
        }
    };
    return routine;
}

// Runs without a page number, as the description sets no page parameter.
bool CrmDownload::DownloadServiceMembers()
{
    return PagedFetch(m_host, serviceMembersDescription()).run();
}
