/*
 * Describes the income and expense items of zu_earn_pay to the generic list window and registers
 * that window by class name. The item type is stored as a number, so it takes two routes to the
 * screen: a calculated column turns it into a word for the grid, and a lookup editor offers the
 * same two words in the dialog. Both routes and the stored values 0 and 1 must stay in step.
 * TfrmEarn_PayEdit reads the same description for its fields.
 */
#include "modules/masterdata/zuDDM70/ufrmEarn_Pay.h"

#include "db/MasterCodes.h"
#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuDDM70/ufrmEarn_PayEdit.h"

namespace {
// Registered at load time through the constructor of this object; the lambda creates a new window
// for each call.
const WindowClassRegistration registration(QStringLiteral("TfrmEarn_Pay"), [] { return new TfrmEarn_Pay; },
                                           QStringLiteral("收支项目定义"));
}

TfrmEarn_Pay::TfrmEarn_Pay(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmEarn_Pay::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmEarn_Pay");
    d.caption = QStringLiteral("收支项目定义");
    d.table = QStringLiteral("zu_earn_pay");
    d.keyField = QStringLiteral("item_id");
    d.listSql = QStringLiteral("select * from zu_earn_pay where 1=1");
    // type_name exists in the grid rows but is not read from zu_earn_pay, so it must stay out of
    // insertColumns and updateColumns.
    d.calculated = {{QStringLiteral("type_name"), [](const SqlDataSet::Row &row) {
                         const QVariant type = row.value(QStringLiteral("item_type"));
                         // Null is tested first because toInt() turns it into 0, and an item
                         // without a type would then show as 收入.
                         if (type.isNull())
                             return QVariant(QString());
                         const int t = type.toInt();
                         // 0 gives 收入, 1 gives 支出, and another number such as 2 gives an empty
                         // text.
                         return QVariant(t == 0 ? QStringLiteral("收入") : t == 1 ? QStringLiteral("支出") : QString());
                     }}};
    d.columns = {{QStringLiteral("收支代码"), QStringLiteral("item_id"), 80},
                 {QStringLiteral("收支名称"), QStringLiteral("item_name"), 180},
                 {QStringLiteral("类别"), QStringLiteral("type_name"), 60},
                 {QStringLiteral("备注"), QStringLiteral("memo"), 240}};
    d.countNoun = QStringLiteral("收支项目");
    d.searchHint = QStringLiteral("例如：输入收支代码、名称等");
    d.toolbar = {QStringLiteral("m_LBNew"),   QStringLiteral("m_LBEdit"),    QStringLiteral("m_LBDel"),
                 QStringLiteral("m_LBRefresh"), QStringLiteral("m_LBExcel"), QStringLiteral("m_LBPrint"),
                 QStringLiteral("m_LBPreview"), QStringLiteral("m_LBTCol"),  QStringLiteral("m_LBClose")};
    d.dialogName = QStringLiteral("frmEarn_PayEdit");
    d.dialogCaption = QStringLiteral("收支项目编辑");
    d.dialogTab = QStringLiteral("收支项目");
    d.dialogSize = QSize(420, 260);
    // Built separately because lookupSql is set on it afterwards; it is then placed third in the
    // editor list. It edits item_type, the stored number, not the calculated type_name.
    MasterEditor type{MasterEditor::Kind::Lookup, QStringLiteral("cxDBLookupComboBox1"), QStringLiteral("类别："),
                      QStringLiteral("item_type")};
    // The choices are constants, not rows of a table. A new type has to be added here and in the
    // type_name calculation above.
    type.lookupSql = QStringLiteral("select 0 as id,'收入' as name union select 1 as id,'支出' as name order by 1");
    d.editors = {{MasterEditor::Kind::ReadOnly, QStringLiteral("cxDBTextEdit1"), QStringLiteral("收支代码："),
                  QStringLiteral("item_id")},
                 {MasterEditor::Kind::Text, QStringLiteral("cxDBTextEdit2"), QStringLiteral("收支名称："),
                  QStringLiteral("item_name")},
                 type,
                 {MasterEditor::Kind::Text, QStringLiteral("cxDBTextEdit3"), QStringLiteral("备注："),
                  QStringLiteral("memo")}};
    // Draws the next item_id from the connection it is given, so the user does not type a code.
    d.codeRule = [](const QSqlDatabase &db) {
        return QVariant(MasterCodes::nextId(db, QStringLiteral("zu_earn_pay"), QStringLiteral("zu_earn_pay"),
                                            QStringLiteral("item_id")));
    };
    d.insertColumns = {QStringLiteral("item_id"), QStringLiteral("item_name"), QStringLiteral("item_type"),
                       QStringLiteral("memo")};
    // Name, type and memo can be changed later; item_id stays as it was given at insert.
    d.updateColumns = {QStringLiteral("item_name"), QStringLiteral("item_type"), QStringLiteral("memo")};
    d.deleteQuestion = QStringLiteral("真的要删除【收支项目】吗!");
    return d;
}

MasterEditDialog *TfrmEarn_Pay::createDialog()
{
    return new TfrmEarn_PayEdit;
}
