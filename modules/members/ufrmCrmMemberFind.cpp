/*
 * Builds the search dialog for shop members and supplies the ticked groups. The constructor
 * creates editors whose object names TfrmCrmMember::conditions() reads one by one, so names and
 * left/right order form a contract between the two classes. prepareEditors() fills the group list
 * from the database, and checkedGroupIds() returns the ids stored behind the ticked entries.
 */
#include "modules/members/ufrmCrmMemberFind.h"

#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/FindFormBuilder.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>

namespace {

// Registered as a window that other windows open, unlike the member list, which is registered
// without this argument.
const WindowClassRegistration registration(QStringLiteral("TfrmCrmMemberFind"), [] { return new TfrmCrmMemberFind; },
                                           QStringLiteral("店铺会员管理查询"),
                                           ClassRegistry::Use::OpenedByWindows);

// An amount editor of a pair: the lowest value shows blank and stands for "no bound".
QDoubleSpinBox *amountEditor(const QString &name, QWidget *parent)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setDecimals(2);
    // The minimum lies below 0 so that blank and a typed 0 remain different values in the editor.
    spin->setRange(-1, 99999999);
    // Qt shows this text in place of the minimum. It is a space because an empty text would switch
    // the feature off and show -1.00.
    spin->setSpecialValueText(QStringLiteral(" "));
    spin->setValue(-1);
    return spin;
}

} // namespace

TfrmCrmMemberFind::TfrmCrmMemberFind(QWidget *parent) : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmCrmMemberFind"));
    setWindowTitle(QStringLiteral("店铺会员管理查询"));
    FindFormBuilder form(this);
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("会员级别："), QStringLiteral("q_grade"),
                   QStringLiteral("select distinct cur_grade,cur_grade_name from tb_GradePromotion order by cur_grade"),
                   QStringLiteral("cur_grade"), QStringLiteral("cur_grade_name"));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("会员名称："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("城市："));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("地区："), QStringLiteral("q_province"),
                   QStringLiteral("select province_id,province_name from tb_Province order by province_id"),
                   QStringLiteral("province_id"), QStringLiteral("province_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox3"), QStringLiteral("掌柜名称："), QStringLiteral("q_shop"),
                   QStringLiteral("select nick,shop_id from tb_shop order by shop_id"), QStringLiteral("nick"),
                   QStringLiteral("nick"));
    // Filled by prepareEditors(), not here, so building the dialog runs no query for the groups.
    m_groups = new QListWidget(form.container());
    m_groups->setObjectName(QStringLiteral("cxCheckListBox1"));
    m_groups->setMaximumHeight(90);
    form.addRow(QStringLiteral("会员分组："), m_groups);
    form.addNumberRange(QStringLiteral("cxSpinEdit1"), QStringLiteral("cxSpinEdit2"), QStringLiteral("交易笔数："));
    // Amounts need two decimals, so their pairs are built from amountEditor() here, while counts
    // use the builder's number range. The left editor is read as the lower bound and the right one
    // as the upper.
    auto amounts = [&form](const char *left, const char *right, const QString &label) {
        auto *row = new QHBoxLayout;
        row->addWidget(amountEditor(QString::fromLatin1(left), form.container()), 1);
        row->addWidget(new QLabel(QStringLiteral("至"), form.container()));
        row->addWidget(amountEditor(QString::fromLatin1(right), form.container()), 1);
        form.addRow(label, row);
    };
    amounts("cxSpinEdit3", "cxSpinEdit4", QStringLiteral("交易金额："));
    form.addNumberRange(QStringLiteral("cxSpinEdit5"), QStringLiteral("cxSpinEdit6"), QStringLiteral("关闭笔数："));
    amounts("cxSpinEdit7", "cxSpinEdit8", QStringLiteral("关闭金额："));
    form.addNumberRange(QStringLiteral("cxSpinEdit9"), QStringLiteral("cxSpinEdit10"), QStringLiteral("交易件数："));
    form.addNumberRange(QStringLiteral("cxSpinEdit11"), QStringLiteral("cxSpinEdit12"), QStringLiteral("关闭件数："));
    amounts("cxSpinEdit13", "cxSpinEdit14", QStringLiteral("客单价："));
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), QStringLiteral("最后交易时间："));
    form.addChecks(QStringLiteral("会员状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                                {QStringLiteral("cxCheckBox2"), QStringLiteral("删除")},
                                                {QStringLiteral("cxCheckBox3"), QStringLiteral("黑名单")}});
    form.addChecks(QStringLiteral("关系来源："), {{QStringLiteral("cxCheckBox4"), QStringLiteral("交易成功")},
                                                {QStringLiteral("cxCheckBox5"), QStringLiteral("未成交")}});
    resize(620, 640);
}

// Rebuilds the list from the database, which also clears earlier ticks.
void TfrmCrmMemberFind::prepareEditors()
{
    // Only groups the platform knows (a platform id) can be searched by membership.
    m_groups->clear();
    // coalesce turns a null id into an empty one, so a single comparison rejects both.
    QSqlQuery query = Sql::exec(Session::database(),
                                QStringLiteral("select nick,group_id,group_name from tb_Group "
                                               "where coalesce(group_id,'')<>'' order by nick,group_id"));
    while (query.next()) {
        // The shop name goes in front because different shops may use the same group name: group
        // VIP of shopA reads "shopA:VIP". The id is kept in the user role, out of sight.
        auto *item = new QListWidgetItem(
            Sql::value(query, 0).toString() + QLatin1Char(':') + Sql::value(query, 2).toString(), m_groups);
        item->setData(Qt::UserRole, Sql::value(query, 1).toString());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Needed for the box to appear at all: Qt draws a check box only once an item has a check
        // state.
        item->setCheckState(Qt::Unchecked);
    }
}

// Ids of the ticked groups in list order; the result is empty when none is ticked. The member
// search binds them in its group condition.
QVariantList TfrmCrmMemberFind::checkedGroupIds() const
{
    QVariantList ids;
    for (int i = 0; i < m_groups->count(); ++i) {
        if (m_groups->item(i)->checkState() == Qt::Checked)
            ids << m_groups->item(i)->data(Qt::UserRole);
    }
    return ids;
}
