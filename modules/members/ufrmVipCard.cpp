/*
 * Shows the member cards with their type and point totals, and maintains the card types from a
 * menu on the filter tree. Cards follow the generic path: masterDescription supplies the queries,
 * columns, search conditions, dialog editors and save columns, and the base window works from
 * them. Types take a path of their own: the menu calls one of three click methods, which ask
 * through a dialog or a question, write to zu_viptype, and on adding or deleting adjust the tree
 * by hand. The id kept in a tree node's user data links the two, and nodes without one stand for
 * no type.
 */
#include "modules/members/ufrmVipCard.h"

#include "common/MessageBox.h"
#include "db/MasterCodes.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmVipCardFind.h"
#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "framework/find/SearchConditions.h"
#include "framework/master/MasterEditDialog.h"
#include "modules/members/ufrmVipCardType.h"

#include <QMenu>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

const WindowClassRegistration registration(QStringLiteral("TfrmVipCard"), [] { return new TfrmVipCard; },
                                           QStringLiteral("会员资料"));

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

// vip_code must stay first: the update list is made by dropping the first entry.
const QString cardColumns = QStringLiteral(
    "vip_code,type_id,vip_name,card,birthday,sex,mobile,phone,address,email,memo,isintegral,isdiscount,vip_state");

} // namespace

TfrmVipCard::TfrmVipCard(QWidget *parent) : MasterListWindow(masterDescription(), parent)
{
    // Set here so that the menu has a working default; calling an empty std::function would throw.
    // A replacement must return true for an accepted dialog, as the click methods write nothing on
    // false.
    runTypeDialog = [](TfrmVipCardType &dialog) { return dialog.exec() == QDialog::Accepted; };
    buildTypeMenu();
}

QString TfrmVipCard::cardNumber(int counter)
{
    // Counter 42 gives twelve zeros and "42", whose last ten characters are "0000000042". The
    // largest int has ten digits, so no positive counter loses a digit.
    return (QStringLiteral("000000000000") + QString::number(counter)).right(10);
}

