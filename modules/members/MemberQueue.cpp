/*
 * Records local edits of groups, members and memberships as rows in the queue tables, on the
 * connection it is given. A changed or removed group is first looked up for its platform id: with
 * one, a row carrying the id is queued; without one, the create still waiting is corrected or
 * dropped. A member edit compares the row before and after, and a membership edit queues only what
 * it really changed in the membership table. Edits of several steps run in a DbTransaction, which
 * is committed on each normal return.
 */
#include "modules/members/MemberQueue.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

namespace {

// The words written to the operate column; groupChanged also searches by the create word to find a
// create still waiting.
const QString kCreate = QStringLiteral("create");
const QString kUpdate = QStringLiteral("update");
const QString kDelete = QStringLiteral("delete");

// Builds the name-to-value map that the SQL helpers bind; names are given without the colon.
QVariantMap params(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap map;
    for (const auto &[name, value] : values)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

// Two stored values are the same change-wise: null and empty text count alike, numbers by value.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const QString ta = a.isNull() ? QString() : a.toString().trimmed();
    const QString tb = b.isNull() ? QString() : b.toString().trimmed();
    if (ta == tb)
        return true;
    // Reached only when the texts differ: 1 and 1.0 still count as equal, while an empty text is
    // no number and so differs from 0.
    bool okA = false;
    bool okB = false;
    const double da = ta.toDouble(&okA);
    const double db = tb.toDouble(&okB);
    return okA && okB && da == db;
}

} // namespace

// Null ids count as empty and the descending order puts empty ones last, so if two rows share shop
// and name, with the ids '' and '57', the result is 57. An empty result means no row or no id yet;
// the callers treat both alike.
QString MemberQueue::storedGroupId(const QSqlDatabase &db, const QString &nick, const QString &name)
{
    return Sql::scalar(db,
                       QStringLiteral("select coalesce(group_id,'') from tb_Group where nick=:nick and "
                                      "group_name=:name order by coalesce(group_id,'') desc"),
                       params({{"nick", nick}, {"name", name}}))
        .toString()
        .trimmed();
}

// An empty groupId marks a group without a platform id. Whether it is stored as null or as empty
// text does not matter, since the later lookups use coalesce and match both.
void MemberQueue::queueGroup(const QSqlDatabase &db, const QString &nick, const QString &groupId,
                             const QString &name, const QString &operate)
{
    Sql::exec(db,
              QStringLiteral("insert into tb_Group_Tr(nick,group_id,group_name,operate) "
                             "values(:nick,:group_id,:name,:operate)"),
              params({{"nick", nick}, {"group_id", groupId}, {"name", name}, {"operate", operate}}));
}

void MemberQueue::groupAdded(const QSqlDatabase &db, const QString &nick, const QString &name)
{
    queueGroup(db, nick, QString(), name, kCreate);
}

void MemberQueue::groupChanged(const QSqlDatabase &db, const GroupEdit &edit)
{
    if (edit.oldNick == edit.newNick && edit.oldName == edit.newName)
        return;
    DbTransaction transaction(db);
    // A move carries no id over: the create for the new shop goes out with an empty one. The
    // removal needs the old shop and name, because the stored id and the waiting row are both
    // found by them.
    if (edit.oldNick != edit.newNick) {
        groupRemoved(db, edit.oldNick, edit.oldName);
        groupAdded(db, edit.newNick, edit.newName);
        transaction.commit();
        return;
    }
    const QString groupId = storedGroupId(db, edit.oldNick, edit.oldName);
    if (!groupId.isEmpty()) {
        queueGroup(db, edit.newNick, groupId, edit.newName, kUpdate);
    } else {
        // Without an id, renaming the waiting create is enough: if A is queued and becomes B, one
        // create for B remains. The affected row count tells whether such a row was there.
        const int renamed =
            Sql::exec(db,
                      QStringLiteral("update tb_Group_Tr set group_name=:new_name where nick=:nick and "
                                     "group_name=:old_name and coalesce(group_id,'')='' and operate=:create"),
                      params({{"new_name", edit.newName},
                              {"nick", edit.oldNick},
                              {"old_name", edit.oldName},
                              {"create", kCreate}}))
                .numRowsAffected();
        // Neither known to the platform nor waiting for its create: the platform must still get one.
        if (renamed == 0)
            groupAdded(db, edit.newNick, edit.newName);
    }
    transaction.commit();
}

