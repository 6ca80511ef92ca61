/*
 * Checks which rows edits of members, groups and memberships leave in three queue tables for the
 * platform. Most of the work is one table of cases: each case starts from freshly seeded rows,
 * runs an edit, and has the entire queue contents compared as text. Group edits go through two
 * helpers that call MemberQueue and change tb_Group within one transaction, in that order. A last
 * test lets a save fail and expects the queue to look as it did before.
 */
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "modules/members/MemberQueue.h"

#include <QSqlQuery>

#include <functional>

// Readable texts in failure messages.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Every row of the three queues in seq order, as "table:col|col|...".
QStringList queues(const QSqlDatabase &db)
{
    QStringList rows;
    // The column list serves as the SQL and, once split, as the number of values to read, so the
    // two cannot drift apart.
    const struct
    {
        const char *table;
        const char *columns;
    } tables[] = {
        {"tb_Group_Tr", "nick,group_id,group_name,operate"},
        {"tb_CrmMember_Tr", "nick,buyer_nick,status,cur_grade,province_id,city"},
        {"tb_CrmMember_Group_Tr", "nick,buyer_id,group_id,operate"},
    };
    // Tables are read one after the other, so all group rows come before member rows, and seq
    // orders rows only within one table.
    for (const auto &t : tables) {
        const QStringList columns = QString::fromLatin1(t.columns).split(QLatin1Char(','));
        QSqlQuery query = Sql::exec(
            db, QStringLiteral("select %1 from %2 order by seq").arg(QString::fromLatin1(t.columns),
                                                                      QString::fromLatin1(t.table)));
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant value = Sql::value(query, i);
                // Null and empty both become an empty part, so a group without an id reads
                // "shopA||新分组|create" however the id is stored.
                values.append(value.isNull() ? QString() : value.toString());
            }
            rows.append(QString::fromLatin1(t.table) + QLatin1Char(':') + values.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// Builds a member's state for one fixed shop and buyer, so a pair of calls differs only in the
// four arguments. Grade and province are variants because the cases need nulls, and a number
// against its text form.
QVariantMap member(const QString &status, const QVariant &grade, const QVariant &province, const QString &city)
{
    return {{QStringLiteral("nick"), QStringLiteral("shopA")},
            {QStringLiteral("buyer_nick"), QStringLiteral("小王")},
            {QStringLiteral("status"), status},
            {QStringLiteral("cur_grade"), grade},
            {QStringLiteral("province_id"), province},
            {QStringLiteral("city"), city}};
}

// A named edit with the queue rows expected after it. The list is complete: the row queued by the
// seed has to be included wherever the edit leaves it alone.
struct QueueCase
{
    const char *name;
    std::function<void(const QSqlDatabase &)> edit;
    QStringList expected;
    // tb_Group rows afterwards as nick|group_name, when the edit changes them; empty: not checked.
    QStringList groupsAfter;
};

// Saves a changed group as one unit. The edit carries names and shops but no group id.
void renameGroup(const QSqlDatabase &db, const MemberQueue::GroupEdit &edit)
{
    DbTransaction transaction(db);
    // Called while tb_Group still holds the old shop and name. The update row must carry the
    // platform's id, 11 for 老客户, and after the update below that group could no longer be found by
    // its old name.
    MemberQueue::groupChanged(db, edit);
    Sql::exec(db,
              QStringLiteral("update tb_Group set nick=:new_nick,group_name=:new_name "
                             "where nick=:old_nick and group_name=:old_name"),
              {{QStringLiteral("new_nick"), edit.newNick},
               {QStringLiteral("new_name"), edit.newName},
               {QStringLiteral("old_nick"), edit.oldNick},
               {QStringLiteral("old_name"), edit.oldName}});
    // Without the commit the transaction would undo both the queue row and the change to the
    // group.
    transaction.commit();
}

void removeGroup(const QSqlDatabase &db, const QString &nick, const QString &name)
{
    DbTransaction transaction(db);
    // Has to come before the delete: the queued delete needs the group's id, which goes with the
    // row.
    MemberQueue::groupRemoved(db, nick, name);
    Sql::exec(db, QStringLiteral("delete from tb_Group where nick=:nick and group_name=:name"),
              {{QStringLiteral("nick"), nick}, {QStringLiteral("name"), name}});
    transaction.commit();
}

} // namespace

// Each edit of the member and group windows against the queue rows it leaves. The database holds
// a group the platform knows (老客户, id 11), one whose create is still queued (新分组), a member
// of shopA in group 11 and not in group 12.
class MemberQueueCases : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Also called before each case; here it serves the tests that do not seed for themselves.
        seed();
    }
    void seed()
    {
        // Empties the queues and the tables behind them first, so seeding again gives the same
        // rows and not duplicates.
        for (const char *table : {"tb_Group_Tr", "tb_CrmMember_Tr", "tb_CrmMember_Group_Tr", "tb_Group",
                                  "tb_CrmMember_Group"})
            Sql::exec(db(), QStringLiteral("delete from ") + QString::fromLatin1(table));
        // 新分组 has an empty id and a matching create in the queue, which is how a group not yet
        // known to the platform looks. Groups 11 and 12 have ids and no queue rows.
        for (const char *sql : {
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','11','老客户','1')",
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','12','新客户','1')",
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','','新分组','0')",
                 "insert into tb_Group_Tr(nick,group_id,group_name,operate) values('shopA','','新分组','create')",
                 "insert into tb_CrmMember_Group(nick,buyer_id,group_id,flag) values('shopA','B1','11',1)",
             })
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    QStringList queued() { return queues(db()); }
    QStringList groups()
    {
        QStringList rows;
        // The database does the sorting, so the expected lists follow its order and not the order
        // of insertion.
        QSqlQuery query =
            Sql::exec(db(), QStringLiteral("select nick,group_name from tb_Group order by nick,group_name"));
        while (query.next())
            rows.append(Sql::value(query, 0).toString() + QLatin1Char('|') + Sql::value(query, 1).toString());
        return rows;
    }
};