MasterDescription TfrmVipCard::masterDescription()
{
    MasterDescription d;
    d.formName = field("frmVipCard");
    d.caption = QStringLiteral("会员资料");
    d.table = field("zu_vipcard");
    d.keyField = field("vip_code");
    // Left joins keep cards whose type is gone or that have no totals yet; their joined columns
    // are then null. The constant condition gives the statement a where clause even when no search
    // condition is set.
    d.listSql = QStringLiteral(
        "select zu_vipcard.*,zu_viptype.viptype_name,zu_viptype.integral_tax,zu_viptype.discount_tax,"
        "zu_vipvalues.integral,zu_vipvalues.swap_integral,zu_vipvalues.sales_money,zu_vipvalues.dis_money "
        "from zu_vipcard left join zu_viptype on zu_vipcard.type_id=zu_viptype.type_id "
        "left join zu_vipvalues on zu_vipcard.vip_code=zu_vipvalues.vip_code where 1=1");
    // Worked out from the fetched row, not stored. A card with integral 500 and swap_integral 120
    // shows 380 points left; one without a zu_vipvalues row reads null as 0 on both sides and
    // shows 0. For the state, a null or 0 counts as normal and other numbers as disabled.
    d.calculated = {
        {field("state_name"),
         [](const SqlDataSet::Row &row) {
             return QVariant(row.value(field("vip_state")).toInt() != 0 ? QStringLiteral("禁用")
                                                                        : QStringLiteral("正常"));
         }},
        {field("sy_integral"),
         [](const SqlDataSet::Row &row) {
             return QVariant(row.value(field("integral")).toDouble() - row.value(field("swap_integral")).toDouble());
         }},
    };
    auto column = [](const char *caption, const char *f, int width, const char *format = "") {
        return MasterColumn{QString::fromUtf8(caption), field(f), width, QString::fromLatin1(format)};
    };
    MasterColumn integral = column("是否积分", "isintegral", 60);
    integral.checkBox = true;
    MasterColumn discount = column("是否折扣", "isdiscount", 60);
    discount.checkBox = true;
    d.columns = {column("会员ID", "vip_code", 90),          column("会员类型", "viptype_name", 80),
                 column("会员名称", "vip_name", 90),        column("证件号", "card", 120),
                 column("出生日期", "birthday", 90),        column("性别", "sex", 40),
                 column("手机", "mobile", 100),             column("剩余积分", "sy_integral", 70, "0.##"),
                 column("电话", "phone", 90),               column("地址", "address", 160),
                 column("E-Mail", "email", 120),            integral,
                 discount,                                  column("备注", "memo", 120),
                 column("积分系数", "integral_tax", 60, "0.00"), column("折扣系数", "discount_tax", 60, "0.00"),
                 column("总积分数", "integral", 70, "0.##"), column("已对换数", "swap_integral", 70, "0.##"),
                 column("总销费金额", "sales_money", 80, "0.00"), column("总折让金额", "dis_money", 80, "0.00"),
                 column("状态", "state_name", 50)};
    d.countNoun = QStringLiteral("会员资料");
    d.searchHint = QStringLiteral("例如：输入会员ID、名称等");
    // The types form a flat list, as they share the parent 0. The aliases parent_id, group_id and
    // group_name replace the table's own column names, and group_id carries the type's id.
    d.treeSql = QStringLiteral(
        "select 0 as parent_id,type_id as group_id,viptype_name as group_name from zu_viptype order by type_id");
    d.treeCaption = QStringLiteral(" 会员类别");
    d.treeFilterField = field("type_id");
    d.toolbar = {field("m_LBNew"),     field("m_LBEdit"),  field("m_LBDel"),     field("m_LBFind"),
                 field("m_LBRefresh"), field("m_LBExcel"), field("m_LBPrint"),   field("m_LBPreview"),
                 field("m_LBTCol"),    field("m_LBClose")};
    d.createFind = [] { return new TfrmVipCardFind; };
    // Fields carry their table name because type_id and vip_code occur in more than one joined
    // table and would be ambiguous alone. The editor names must match those in TfrmVipCardFind.
    // The name is searched by part, the other editors by equality.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        c.addEquals(field("zu_vipcard.type_id"), find.value(field("cxLookupComboBox1")));
        c.addEquals(field("zu_vipcard.vip_code"), find.value(field("cxTextEdit1")));
        c.addContains(field("zu_vipcard.vip_name"), find.value(field("cxTextEdit2")).toString());
        c.addEquals(field("zu_vipcard.mobile"), find.value(field("cxTextEdit3")));
        c.addEquals(field("zu_vipcard.birthday"), find.value(field("cxDateEdit1")));
        c.addEquals(field("zu_vipcard.phone"), find.value(field("cxTextEdit4")));
        c.addEquals(field("zu_vipcard.card"), find.value(field("cxTextEdit5")));
        c.addStates(field("zu_vipcard.vip_state"), find.isChecked(field("cxCheckBox1")),
                    find.isChecked(field("cxCheckBox2")));
    };

    d.dialogName = field("frmVipCardEdit");
    d.dialogCaption = QStringLiteral("会员信息");
    d.dialogTab = QStringLiteral("会员信息");
    d.dialogSize = QSize(520, 560);
    MasterEditor type{MasterEditor::Kind::Lookup, field("cxDBLookupComboBox1"), QStringLiteral("会员类别*："),
                      field("type_id")};
    type.lookupSql = QStringLiteral("select type_id,viptype_name from zu_viptype order by type_id");
    // The editor stores type_id but shows viptype_name, a column that comes from the join and is
    // not among the saved columns.
    type.nameField = field("viptype_name");
    auto text = [](const char *name, const char *label, const char *f) {
        return MasterEditor{MasterEditor::Kind::Text, field(name), QString::fromUtf8(label), field(f)};
    };
    auto check = [](const char *name, const char *label, const char *f) {
        return MasterEditor{MasterEditor::Kind::Check, field(name), QString::fromUtf8(label), field(f)};
    };
    MasterEditor sex{MasterEditor::Kind::Choice, field("cxDBComboBox1"), QStringLiteral("性别："), field("sex")};
    sex.items = {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其它")};
    // The card number is read-only because codeRule supplies it and the update leaves it out.
    d.editors = {type,
                 {MasterEditor::Kind::ReadOnly, field("cxDBTextEdit1"), QStringLiteral("会员ID*："), field("vip_code")},
                 text("cxDBTextEdit2", "会员名称*：", "vip_name"),
                 text("cxDBTextEdit3", "证件号：", "card"),
                 text("cxDBTextEdit4", "电话：", "phone"),
                 text("cxDBTextEdit5", "手机：", "mobile"),
                 {MasterEditor::Kind::Date, field("cxDBDateEdit1"), QStringLiteral("会员生日："), field("birthday")},
                 sex,
                 text("cxDBTextEdit6", "邮箱：", "email"),
                 text("cxDBTextEdit7", "地址：", "address"),
                 {MasterEditor::Kind::Memo, field("cxDBMemo1"), QStringLiteral("备注："), field("memo")},
                 check("cxDBCheckBox2", "禁用", "vip_state"),
                 check("cxDBCheckBox3", "是否积分：", "isintegral"),
                 check("cxDBCheckBox4", "是否折扣：", "isdiscount")};
    d.checks = {{field("type_id"), QStringLiteral("会员类别不能为空！")},
                {field("vip_name"), QStringLiteral("会员名称不能为空！")}};
    // MasterCodes::next gets two callbacks: one turns a counter value into a card number, the
    // other tells whether a card already has that number. The second holds db by reference, so it
    // may be used only while this call runs.
    d.codeRule = [](const QSqlDatabase &db) {
        return QVariant(MasterCodes::next(
            db, field("zu_vipcard"), [](int number) { return cardNumber(number); },
            [&db](const QString &code) {
                return Sql::exists(db, QStringLiteral("select 1 from zu_vipcard where vip_code=:c"),
                                   {{QStringLiteral("c"), code}});
            },
            1000));
    };
    // A new card starts enabled, earning points and getting the discount.
    d.newRowDefaults = {{field("vip_state"), 0}, {field("isintegral"), 1}, {field("isdiscount"), 1}};
    // Both fields are kept together: the id is what gets saved and the name is what the lookup
    // shows, so keeping one alone would leave them out of step.
    d.keepOnContinue = {field("type_id"), field("viptype_name")};
    d.insertColumns = cardColumns.split(QLatin1Char(','));
    // Drops vip_code, so editing a card cannot change the number that its totals in zu_vipvalues
    // are joined by.
    d.updateColumns = cardColumns.split(QLatin1Char(',')).mid(1);
    d.deleteQuestion = QStringLiteral("真的要删除【会员信息】吗!");
    return d;
}