// Also runs as the first half of a move, inside the transaction groupChanged has opened, so
// DbTransaction has to cope with nesting.
void MemberQueue::groupRemoved(const QSqlDatabase &db, const QString &nick, const QString &name)
{
    DbTransaction transaction(db);
    const QString groupId = storedGroupId(db, nick, name);
    if (!groupId.isEmpty()) {
        queueGroup(db, nick, groupId, name, kDelete);
    } else {
        // The platform never heard of it: forget what is queued for it.
        Sql::exec(db,
                  QStringLiteral("delete from tb_Group_Tr where nick=:nick and group_name=:name and "
                                 "coalesce(group_id,'')=''"),
                  params({{"nick", nick}, {"name", name}}));
    }
    transaction.commit();
}

bool MemberQueue::memberChanged(const QSqlDatabase &db, const QVariantMap &before, const QVariantMap &after)
{
    static const char *const watched[] = {"status", "cur_grade", "province_id", "city"};
    bool changed = false;
    // A column missing from a map reads as an empty value, so one missing from both maps counts as
    // unchanged.
    for (const char *column : watched) {
        const QString name = QString::fromLatin1(column);
        if (!sameValue(before.value(name), after.value(name)))
            changed = true;
    }
    if (!changed)
        return false;
    // Queued values come from the row after the save, also for columns that did not change, so
    // that map must hold nick and buyer_nick as well, which are not compared.
    auto value = [&](const char *column) { return after.value(QString::fromLatin1(column)); };
    // No province is a typed null: an untyped one reaches PostgreSQL's integer column as 0.
    const QVariant province = value("province_id").toString().trimmed().isEmpty()
                                  ? QVariant(QMetaType(QMetaType::Int))
                                  : QVariant(value("province_id").toInt());
    Sql::exec(db,
              QStringLiteral("insert into tb_CrmMember_Tr(nick,buyer_nick,status,cur_grade,province_id,city) "
                             "values(:nick,:buyer_nick,:status,:cur_grade,:province_id,:city)"),
              params({{"nick", value("nick")},
                      {"buyer_nick", value("buyer_nick")},
                      {"status", value("status")},
                      {"cur_grade", value("cur_grade")},
                      {"province_id", province},
                      {"city", value("city")}}));
    return true;
}

bool MemberQueue::addMembership(const QSqlDatabase &db, const QString &nick, const QString &buyerId,
                                const QString &groupId)
{
    const QVariantMap key = params({{"nick", nick}, {"buyer_id", buyerId}, {"group_id", groupId}});
    DbTransaction transaction(db);
    // An existing membership ends the call with nothing written, so ticking a group twice queues
    // one create.
    if (Sql::exists(db,
                    QStringLiteral("select 1 from tb_CrmMember_Group where buyer_id=:buyer_id and "
                                   "group_id=:group_id and nick=:nick"),
                    key)) {
        transaction.commit();
        return false;
    }
    Sql::exec(db,
              QStringLiteral("insert into tb_CrmMember_Group(nick,buyer_id,group_id) "
                             "values(:nick,:buyer_id,:group_id)"),
              key);
    QVariantMap queued = key;
    queued.insert(QStringLiteral("operate"), kCreate);
    Sql::exec(db,
              QStringLiteral("insert into tb_CrmMember_Group_Tr(nick,buyer_id,group_id,operate) "
                             "values(:nick,:buyer_id,:group_id,:operate)"),
              queued);
    transaction.commit();
    return true;
}

bool MemberQueue::removeMembership(const QSqlDatabase &db, const QString &nick, const QString &buyerId,
                                   const QString &groupId)
{
    const QVariantMap key = params({{"nick", nick}, {"buyer_id", buyerId}, {"group_id", groupId}});
    DbTransaction transaction(db);
    // The delete itself is the existence test: its row count decides whether a queue row follows
    // and is also the result.
    const int removed = Sql::exec(db,
                                  QStringLiteral("delete from tb_CrmMember_Group where buyer_id=:buyer_id "
                                                 "and group_id=:group_id and nick=:nick"),
                                  key)
                            .numRowsAffected();
    if (removed > 0) {
        QVariantMap queued = key;
        queued.insert(QStringLiteral("operate"), kDelete);
        Sql::exec(db,
                  QStringLiteral("insert into tb_CrmMember_Group_Tr(nick,buyer_id,group_id,operate) "
                                 "values(:nick,:buyer_id,:group_id,:operate)"),
                  queued);
    }
    transaction.commit();
    return removed > 0;
}
