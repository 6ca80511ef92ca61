/*
 * Lists the shop members with a lower pane holding the selected member's trades, and describes to
 * the master-list framework how members are searched, shown, edited and deleted.
 * masterDescription() supplies the SQL, columns and editors to the base constructor, and
 * createDialog() passes a fresh copy to the edit dialog. The list starts with a condition that
 * matches nothing; conditions() then turns the search dialog's editors into bound terms on the
 * same SQL. The selected row drives the trade query through its buyer_nick. Province names come
 * from a separate data set that has to be loaded before the names can be resolved.
 */
#include "modules/members/ufrmCrmMember.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/members/ufrmCrmMemberEdit.h"
#include "modules/members/ufrmCrmMemberFind.h"

#include <QDate>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Runs at static initialisation, so the window can be created by its class name without any caller
// including this header.
const WindowClassRegistration registration(QStringLiteral("TfrmCrmMember"), [] { return new TfrmCrmMember; },
                                           QStringLiteral("店铺会员管理"));

// Converts Latin-1 only, which is enough for column and editor names. Chinese captions must go
// through QStringLiteral or fromUtf8 instead, or they turn into garbage.
QString field(const char *name)
{
    return QString::fromLatin1(name);
}

// The stored columns of tb_CrmMember that a save writes. Display-only fields such as status_name,
// source_name, province_name and cur_grade_name stay out, because they are calculated, looked up
// or joined in and are not columns of this table.
const QString memberColumns = QStringLiteral(
    "nick,buyer_id,buyer_nick,status,cur_grade,trade_count,trade_amount,close_trade_count,close_trade_amount,"
    "item_num,item_close_count,biz_order_id,province_id,city,avg_price,relation_source,last_trade_time");

