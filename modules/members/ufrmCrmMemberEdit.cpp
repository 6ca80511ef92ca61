/*
 * Extends the generic edit dialog with the member's status, relation source and group ticks, and
 * queues the changes when the member is saved. On first show FormShow() fills these controls from
 * the row and the database and keeps a copy of the queued fields as they were. On save the
 * beforeSave hook calls writeMember(), which puts status and source back into the row, hands the
 * old and new values to MemberQueue and then passes on each group's tick. The old copy must be
 * taken before the user edits, or no difference could be found.
 */
#include "modules/members/ufrmCrmMemberEdit.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "modules/members/MemberQueue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

// Stored status and the text the status box shows for it.
const QList<std::pair<QString, QString>> statuses{{QStringLiteral("normal"), QStringLiteral("正常")},
                                                  {QStringLiteral("blacklist"), QStringLiteral("黑名单")},
                                                  {QStringLiteral("delete"), QStringLiteral("被买家删除")}};

// The fields copied before editing and again at save; MemberQueue receives both copies. A field
// missing here does not reach it.
const char *const queuedFields[] = {"nick", "buyer_nick", "status", "cur_grade", "province_id", "city"};

} // namespace

// Static because it runs while the base class is still being constructed. The dialog pointer is
// only stored in the hook at that point and is not used until a save, when the object is complete.
MasterDescription TfrmCrmMemberEdit::withSave(MasterDescription description, TfrmCrmMemberEdit *dialog)
{
    description.beforeSave = [dialog](const QSqlDatabase &db, SqlDataSet &row, bool) { dialog->writeMember(db, row); };
    return description;
}

TfrmCrmMemberEdit::TfrmCrmMemberEdit(MasterDescription description, QWidget *parent)
    : MasterEditDialog(withSave(std::move(description), this), parent)
{
    auto *form = qobject_cast<QFormLayout *>(firstPage()->layout());
    m_status = new QComboBox(firstPage());
    m_status->setObjectName(QStringLiteral("cxComboBox1"));
    for (const auto &[stored, shown] : statuses)
        m_status->addItem(shown);
    m_relation = new QComboBox(firstPage());
    m_relation->setObjectName(QStringLiteral("cxComboBox2"));
    // The order matters to FormShow(): index 0 stands for stored value 1 and index 1 for stored
    // value 0.
    m_relation->addItems({QStringLiteral("交易成功"), QStringLiteral("未成交")});
    m_relation->setEnabled(false);
    m_groups = new QTreeWidget(firstPage());
    m_groups->setObjectName(QStringLiteral("cxCheckListBox1"));
    m_groups->setHeaderLabels({QStringLiteral("分组代码"), QStringLiteral("分组名称")});
    m_groups->setRootIsDecorated(false);
    m_groups->setMinimumHeight(110);
    if (form) {
        form->addRow(QStringLiteral("会员状态："), m_status);
        form->addRow(QStringLiteral("关系来源："), m_relation);
        form->addRow(QStringLiteral("所属分组："), m_groups);
    }
}

// The base runs first, then the controls are filled once. Filling them again on a later show would
// discard the user's ticks and overwrite the copy of the original values.
void TfrmCrmMemberEdit::showEvent(QShowEvent *event)
{
    MasterEditDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] { FormShow(); });
}

void TfrmCrmMemberEdit::FormShow()
{
    if (!FListQuery)
        return;
    for (const char *name : queuedFields)
        m_before.insert(field(name), FListQuery->value(field(name)));
    const QVariant source = FListQuery->value(field("relation_source"));
    // Stored 1 selects index 0 and stored 0 selects index 1; null or another value selects
    // nothing, and writeMember() then leaves the field as it is.
    m_relation->setCurrentIndex(source.isNull() ? -1 : source.toInt() == 1 ? 0 : source.toInt() == 0 ? 1 : -1);
    const QString status = FListQuery->value(field("status")).toString();
    // A status missing from the table leaves the box empty, so the save keeps the stored code.
    m_status->setCurrentIndex(-1);
    for (int i = 0; i < statuses.size(); ++i) {
        if (statuses.at(i).first == status)
            m_status->setCurrentIndex(i);
    }
    // Uses the row's own connection; false means it is not opened here if it is closed.
    const QSqlDatabase db = QSqlDatabase::database(FListQuery->effectiveConnectionName(), false);
    const QString nick = FListQuery->value(field("nick")).toString();
    const QString buyerId = FListQuery->value(field("buyer_id")).toString();
    QStringList member;
    QSqlQuery ticks = Sql::exec(db, QStringLiteral("select group_id from tb_CrmMember_Group where buyer_id=:b and nick=:n"),
                                {{QStringLiteral("b"), buyerId}, {QStringLiteral("n"), nick}});
    while (ticks.next())
        member << Sql::value(ticks, 0).toString();
    m_groups->clear();
    // A group the platform has not confirmed yet (status not 1) cannot take members.
    QSqlQuery groups = Sql::exec(
        db, QStringLiteral("select group_id,group_name from tb_group where status=:s and nick=:n order by group_id"),
        {{QStringLiteral("s"), QStringLiteral("1")}, {QStringLiteral("n"), nick}});
    while (groups.next()) {
        const QString id = Sql::value(groups, 0).toString();
        auto *item = new QTreeWidgetItem(m_groups, {id, Sql::value(groups, 1).toString()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The tick shows present membership, matched by group id.
        item->setCheckState(0, member.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmCrmMemberEdit::writeMember(const QSqlDatabase &db, SqlDataSet &row)
{
    if (m_relation->currentText() == QStringLiteral("未成交"))
        row.setValue(field("relation_source"), 0);
    else if (m_relation->currentText() == QStringLiteral("交易成功"))
        row.setValue(field("relation_source"), 1);
    // The status is set only when it differs, so an unchanged one does not touch the row.
    for (const auto &[stored, shown] : statuses) {
        if (m_status->currentText() == shown && row.value(field("status")).toString() != stored)
            row.setValue(field("status"), stored);
    }
    // Must come after status has been written to the row, or the queue would get the old status as
    // the new one.
    QVariantMap after;
    for (const char *name : queuedFields)
        after.insert(field(name), row.value(field(name)));
    MemberQueue::memberChanged(db, m_before, after);
    const QString nick = row.value(field("nick")).toString();
    const QString buyerId = row.value(field("buyer_id")).toString();
    // Every listed group is passed on, changed or not. Memberships in groups that are not listed
    // stay untouched.
    for (int i = 0; i < m_groups->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_groups->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            MemberQueue::addMembership(db, nick, buyerId, item->text(0));
        else
            MemberQueue::removeMembership(db, nick, buyerId, item->text(0));
    }
}
