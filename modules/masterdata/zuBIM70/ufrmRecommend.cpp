/*
 * Maintains tb_recommend through the generic master list, with an item picker in place of the edit
 * dialog. A request for a new row reaches runDialog(true), which discards the appended row and
 * calls addItems(); that runs the picker, inserts the chosen items in one transaction and
 * refreshes the list. A request to change a row ends at once with false, and the toolbar has no
 * edit button to match.
 */
#include "modules/masterdata/zuBIM70/ufrmRecommend.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmItemSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"

#include <memory>

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmRecommend"), [] { return new TfrmRecommend; },
                                           QStringLiteral("自动橱窗设置"));

QString field(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

TfrmRecommend::TfrmRecommend(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmRecommend::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmRecommend");
    d.caption = QStringLiteral("自动橱窗设置");
    d.table = QStringLiteral("tb_recommend");
    d.keyField = QStringLiteral("num_iid");
    // Title, price and merchant code belong to tb_item. An entry whose item is missing there stays
    // listed with these columns null.
    d.listSql = QStringLiteral(
        "select tb_recommend.*,tb_item.title,tb_item.price,tb_item.outer_id from tb_recommend "
        "left join tb_item on tb_item.num_iid=tb_recommend.num_iid where 1=1 "
        "order by tb_recommend.nick,tb_recommend.num_iid");
    d.columns = {{QStringLiteral("掌柜名称"), field("nick"), 110},
                 {QStringLiteral("宝贝ID"), field("num_iid"), 120},
                 {QStringLiteral("宝贝名称"), field("title"), 260},
                 {QStringLiteral("售价"), field("price"), 70, QStringLiteral("0.00")},
                 {QStringLiteral("商家代码"), field("outer_id"), 110},
                 {QStringLiteral("是否橱窗"), field("is_recommend"), 60, QString(), true}};
    d.countNoun = QStringLiteral("自动橱窗设置");
    d.searchHint = QStringLiteral("例如：输入代码、品牌等");
    d.toolbar = {field("m_LBNew"),   field("m_LBDel"),     field("m_LBRefresh"), field("m_LBExcel"),
                 field("m_LBPrint"), field("m_LBPreview"), field("m_LBTCol"),    field("m_LBClose")};
    d.insertColumns = {field("nick"), field("num_iid"), field("is_recommend")};
    d.updateColumns = {field("nick"), field("num_iid"), field("is_recommend")};
    d.deleteQuestion = QStringLiteral("真的要删除【橱窗宝贝】吗？");
    return d;
}

// Returns true for every insert request, even if the picker was cancelled, because addItems()
// reports no outcome.
bool TfrmRecommend::runDialog(bool inserting)
{
    if (!inserting)
        return false;
    // The row the list appended for "新增" is not used: the chosen items are written at once.
    if (m_list->state() == SqlDataSet::State::Insert)
        m_list->cancel();
    addItems();
    return true;
}

void TfrmRecommend::addItems()
{
    auto picker = std::make_unique<TfrmItemSelected>();
    picker->inheritButtons(*this);
    // The subselect leaves out items already listed, so the picker cannot offer one twice. The
    // constant 0 adds a selected column in which every row starts unticked.
    picker->mainQuery()->setSql(QStringLiteral(
        "select 0 as selected,tb_item.* from tb_item "
        "where tb_item.num_iid not in (select num_iid from tb_recommend)"));
    // The condition 1=2 is never met: the second query supplies the same columns and no rows, so
    // the chosen side starts empty.
    picker->selectedQuery()->setSql(QStringLiteral("select 0 as selected,tb_item.* from tb_item where 1=2"));
    if (picker->exec() != QDialog::Accepted)
        return;
    // The rows are copied out before the picker is destroyed; from here on only this list is used.
    const QList<QVariantMap> chosen = picker->chosenRows();
    picker.reset();
    if (chosen.isEmpty())
        return;
    const QSqlDatabase db = Session::database();
    {
        // The inner block ends the transaction object before refreshClick() reads the list again.
        // An exception from an insert leaves the block without reaching commit().
        DbTransaction transaction(db);
        // One statement serves all rows with new values for each. Its columns repeat insertColumns
        // of the description, so a new column has to be added in both places.
        SqlStatement insert(db, QStringLiteral("insert into tb_recommend(nick,num_iid,is_recommend) "
                                               "values(:nick,:num_iid,0)"));
        for (const QVariantMap &row : chosen) {
            insert.exec({{QStringLiteral("nick"), row.value(QStringLiteral("nick"))},
                         {QStringLiteral("num_iid"), row.value(QStringLiteral("num_iid"))}});
        }
        transaction.commit();
    }
    refreshClick();
}