MasterEditDialog *TfrmVipCard::createDialog()
{
    return new MasterEditDialog(masterDescription());
}

// Needs the tree that the base constructor builds; without one there is no menu, and the type
// methods, which use the tree unchecked, are not reached from it.
void TfrmVipCard::buildTypeMenu()
{
    QTreeWidget *types = tree();
    if (!types)
        return;
    types->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(types, &QWidget::customContextMenuRequested, this, [this, types](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        QAction *add = menu.addAction(QStringLiteral("增加组别(&A)"));
        QAction *edit = menu.addAction(QStringLiteral("修改组别(&M)"));
        QAction *remove = menu.addAction(QStringLiteral("删除组别(&D)"));
        // Deleting needs a node with a type id. The state is taken from the current item, which is
        // also the one the click methods work on.
        remove->setEnabled(types->currentItem() && types->currentItem()->data(0, Qt::UserRole).isValid());
        // The position arrives in viewport coordinates, hence the mapping through the viewport.
        // Closing the menu without a choice returns null, which matches none of the branches.
        QAction *chosen = menu.exec(types->viewport()->mapToGlobal(at));
        if (chosen == add)
            guard([this] { addTypeClick(); });
        else if (chosen == edit)
            guard([this] { editTypeClick(); });
        else if (chosen == remove)
            guard([this] { deleteTypeClick(); });
    });
}

