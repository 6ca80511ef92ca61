/*
 * Describes the outbox list and leaves the window's behaviour to MasterListWindow. The constructor
 * passes on masterDescription(), which names the table, key, columns and buttons as data, and
 * sortName() supplies the text of the one calculated column.
 */
#include "modules/stock/ufrmSmsSend.h"

#include "framework/ClassRegistry.h"

namespace {

const WindowClassRegistration registration(QStringLiteral("TfrmSmsSend"), [] { return new TfrmSmsSend; },
                                           QStringLiteral("待发信息查询"));

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

TfrmSmsSend::TfrmSmsSend(QWidget *parent) : MasterListWindow(masterDescription(), parent) {}

QString TfrmSmsSend::sortName(const QVariant &sort)
{
    // Checked before the switch because toInt() turns null and blank into 0, which would label a
    // row without a category as "发货信息".
    if (sort.isNull() || sort.toString().trimmed().isEmpty())
        return {};
    switch (sort.toInt()) {
    case 0:
        return QStringLiteral("发货信息");
    case 1:
        return QStringLiteral("广告信息");
    default:
        return {};
    }
}

MasterDescription TfrmSmsSend::masterDescription()
{
    MasterDescription d;
    d.formName = field("frmSmsSend");
    d.caption = QStringLiteral("待发信息查询");
    d.table = field("zu_sms_send");
    d.keyField = field("seq");
    // The always true condition lets further conditions be appended with "and".
    d.listSql = QStringLiteral("select * from zu_sms_send where 1=1");
    // The grid shows sort_name, not the raw code: a row with sort 1 reads "广告信息", one with sort 2
    // stays empty.
    d.calculated = {{field("sort_name"), [](const SqlDataSet::Row &row) {
                         return QVariant(sortName(row.value(field("sort"))));
                     }}};
    d.columns = {{QStringLiteral("手机号吗"), field("mobile"), 110},
                 {QStringLiteral("待发内容"), field("content"), 360},
                 {QStringLiteral("添加时间"), field("sendtime"), 140},
                 {QStringLiteral("发送失败次数"), field("send_count"), 90},
                 {QStringLiteral("信息分类"), field("sort_name"), 80}};
    d.countNoun = QStringLiteral("待发信息");
    d.searchHint = QStringLiteral("例如：输入代码等");
    d.toolbar = {field("m_LBDel"),   field("m_LBRefresh"), field("m_LBExcel"), field("m_LBPrint"),
                 field("m_LBPreview"), field("m_LBTCol"),  field("m_LBClose")};
    d.deleteQuestion = QStringLiteral("真的要删除【待发信息】吗!");
    return d;
}