TEST_P(MemberQueueCases, EveryEditLeavesTheRowsThePlatformNeeds)
{
    // The seeded create. It stays in the expected rows of every case that does not touch 新分组.
    const QString pending = QStringLiteral("tb_Group_Tr:shopA||新分组|create");
    const QueueCase cases[] = {
        {"group added",
         [](const QSqlDatabase &db) { MemberQueue::groupAdded(db, QStringLiteral("shopA"), QStringLiteral("VIP")); },
         {pending, QStringLiteral("tb_Group_Tr:shopA||VIP|create")},
         {}},
        {"known group renamed",
         [](const QSqlDatabase &db) {
             // The four values are old shop, old name, new shop, new name. All are strings, so
             // swapped ones would still compile.
             renameGroup(db, {QStringLiteral("shopA"), QStringLiteral("老客户"), QStringLiteral("shopA"),
                              QStringLiteral("回头客")});
         },
         {pending, QStringLiteral("tb_Group_Tr:shopA|11|回头客|update")},
         {}},
        {"group saved unchanged",
         [](const QSqlDatabase &db) {
             // Old and new values are equal, so saving without a change must queue nothing.
             renameGroup(db, {QStringLiteral("shopA"), QStringLiteral("老客户"), QStringLiteral("shopA"),
                              QStringLiteral("老客户")});
         },
         {pending},
         {}},
        {"queued group renamed: the queued create carries the new name",
         [](const QSqlDatabase &db) {
             // The platform has no id for this group, so there is nothing an update could refer
             // to. The waiting create is changed instead, and the queue keeps a single row.
             renameGroup(db, {QStringLiteral("shopA"), QStringLiteral("新分组"), QStringLiteral("shopA"),
                              QStringLiteral("改名分组")});
         },
         {QStringLiteral("tb_Group_Tr:shopA||改名分组|create")},
         {}},
        {"known group removed",
         [](const QSqlDatabase &db) { removeGroup(db, QStringLiteral("shopA"), QStringLiteral("老客户")); },
         {pending, QStringLiteral("tb_Group_Tr:shopA|11|老客户|delete")},
         {QStringLiteral("shopA|新分组"), QStringLiteral("shopA|新客户")}},
        {"queued group removed: its create is dropped and nothing queued",
         [](const QSqlDatabase &db) { removeGroup(db, QStringLiteral("shopA"), QStringLiteral("新分组")); },
         {},
         {QStringLiteral("shopA|新客户"), QStringLiteral("shopA|老客户")}},
        {"known group moved to another shop",
         [](const QSqlDatabase &db) {
             // A move is a delete in the old shop followed by a create in the new one. The create
             // has no id, since 11 was the group's id in shopA.
             renameGroup(db, {QStringLiteral("shopA"), QStringLiteral("老客户"), QStringLiteral("shopB"),
                              QStringLiteral("老客户")});
         },
         {pending, QStringLiteral("tb_Group_Tr:shopA|11|老客户|delete"),
          QStringLiteral("tb_Group_Tr:shopB||老客户|create")},
         {}},
        {"queued group moved to another shop",
         [](const QSqlDatabase &db) {
             // The old shop never got this group, so no delete is queued; the waiting create just
             // changes its shop.
             renameGroup(db, {QStringLiteral("shopA"), QStringLiteral("新分组"), QStringLiteral("shopB"),
                              QStringLiteral("新分组")});
         },
         {QStringLiteral("tb_Group_Tr:shopB||新分组|create")},
         {}},
        {"membership ticked where there was none",
         [](const QSqlDatabase &db) {
             // B1 is seeded into group 11 only, so ticking group 12 is a real change: the call
             // returns true and queues a create.
             EXPECT_TRUE(MemberQueue::addMembership(db, QStringLiteral("shopA"), QStringLiteral("B1"),
                                                    QStringLiteral("12")));
         },
         {pending, QStringLiteral("tb_CrmMember_Group_Tr:shopA|B1|12|create")},
         {}},
        {"membership ticked that exists",
         [](const QSqlDatabase &db) {
             // Already a member of group 11, so the call returns false and the queue stays as it
             // was.
             EXPECT_FALSE(MemberQueue::addMembership(db, QStringLiteral("shopA"), QStringLiteral("B1"),
                                                     QStringLiteral("11")));
         },
         {pending},
         {}},
        {"membership unticked that exists",
         [](const QSqlDatabase &db) {
             // The mirror case: removing a membership that exists returns true and queues a delete
             // with the same three keys.
             EXPECT_TRUE(MemberQueue::removeMembership(db, QStringLiteral("shopA"), QStringLiteral("B1"),
                                                       QStringLiteral("11")));
         },
         {pending, QStringLiteral("tb_CrmMember_Group_Tr:shopA|B1|11|delete")},
         {}},
        {"membership unticked where there was none",
         [](const QSqlDatabase &db) {
             // There is no membership in group 12 to remove, so nothing is sent for it.
             EXPECT_FALSE(MemberQueue::removeMembership(db, QStringLiteral("shopA"), QStringLiteral("B1"),
                                                        QStringLiteral("12")));
         },
         {pending},
         {}},
        {"member's status and city changed",
         [](const QSqlDatabase &db) {
             // Two fields differ, yet one row is queued, and it holds the member's whole new
             // state, with grade and province included although they did not change.
             EXPECT_TRUE(MemberQueue::memberChanged(db, member(QStringLiteral("normal"), QStringLiteral("1"), 330000,
                                                               QStringLiteral("杭州")),
                                                    member(QStringLiteral("blacklist"), QStringLiteral("1"),
                                                           330000, QStringLiteral("宁波"))));
         },
         {pending, QStringLiteral("tb_CrmMember_Tr:shopA|小王|blacklist|1|330000|宁波")},
         {}},
        {"member's grade changed from none",
         [](const QSqlDatabase &db) {
             // Going from a null grade to "2" counts as a change. Province and city have no value
             // and come out as the two empty parts at the end.
             EXPECT_TRUE(MemberQueue::memberChanged(db, member(QStringLiteral("normal"), QVariant(), QVariant(), {}),
                                                    member(QStringLiteral("normal"), QStringLiteral("2"), QVariant(),
                                                           {})));
         },
         {pending, QStringLiteral("tb_CrmMember_Tr:shopA|小王|normal|2||")},
         {}},
        {"member saved unchanged",
         [](const QSqlDatabase &db) {
             // The province is a number before and a text after. Both mean 330000, so the
             // comparison must go by value and not by type, or each save would queue a row.
             EXPECT_FALSE(MemberQueue::memberChanged(
                 db, member(QStringLiteral("normal"), QStringLiteral("1"), 330000, QStringLiteral("杭州")),
                 member(QStringLiteral("normal"), QStringLiteral("1"), QStringLiteral("330000"),
                        QStringLiteral("杭州"))));
         },
         {pending},
         {}},
    };
    for (const QueueCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same database.
        seed();
        c.edit(db());
        // Joined into one text, so a failure prints the full queue, and a row too many, missing or
        // out of order is noticed.
        EXPECT_EQ(queued().join(QLatin1Char('\n')).toStdString(), c.expected.join(QLatin1Char('\n')).toStdString());
        // An empty list means the groups are not checked, so a case cannot express that no group
        // should remain.
        if (!c.groupsAfter.isEmpty())
            EXPECT_EQ(groups(), c.groupsAfter);
    }
}

