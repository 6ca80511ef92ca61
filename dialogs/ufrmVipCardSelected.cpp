/*
 * Builds the dialog for choosing one member card, and registers it so that other windows can
 * create it by class name. Everything particular to members sits in one description handed to the
 * PickDialog base: the query, the columns, a factory for the search dialog and two callbacks that
 * work on that dialog. The registration object runs when the library loads; its lambda builds a
 * dialog only when the registry is asked for one.
 */
#include "dialogs/ufrmVipCardSelected.h"

#include "dialogs/ufrmVipCardFind.h"
#include "framework/ClassRegistry.h"
#include "framework/find/SearchConditions.h"

#include <QCheckBox>

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmVipCardSelected"), [] { return new TfrmVipCardSelected; },
    QStringLiteral("选择会员"),
    ClassRegistry::Use::OpenedByWindows);
} // namespace

// The description is needed before the base class exists, so pickDescription() is static and
// cannot use the dialog's own state.
TfrmVipCardSelected::TfrmVipCardSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmVipCardSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmVipCardSelected");
    d.caption = QStringLiteral("选择会员");
    d.mainQuery = QStringLiteral("q_vipcard");
    // Left joins keep a card that has no type row or no values row; its joined columns are then
    // null. The joined columns are named one by one, so type_id and vip_code come from zu_vipcard
    // alone.
    d.mainSql = QStringLiteral(
        "select zu_vipcard.*,zu_viptype.viptype_name,zu_viptype.integral_tax,zu_viptype.discount_tax,"
        "zu_vipvalues.integral,zu_vipvalues.swap_integral,zu_vipvalues.sales_money,zu_vipvalues.dis_money "
        "from zu_vipcard left join zu_viptype on zu_viptype.type_id=zu_vipcard.type_id "
        "left join zu_vipvalues on zu_vipvalues.vip_code=zu_vipcard.vip_code where zu_vipcard.vip_state=0");
    d.keyField = QStringLiteral("vip_code");
    d.tree = PickDescription::Tree::Flat;
    d.treeSql = QStringLiteral("select type_id,viptype_name from zu_viptype");
    d.treeFilterField = QStringLiteral("type_id");
    d.countNoun = QStringLiteral("会员资料");
    d.findButton = QStringLiteral("m_LBFind");
    // Shows two decimals, so 12.5 appears as 12.50.
    const QString factor = QStringLiteral("0.00");
    d.columns = {
        {QStringLiteral("会员ID"), QStringLiteral("vip_code"), 90},
        {QStringLiteral("会员类别"), QStringLiteral("viptype_name"), 80},
        {QStringLiteral("会员名称"), QStringLiteral("vip_name"), 90},
        {QStringLiteral("证件号"), QStringLiteral("card"), 130},
        {QStringLiteral("会员生日"), QStringLiteral("birthday"), 80, false, QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("性别"), QStringLiteral("sex"), 40},
        {QStringLiteral("手机"), QStringLiteral("mobile"), 100},
        {QStringLiteral("电话"), QStringLiteral("phone"), 100},
        {QStringLiteral("地址"), QStringLiteral("address"), 150},
        {QStringLiteral("E-Mail"), QStringLiteral("email"), 120},
        {QStringLiteral("是否积分"), QStringLiteral("isintegral"), 60, true},
        {QStringLiteral("是否折扣"), QStringLiteral("isdiscount"), 60, true},
        {QString(), QStringLiteral("memo"), 100},
        {QStringLiteral("积分系数"), QStringLiteral("integral_tax"), 60, false, factor},
        {QStringLiteral("折扣系数"), QStringLiteral("discount_tax"), 60, false, factor},
        {QStringLiteral("总积分"), QStringLiteral("integral"), 70, false, factor},
        {QStringLiteral("对换积分"), QStringLiteral("swap_integral"), 70, false, factor},
        {QStringLiteral("总销费金额"), QStringLiteral("sales_money"), 80, false, factor},
        {QStringLiteral("总折让金额"), QStringLiteral("dis_money"), 80, false, factor},
    };
    d.createFind = [] { return new TfrmVipCardFind; };
    // Only cards in use can be chosen: "正常" stays ticked and "禁用" cannot be.
    d.prepareFind = [](TfrmFindBase &find) {
        if (auto *normal = find.findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))) {
            normal->setChecked(true);
            // The box stays enabled and keeps its normal look. Both settings are needed: the first
            // lets clicks pass through it, the second keeps the keyboard from reaching it, where
            // the space bar would untick it.
            normal->setAttribute(Qt::WA_TransparentForMouseEvents);
            normal->setFocusPolicy(Qt::NoFocus);
        }
        if (auto *disabled = find.findChild<QCheckBox *>(QStringLiteral("cxCheckBox2")))
            disabled->setEnabled(false);
    };
    // Columns carry their table name because type_id and vip_code each occur in two of the joined
    // tables and would be ambiguous alone.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
        c.addEquals(QStringLiteral("zu_vipcard.type_id"), value("cxLookupComboBox1"));
        c.addEquals(QStringLiteral("zu_vipcard.vip_code"), value("cxTextEdit1"));
        c.addContains(QStringLiteral("zu_vipcard.vip_name"), value("cxTextEdit2").toString());
        c.addEquals(QStringLiteral("zu_vipcard.mobile"), value("cxTextEdit3"));
        c.addEquals(QStringLiteral("{{DATE(zu_vipcard.birthday)}}"), value("cxDateEdit1"));
        c.addEquals(QStringLiteral("zu_vipcard.phone"), value("cxTextEdit4"));
        c.addEquals(QStringLiteral("zu_vipcard.card"), value("cxTextEdit5"));
        // Added whatever the search fields hold, so a search keeps the same restriction as
        // mainSql.
        c.addFixed(QStringLiteral("zu_vipcard.vip_state=0"));
    };
    return d;
}