// Text form of the first moment of a day for comparing with a timestamp column; 5 March 2024 gives
// "2024-03-05 00:00:00".
QString dayStart(const QDate &date)
{
    return date.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The base builds the list from the description first, so m_list and description() can be used
// here. The rest adds what the description does not cover: the province lookup, the trade pane and
// the link between list and trades.
TfrmCrmMember::TfrmCrmMember(QWidget *parent) : MasterListWindow(masterDescription(), parent)
{
    // Empty until the first search.
    m_list->setSql(description().listSql + QStringLiteral(" and 1=2"));
    // Only the SQL is set here; showEvent() runs it. The list rows carry province_id, and the
    // lookup field province_name finds the matching name in this data set, so the member SQL needs
    // no join for it.
    m_provinces = new SqlDataSet(this);
    m_provinces->setObjectName(QStringLiteral("q_province"));
    m_provinces->setSql(QStringLiteral("select province_id,province_name from tb_Province"));
    m_list->addLookupField(field("province_name"), field("province_id"), m_provinces, field("province_id"),
                           field("province_name"));

    m_trades = new SqlDataSet(this);
    m_trades->setObjectName(QStringLiteral("q_trade"));
    // The inner join drops a trade whose status has no row in tb_trade_status. The :buyer_nick
    // parameter is filled through the master link set below.
    m_trades->setSql(QStringLiteral(
        "select tb_trade.tid,tb_trade.buyer_nick,tb_trade.receiver_name,tb_trade.receiver_mobile,tb_trade.title,"
        "tb_trade.address,tb_trade.payment,tb_trade.buyer_email,tb_trade.created,tb_trade_status.status_name "
        "from tb_trade inner join tb_trade_status on tb_trade.status=tb_trade_status.status "
        "where tb_trade.buyer_nick=:buyer_nick order by tb_trade.created"));
    m_trades->setDisplayFormat(field("payment"), QStringLiteral("0.00"));
    m_trades->setDisplayFormat(field("created"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto *pane = new QWidget(this);
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_tradeGrid = new DataGrid(pane);
    m_tradeGrid->setObjectName(QStringLiteral("cxGrid2"));
    m_tradeGrid->setDataSet(m_trades);
    const struct
    {
        const char *caption;
        const char *field;
        int width;
    } tradeColumns[] = {{"订单号", "tid", 120},          {"会员帐号", "buyer_nick", 100},
                        {"收货人（会员名称）", "receiver_name", 110}, {"联系电话", "receiver_mobile", 100},
                        {"店铺名称", "title", 120},      {"收货地址", "address", 200},
                        {"付款金额", "payment", 80},     {"E-Mail", "buyer_email", 120},
                        {"订单创建时间", "created", 130}, {"订单状态", "status_name", 100}};
    // The trades are for viewing only, so each column is made read-only as it is added.
    for (const auto &c : tradeColumns) {
        const int column = m_tradeGrid->addColumn(field(c.field), QString::fromUtf8(c.caption), c.width);
        m_tradeGrid->setColumnReadOnly(column, true);
    }
    m_tradeGrid->setFooterSum(field("payment"));
    m_tradeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    paneLayout->addWidget(m_tradeGrid);
    // The footer with the payment total is a widget of its own and must be placed in the layout
    // separately; a grid without one gives null here.
    if (m_tradeGrid->footerWidget())
        paneLayout->addWidget(m_tradeGrid->footerWidget());
    setLowerPane(pane);
    // Ties :buyer_nick of the trade query to the buyer_nick of the current member row, so the
    // trades follow the selection.
    m_trades->setMasterLink(m_list, field("buyer_nick"), field("buyer_nick"));
    // The search text paints the trades as it paints the members.
    if (auto *search = findChild<QLineEdit *>(QStringLiteral("findtext")))
        connect(search, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_tradeGrid->setSearchText(text.trimmed()); });
}

// Static because the constructor needs it before the object exists; it must therefore not rely on
// any window state. Each call builds a new description, so the edit dialog can add its save hook
// to its own copy.
MasterDescription TfrmCrmMember::masterDescription()
{
    MasterDescription d;
    d.formName = field("frmCrmMember");
    d.layoutKey = field("frmCrmMemberup");
    d.caption = QStringLiteral("店铺会员管理");
    d.table = field("tb_CrmMember");
    d.keyField = field("nick");
    // A member is identified by shop and buyer together: nick alone repeats for all members of one
    // shop. The edit dialog uses the same pair to find a member's groups.
    d.keyFields = {field("nick"), field("buyer_id")};
    // Grade names are defined per shop, hence the join on both nick and cur_grade. The left join
    // keeps members whose grade has no name. The closing "where 1=1" lets further conditions be
    // appended with "and", as the constructor does.
    d.listSql = QStringLiteral(
        "select tb_CrmMember.*,tb_GradePromotion.cur_grade_name from tb_CrmMember "
        "left join tb_GradePromotion on tb_CrmMember.nick=tb_GradePromotion.nick "
        "and tb_CrmMember.cur_grade=tb_GradePromotion.cur_grade where 1=1");
    d.calculated = {
        {field("status_name"),
         [](const SqlDataSet::Row &row) {
             // A status other than these three shows as blank. The edit dialog has its own table
             // of the same codes and texts, so a new status has to be added in both places.
             const QString status = row.value(field("status")).toString();
             if (status == QLatin1String("normal"))
                 return QVariant(QStringLiteral("正常"));
             if (status == QLatin1String("delete"))
                 return QVariant(QStringLiteral("被买家删除"));
             if (status == QLatin1String("blacklist"))
                 return QVariant(QStringLiteral("黑名单"));
             return QVariant(QString());
         }},
        {field("source_name"),
         [](const SqlDataSet::Row &row) {
             // Null has to be tested before the conversion, because toInt() of a null value is 0
             // and an unknown source would show as 未成交.
             const QVariant source = row.value(field("relation_source"));
             if (source.isNull())
                 return QVariant(QString());
             return QVariant(source.toInt() == 0   ? QStringLiteral("未成交")
                             : source.toInt() == 1 ? QStringLiteral("交易成功")
                                                   : QString());
         }},
    };
    // The format is optional: amounts pass "0.00", the trade time passes a date pattern, and the
    // other columns use the empty default.
    auto column = [](const char *caption, const char *f, int width, const char *format = "") {
        return MasterColumn{QString::fromUtf8(caption), field(f), width, QString::fromLatin1(format)};
    };
    d.columns = {column("掌柜名称", "nick", 110),           column("会员代码", "buyer_id", 90),
                 column("会员名称", "buyer_nick", 100),     column("会员状态", "status_name", 70),
                 column("会员等级", "cur_grade_name", 70),  column("交易笔数", "trade_count", 60),
                 column("交易金额", "trade_amount", 80, "0.00"), column("关闭笔数", "close_trade_count", 60),
                 column("关闭金额", "close_trade_amount", 80, "0.00"), column("购买件数", "item_num", 60),
                 column("关闭件数", "item_close_count", 60), column("平均客单价", "avg_price", 70, "0.00"),
                 column("地区", "province_name", 80),       column("城市", "city", 70),
                 column("关系来源", "source_name", 70),     column("最近订单号", "biz_order_id", 110),
                 column("最后交易时间", "last_trade_time", 130, "yyyy-MM-dd HH:mm:ss")};
    d.countNoun = QStringLiteral("会员信息");
    d.searchHint = QStringLiteral("例如：输入会员名称、城市等");
    d.toolbar = {field("m_LBEdit"),  field("m_LBDel"),     field("m_LBFind"), field("m_LBRefresh"), field("m_LBExcel"),
                 field("m_LBPrint"), field("m_LBPreview"), field("m_LBTCol"), field("m_LBClose")};
    d.gridActionsNeedFocus = true;
    d.createFind = [] { return new TfrmCrmMemberFind; };
    d.conditions = &TfrmCrmMember::conditions;

    d.dialogName = field("frmCrmMemberEdit");
    d.dialogCaption = QStringLiteral("会员信息");
    d.dialogTab = QStringLiteral("会员信息");
    d.dialogSize = QSize(560, 720);
    // Builds the editors for values the user may see but not change; province, city and grade are
    // the editable ones in this list.
    auto shown = [](const char *name, const char *label, const char *f) {
        return MasterEditor{MasterEditor::Kind::ReadOnly, field(name), QString::fromUtf8(label), field(f)};
    };
    MasterEditor province{MasterEditor::Kind::Lookup, field("cxDBLookupComboBox1"), QStringLiteral("地区："),
                          field("province_id")};
    province.lookupSql = QStringLiteral("select province_id,province_name from tb_Province order by province_id");
    MasterEditor grade{MasterEditor::Kind::Lookup, field("cxDBLookupComboBox2"), QStringLiteral("会员等级："),
                       field("cur_grade")};
    // tb_GradePromotion holds grades per shop, so distinct folds the rows that several shops have
    // in common.
    grade.lookupSql =
        QStringLiteral("select distinct cur_grade,cur_grade_name from tb_GradePromotion order by cur_grade");
    grade.nameField = field("cur_grade_name");
    d.editors = {shown("cxDBTextEdit1", "掌柜名称：", "nick"),
                 shown("cxDBTextEdit2", "会员代码：", "buyer_id"),
                 shown("cxDBTextEdit3", "会员名称：", "buyer_nick"),
                 shown("cxDBTextEdit4", "交易笔数：", "trade_count"),
                 shown("cxDBTextEdit5", "交易金额：", "trade_amount"),
                 shown("cxDBTextEdit6", "关闭笔数：", "close_trade_count"),
                 shown("cxDBTextEdit7", "关闭金额：", "close_trade_amount"),
                 shown("cxDBTextEdit8", "购买件数：", "item_num"),
                 shown("cxDBTextEdit9", "关闭件数：", "item_close_count"),
                 shown("cxDBTextEdit10", "平均客单价：", "avg_price"),
                 shown("cxDBTextEdit11", "最近订单号：", "biz_order_id"),
                 shown("cxDBTextEdit12", "最后交易时间：", "last_trade_time"),
                 province,
                 {MasterEditor::Kind::Text, field("cxDBTextEdit13"), QStringLiteral("城市："), field("city")},
                 grade};
    // status and relation_source are among these columns although no editor above covers them. The
    // edit dialog sets them on the row from its own boxes just before the save.
    d.insertColumns = memberColumns.split(QLatin1Char(','));
    d.updateColumns = memberColumns.split(QLatin1Char(','));
    d.deleteQuestion = QStringLiteral("真的要删除【会员信息】吗!");
    return d;
}

// Editors are read by object name, so the names here must match those TfrmCrmMemberFind gives its
// editors; renaming one means changing both files. Columns are qualified with the table name
// because the list SQL joins a second table that also has nick and cur_grade.
void TfrmCrmMember::conditions(const TfrmFindBase &find, SearchConditions &c)
{
    auto value = [&find](const char *name) { return find.value(field(name)); };
    c.addEquals(field("tb_CrmMember.cur_grade"), value("cxLookupComboBox1"));
    c.addEquals(field("tb_CrmMember.buyer_nick"), value("cxTextEdit1"));
    c.addEquals(field("tb_CrmMember.city"), value("cxTextEdit2"));
    c.addEquals(field("tb_CrmMember.province_id"), value("cxLookupComboBox2"));
    // Each pair: the left editor is the lower bound, the right one the upper; an editor counts
    // when it holds a value above 0.
    const struct
    {
        const char *column;
        const char *left;
        const char *right;
        bool whole;
    } pairs[] = {{"trade_count", "cxSpinEdit1", "cxSpinEdit2", true},
                 {"trade_amount", "cxSpinEdit3", "cxSpinEdit4", false},
                 {"close_trade_count", "cxSpinEdit5", "cxSpinEdit6", true},
                 {"close_trade_amount", "cxSpinEdit7", "cxSpinEdit8", false},
                 {"item_num", "cxSpinEdit9", "cxSpinEdit10", true},
                 {"item_close_count", "cxSpinEdit11", "cxSpinEdit12", true},
                 {"avg_price", "cxSpinEdit13", "cxSpinEdit14", false}};
    for (const auto &p : pairs) {
        const QString column = QStringLiteral("tb_CrmMember.") + field(p.column);
        // Handles the lower and then the upper bound. With 100 in cxSpinEdit3 and cxSpinEdit4 left
        // blank, only trade_amount>=%1 is added, bound to 100.0.
        for (const auto &[editor, op] : {std::pair{p.left, ">="}, std::pair{p.right, "<="}}) {
            const QVariant v = value(editor);
            // A blank amount editor holds -1, so this test also drops it.
            if (v.isNull() || v.toDouble() <= 0)
                continue;
            // The %1 stays in the text as the placeholder for the bound value. Counts are bound as
            // integers, amounts as doubles.
            c.addTerm(column + QString::fromLatin1(op) + QStringLiteral("%1"),
                      p.whole ? QVariant(v.toLongLong()) : QVariant(v.toDouble()));
        }
    }
    // The dates are a range of whole days, both included.
    const QDate from = value("cxDateEdit1").toDate();
    const QDate to = value("cxDateEdit2").toDate();
    if (from.isValid())
        c.addTerm(QStringLiteral("tb_CrmMember.last_trade_time>=%1"), dayStart(from));
    // The upper bound is the start of the following day and is exclusive. For 5 March the term is
    // <'2024-03-06 00:00:00', so a trade at 23:59:59 on the 5th still counts. An empty date is
    // invalid and leaves its side open.
    if (to.isValid())
        c.addTerm(QStringLiteral("tb_CrmMember.last_trade_time<%1"), dayStart(to.addDays(1)));
    const struct
    {
        const char *box;
        const char *term;
    } statusBoxes[] = {{"cxCheckBox1", " or tb_CrmMember.status = 'normal'"},
                       {"cxCheckBox2", " or tb_CrmMember.status = 'delete'"},
                       {"cxCheckBox3", " or tb_CrmMember.status = 'blacklist'"}},
      sourceBoxes[] = {{"cxCheckBox4", " or tb_CrmMember.relation_source = 1"},
                       {"cxCheckBox5", " or tb_CrmMember.relation_source = 0"}};
    // Joins the ticked boxes of one group with "or". The false "1 = 2" lets every term begin with
    // " or ": boxes 1 and 3 give ( 1 = 2 or ...status = 'normal' or ...status = 'blacklist'). The
    // parentheses keep the "or" inside the group, and with nothing ticked no condition is added.
    auto anyOf = [&find, &c](const auto &boxes) {
        QString terms;
        for (const auto &b : boxes) {
            if (find.isChecked(field(b.box)))
                terms += QString::fromLatin1(b.term);
        }
        if (!terms.isEmpty())
            c.addFixed(QStringLiteral("( 1 = 2") + terms + QLatin1Char(')'));
    };
    // Status and source are added by separate calls so that they stay two conditions; a single
    // call would let a match on either one suffice.
    anyOf(statusBoxes);
    anyOf(sourceBoxes);
    c.addEquals(field("tb_CrmMember.nick"), value("cxLookupComboBox3"));
    // The ticked groups are not reachable through the base dialog's value(), so the concrete
    // dialog is needed; for another kind of dialog the group condition is left out.
    if (const auto *member = qobject_cast<const TfrmCrmMemberFind *>(&find))
        c.addAnyOf(QStringLiteral("tb_CrmMember.buyer_id in (select buyer_id from tb_CrmMember_Group "
                                  "where group_id in (%1))"),
                   member->checkedGroupIds());
}

// Loads the provinces once, ahead of the base class's own work on showing. The flag is set before
// the load, so a failed load is not repeated at the next show.
void TfrmCrmMember::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        guard([this] { myQuery(m_provinces, m_provinces->sql()); });
    }
    MasterListWindow::showEvent(event);
}

// Replaces the framework's dialog with the one that also handles status, source and groups, which
// the description alone cannot express.
MasterEditDialog *TfrmCrmMember::createDialog()
{
    return new TfrmCrmMemberEdit(masterDescription());
}