// An edit that fails later in its save leaves no queue row behind.
TEST_P(MemberQueueCases, AQueueRowGoesWithTheSaveThatFailed)
{
    // The transaction is declared inside the try block, so it is destroyed, and its work undone,
    // before the checks below run.
    try {
        DbTransaction transaction(db());
        MemberQueue::addMembership(db(), QStringLiteral("shopA"), QStringLiteral("B1"), QStringLiteral("12"));
        MemberQueue::groupAdded(db(), QStringLiteral("shopA"), QStringLiteral("VIP"));
        // Fails on purpose after both queue calls have written, so commit() is never reached.
        // Should it not fail, the rows would be committed and the checks would show them.
        Sql::exec(db(), QStringLiteral("insert into no_such_table values(1)"));
        transaction.commit();
    } catch (const AppError &) {
    }
    // Only the seeded create is left; the membership and the VIP group are both gone from the
    // queue.
    EXPECT_EQ(queued(), QStringList({QStringLiteral("tb_Group_Tr:shopA||新分组|create")}));
    // Looks beyond the queue as well: no membership in group 12 may remain either.
    EXPECT_FALSE(Sql::exists(db(), QStringLiteral("select 1 from tb_CrmMember_Group where group_id='12'")));
}

ZU_INSTANTIATE_BACKENDS(MemberQueueCases);
