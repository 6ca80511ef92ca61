/*
 * Describes the logistics companies of tb_logistics to the generic list window and adds a button
 * that changes the default company. Names, freights and the disabled state go through the generic
 * insert and update columns, from the dialog or from the grid. The default mark takes its own
 * path: defaultClick() saves pending grid changes through a MasterStore, sets the default through
 * LogisticsStore, then reloads the list and returns to the same company.
 */
#include "modules/masterdata/zuDDM70/ufrmLogistics.h"

#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/master/MasterStore.h"
#include "modules/masterdata/zuDDM70/LogisticsStore.h"
#include "modules/masterdata/zuDDM70/ufrmLogisticsEdit.h"

#include <QSqlDatabase>

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmLogistics"), [] { return new TfrmLogistics; },
                                           QStringLiteral("物流公司定义"));
}

TfrmLogistics::TfrmLogistics(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
    // The button is added after the base class has been built from the description, as it is not
    // part of d.toolbar. The lambda captures this, so it is valid as long as the window lives.
    addToolButton(QStringLiteral("dxBarLargeButton1"), QStringLiteral("设置默认物流"), [this] { defaultClick(); });
}

MasterDescription TfrmLogistics::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmLogistics");
    d.caption = QStringLiteral("物流公司定义");
    d.table = QStringLiteral("tb_logistics");
    d.keyField = QStringLiteral("logistics_code");
    d.listSql = QStringLiteral("select * from tb_logistics where 1=1");
    // Turns the stored mark into a word for the grid. Null counts as 0 through toInt(), so a row
    // with 0 or null shows an empty text and a row with 1 shows 默认物流.
    d.calculated = {{QStringLiteral("default_name"), [](const SqlDataSet::Row &row) {
                         return QVariant(row.value(QStringLiteral("isdefault")).toInt() != 0 ? QStringLiteral("默认物流")
                                                                                              : QString());
                     }}};
    // The last flag is set for 禁用 and 默认运费, the two columns that can be edited in the grid. Both
    // fields must therefore be in updateColumns as well.
    d.columns = {{QStringLiteral("物流公司代码"), QStringLiteral("logistics_code"), 100},
                 {QStringLiteral("物流公司名称"), QStringLiteral("logistics_name"), 200},
                 {QStringLiteral("禁用"), QStringLiteral("logistics_state"), 50, {}, true, true},
                 {QStringLiteral("默认运费"), QStringLiteral("logistics_fee"), 80, QStringLiteral("0.00"), false, true},
                 {QStringLiteral("默认物流"), QStringLiteral("default_name"), 80}};
    d.countNoun = QStringLiteral("物流公司");
    d.searchHint = QStringLiteral("例如：输入代码、名称等");
    d.toolbar = {QStringLiteral("m_LBNew"),    QStringLiteral("m_LBEdit"),    QStringLiteral("m_LBDel"),
                 QStringLiteral("m_LBSave"),   QStringLiteral("m_LBRefresh"), QStringLiteral("m_LBExcel"),
                 QStringLiteral("m_LBPrint"),  QStringLiteral("m_LBPreview"), QStringLiteral("m_LBTCol"),
                 QStringLiteral("m_LBClose")};
    d.dialogName = QStringLiteral("frmLogisticsEdit");
    d.dialogCaption = QStringLiteral("物流公司资料");
    d.dialogTab = QStringLiteral("物流公司资料");
    d.dialogSize = QSize(420, 260);
    MasterEditor code{MasterEditor::Kind::Text, QStringLiteral("cxDBTextEdit1"), QStringLiteral("物流公司代码*："),
                      QStringLiteral("logistics_code")};
    // The code is the key of the row, so it can be typed for a new company but not changed
    // afterwards.
    code.insertOnly = true;
    d.editors = {code,
                 {MasterEditor::Kind::Text, QStringLiteral("cxDBTextEdit2"), QStringLiteral("物流公司名称："),
                  QStringLiteral("logistics_name")},
                 {MasterEditor::Kind::Number, QStringLiteral("cxDBTextEdit3"), QStringLiteral("默认运费："),
                  QStringLiteral("logistics_fee")},
                 {MasterEditor::Kind::Check, QStringLiteral("cxDBCheckBox1"), QStringLiteral("禁用"),
                  QStringLiteral("logistics_state")}};
    // The code is typed by the user, not generated, so it needs this check for an empty value and
    // the message below for a duplicate.
    d.checks = {{QStringLiteral("logistics_code"), QStringLiteral("【物流公司代码】不能为空！")}};
    d.duplicateKeyMessage = QStringLiteral("此物流公司代码已存在！");
    // A new company starts enabled, with freight 0 and not as the default, so adding one leaves
    // the current default alone.
    d.newRowDefaults = {{QStringLiteral("logistics_state"), 0}, {QStringLiteral("logistics_fee"), 0},
                        {QStringLiteral("isdefault"), 0}};
    d.insertColumns = {QStringLiteral("logistics_code"), QStringLiteral("logistics_name"),
                       QStringLiteral("logistics_state"), QStringLiteral("logistics_fee"), QStringLiteral("isdefault")};
    // isdefault is written at insert but is absent here, so an ordinary edit cannot create a
    // second default. Moving the mark is left to LogisticsStore::setDefault(), which clears the
    // other rows first.
    d.updateColumns = {QStringLiteral("logistics_name"), QStringLiteral("logistics_state"),
                       QStringLiteral("logistics_fee")};
    d.deleteQuestion = QStringLiteral("真的要删除【物流记录】吗!");
    return d;
}

MasterEditDialog *TfrmLogistics::createDialog()
{
    return new TfrmLogisticsEdit;
}

void TfrmLogistics::defaultClick()
{
    // Without an open list and a current row there is no company to take the code from.
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    if (!MessageBox::question(this, QStringLiteral("真的要修改【默认物流】吗!")))
        return;
    // Copied before the save and the reload, because the current row may be another one after
    // them.
    const QString code = m_list->value(QStringLiteral("logistics_code")).toString();
    // Freights and 禁用 ticks typed in the grid are written with the default, not reloaded away.
    MasterStore store(description(), m_list);
    // Setting the default runs as a callback of the save, on the store's own connection. The
    // lambda captures store and code by reference; both are locals that outlive this call.
    store.saveChanges([&] { LogisticsStore::setDefault(store.database(), code); });
    // The reload is needed because setDefault() changes rows directly in the database: the old
    // default loses its mark, and the new one gains it and is enabled.
    refreshClick();
    // Puts the cursor back on the company the user had chosen.
    m_list->locate(QStringLiteral("logistics_code"), code);
}