void TfrmVipCard::addTypeClick()
{
    // The number is drawn after the dialog is accepted, so cancelling uses none up. If the insert
    // fails the tree is left as it was.
    TfrmVipCardType dialog;
    dialog.setHeading(QStringLiteral("新增【会员类别】信息"));
    if (!runTypeDialog(dialog))
        return;
    // The counter's next number that no type has yet: types may also have come from elsewhere.
    const int id = MasterCodes::nextId(Session::database(), QStringLiteral("zu_viptype"),
                                       QStringLiteral("zu_viptype"), QStringLiteral("type_id"));
    if (!myCmd(QStringLiteral("insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) "
                              "values(:id,:name,:integral,:discount)"),
               {{QStringLiteral("id"), id},
                {QStringLiteral("name"), dialog.typeName()},
                {QStringLiteral("integral"), dialog.integralTax()},
                {QStringLiteral("discount"), dialog.discountTax()}}))
        return;
    // Adds the type under the first top-level node without reloading the tree. The id goes into
    // the user data, where the edit and delete methods look for it.
    QTreeWidgetItem *root = tree()->topLevelItem(0);
    auto *node = new QTreeWidgetItem(root, QStringList{dialog.typeName()});
    node->setData(0, Qt::UserRole, id);
    tree()->setCurrentItem(node);
}

void TfrmVipCard::editTypeClick()
{
    QTreeWidgetItem *node = tree()->currentItem();
    // A node without an id gives 0; when no type has that id, the query returns no row and the
    // method ends quietly.
    const int id = node && node->data(0, Qt::UserRole).isValid() ? node->data(0, Qt::UserRole).toInt() : 0;
    QSqlQuery query = Sql::exec(Session::database(),
                                QStringLiteral("select viptype_name,integral_tax,discount_tax from zu_viptype "
                                               "where type_id=:id"),
                                {{QStringLiteral("id"), id}});
    if (!query.next())
        return;
    TfrmVipCardType dialog;
    dialog.setHeading(QStringLiteral("修改【会员类别】信息"));
    // The values are read fresh from the table, not from the node, which holds just the name and
    // the id.
    dialog.setValues(Sql::value(query, 0).toString(), Sql::value(query, 1).toDouble(), Sql::value(query, 2).toDouble());
    // Ends the select before the dialog opens, so no result set stays active while the user types
    // or when the update runs.
    query.finish();
    if (!runTypeDialog(dialog))
        return;
    myCmd(QStringLiteral("update zu_viptype set viptype_name=:name,integral_tax=:integral,discount_tax=:discount "
                         "where type_id=:id"),
          {{QStringLiteral("id"), id},
           {QStringLiteral("name"), dialog.typeName()},
           {QStringLiteral("integral"), dialog.integralTax()},
           {QStringLiteral("discount"), dialog.discountTax()}});
}

void TfrmVipCard::deleteTypeClick()
{
    if (!MessageBox::question(this, QStringLiteral("真的要删除【会员类别】吗!")))
        return;
    // The node is read after the question is answered, so it is the current one at the moment of
    // deleting.
    QTreeWidgetItem *node = tree()->currentItem();
    if (!node || !node->data(0, Qt::UserRole).isValid())
        return;
    // The node goes only once the row is deleted. Deleting a QTreeWidgetItem also takes it out of
    // its tree.
    if (myCmd(QStringLiteral("delete from zu_viptype where type_id=:id"),
              {{QStringLiteral("id"), node->data(0, Qt::UserRole).toInt()}}))
        delete node;
}
