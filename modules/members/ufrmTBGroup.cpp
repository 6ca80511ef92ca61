/*
 * Lists the shops' member groups and keeps the platform's queue in step with what is edited. One
 * description serves both the list and the edit dialog, and createDialog adds a save hook to its
 * own copy. runDialog first notes the row's stored shop and name; the hook later compares them
 * with the edited row and queues an addition or a change, while removals are queued through
 * beforeRemove. The old pair must be noted before the base dialog runs, because the hook has no
 * other source for the old key.
 */
#include "modules/members/ufrmTBGroup.h"

#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "modules/members/MemberQueue.h"
#include "modules/members/ufrmTBGroupEdit.h"

namespace {

const WindowClassRegistration registration(QStringLiteral("TfrmTBGroup"), [] { return new TfrmTBGroup; },
                                           QStringLiteral("会员分组定义"));

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

// Serves inserts and updates alike. group_id is not among them, so saving a row leaves the
// platform id alone and the save hook has to clear it with a statement of its own.
const QString groupColumns = QStringLiteral("nick,group_name,group_create,group_modify,status,member_count");

} // namespace

TfrmTBGroup::TfrmTBGroup(QWidget *parent) : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmTBGroup::masterDescription()
{
    MasterDescription d;
    d.formName = field("frmTBGroup");
    d.caption = QStringLiteral("会员分组定义");
    d.table = field("tb_group");
    // A group the client created has no platform id yet: the shop and name are its key.
    d.keyField = field("nick");
    d.keyFields = {field("nick"), field("group_name")};
    d.listSql = QStringLiteral("select * from tb_group order by nick");
    // Captions are Chinese and need UTF-8, while field names are plain ASCII, for which Latin-1 is
    // enough.
    auto column = [](const char *caption, const char *f, int width) {
        return MasterColumn{QString::fromUtf8(caption), field(f), width};
    };
    d.columns = {column("掌柜名称", "nick", 140), column("分组代码", "group_id", 100),
                 column("分组名称", "group_name", 160), column("状态", "status", 60)};
    d.countNoun = QStringLiteral("会员分组信息");
    d.searchHint = QStringLiteral("例如：输入掌柜名称、分组名称等");
    d.toolbar = {field("m_LBNew"),   field("m_LBEdit"),  field("m_LBDel"),     field("m_LBRefresh"), field("m_LBExcel"),
                 field("m_LBPrint"), field("m_LBPreview"), field("m_LBTCol"), field("m_LBClose")};
    d.gridActionsNeedFocus = true;

    d.dialogName = field("frmTBGroupEdit");
    d.dialogCaption = QStringLiteral("会员分组资料");
    d.dialogTab = QStringLiteral("会员分组资料");
    d.dialogSize = QSize(380, 200);
    // TfrmTBGroupEdit finds the shop combo by the field nick; under another field name it would
    // get no items.
    d.editors = {{MasterEditor::Kind::TypedChoice, field("cxDBComboBox1"), QStringLiteral("掌柜名称*："), field("nick")},
                 {MasterEditor::Kind::Text, field("cxDBTextEdit1"), QStringLiteral("分组名称*："), field("group_name")}};
    d.checks = {{field("nick"), QStringLiteral("掌柜名称不能为空！")},
                {field("group_name"), QStringLiteral("分组名称不能为空！")}};
    // Two rows of one name in one shop could not be told apart by the platform's queue.
    d.duplicateKeyMessage = QStringLiteral("该掌柜已有同名的会员分组！");
    d.insertColumns = groupColumns.split(QLatin1Char(','));
    d.updateColumns = groupColumns.split(QLatin1Char(','));
    d.deleteQuestion = QStringLiteral("真的要删除【会员分组信息】吗!");
    d.beforeRemove = [](const QSqlDatabase &db, const SqlDataSet &row) {
        MemberQueue::groupRemoved(db, row.value(field("nick")).toString(), row.value(field("group_name")).toString());
    };
    return d;
}

bool TfrmTBGroup::runDialog(bool inserting)
{
    // A new row has no stored key, so both stay empty and the hook takes its inserting branch
    // without reading them.
    m_oldNick = inserting ? QString() : m_list->value(field("nick")).toString();
    m_oldName = inserting ? QString() : m_list->value(field("group_name")).toString();
    return MasterListWindow::runDialog(inserting);
}

MasterEditDialog *TfrmTBGroup::createDialog()
{
    MasterDescription d = masterDescription();
    d.beforeSave = [this](const QSqlDatabase &db, SqlDataSet &row, bool inserting) {
        const QString nick = row.value(field("nick")).toString();
        const QString name = row.value(field("group_name")).toString();
        if (inserting) {
            MemberQueue::groupAdded(db, nick, name);
            return;
        }
        // Saving with shop and name untouched queues nothing. Renaming A to B within one shop
        // queues the change but keeps group_id, as the reset below needs a different nick.
        if (nick == m_oldNick && name == m_oldName)
            return;
        // The row must still be stored under its old shop and name here, since the update below
        // looks it up by them.
        MemberQueue::groupChanged(db, {m_oldNick, m_oldName, nick, name});
        if (nick != m_oldNick) {
            // In the other shop it is a new group: the old shop's platform id and status do not
            // belong to it (members there would be queued into a group the shop does not have).
            Sql::exec(db, QStringLiteral("update tb_group set group_id='' where nick=:nick and group_name=:name"),
                      {{QStringLiteral("nick"), m_oldNick}, {QStringLiteral("name"), m_oldName}});
            // Clears the row in memory to match the table; the null status is written with the
            // row, as status is one of the update columns.
            row.setValue(field("group_id"), QString());
            row.setValue(field("status"), QVariant(QMetaType(QMetaType::QString)));
        }
    };
    auto *dialog = new TfrmTBGroupEdit(d);
    const bool inserting = m_list->state() == SqlDataSet::State::Insert;
    dialog->ShowNick(inserting ? QString() : m_list->value(field("nick")).toString());
    return dialog;
}
