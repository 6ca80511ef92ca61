/*
 * Builds the search form of the picking list, entirely in its constructor. The field names are a
 * contract with TfrmPickingList::conditionsFrom, which reads the entered values by these names and
 * turns them into search conditions, so a renamed field has to be renamed there too.
 */
#include "modules/fulfilment/ufrmPickingFind.h"

#include "dialogs/CodePickEditor.h"
#include "framework/document/DocumentFindForm.h"
#include "framework/find/FindFormBuilder.h"

#include <QLineEdit>

TfrmPickingFind::TfrmPickingFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmPickingFind"));
    setWindowTitle(QStringLiteral("发货单查询"));
    FindFormBuilder form(this);
    DocumentFindForm::addDates(form, QStringLiteral("录入时间："), QStringLiteral("发货时间："));
    DocumentFindForm::addNumber(form, QStringLiteral("拣货单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("淘宝订单："));
    CodePickEditor::add(form, this, QStringLiteral("cxButtonEdit1"), QStringLiteral("商品编码："),
                        CodePickEditor::Source::Commodity);
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("商品品牌："),
                   QStringLiteral("q_brand"), QStringLiteral("select brand_id,brand_name from zu_brand"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
    // Lists couriers of every logistics_state, those with the lowest state first, so documents of
    // a courier no longer offered for entry can still be searched.
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("物流公司："),
                   QStringLiteral("q_logistics"),
                   QStringLiteral("select logistics_code,logistics_name from tb_logistics "
                                  "order by logistics_state,logistics_code"),
                   QStringLiteral("logistics_code"), QStringLiteral("logistics_name"));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("物流单号："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("收货人："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("手机："));
    form.addText(QStringLiteral("cxTextEdit6"), QStringLiteral("收货地址："));
    form.addText(QStringLiteral("cxTextEdit7"), QStringLiteral("客户名称："));
    DocumentFindForm::addPersons(form, QStringLiteral("发货人："));
    // The order matters: the list maps cxCheckBox1, cxCheckBox2 and cxCheckBox3 to the picking
    // states 1, 2 and 3.
    DocumentFindForm::addStates(form, {QStringLiteral("已存盘"), QStringLiteral("已审核"), QStringLiteral("已收款")});
    // The list compares the chosen text with the first label literally. If that label changed only
    // here, both choices would search for printed documents.
    form.addFixedList(QStringLiteral("cxComboBox3"), QStringLiteral("打印状态："),
                      {QStringLiteral("未打印快递单"), QStringLiteral("已打印快递单")});
    form.addLookup(QStringLiteral("cxLookupComboBox3"), QStringLiteral("订单类型："),
                   QStringLiteral("q_order_type"),
                   QStringLiteral("select id,name from zu_order_type order by id"), QStringLiteral("id"),
                   QStringLiteral("name"));
}
