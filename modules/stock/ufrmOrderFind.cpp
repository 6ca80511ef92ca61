#include "modules/stock/ufrmOrderFind.h"

#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmSupplierSelected.h"
#include "framework/find/FindFormBuilder.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace {

void pickInto(QLineEdit *edit, TfrmFindBase *dialog, bool commodity)
{
    QAction *action = edit->addAction(dialog->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    action->setObjectName(edit->objectName() + QStringLiteral("Button"));
    QObject::connect(action, &QAction::triggered, dialog, [dialog, edit, commodity] {
        dialog->guard([edit, commodity] {
            if (commodity) {
                TfrmCommoditySelected picker;
                picker.setSelectMode(QStringLiteral("single"));
                if (picker.exec() == QDialog::Accepted && !picker.chosenRows().isEmpty())
                    edit->setText(
                        picker.chosenRows().first().value(QStringLiteral("commodity_code")).toString());
            } else {
                TfrmSupplierSelected picker;
                if (picker.exec() == QDialog::Accepted && !picker.chosenRows().isEmpty())
                    edit->setText(
                        picker.chosenRows().first().value(QStringLiteral("supplier_code")).toString());
            }
        });
    });
}

// Brand, storage, supplier and the two persons, as both dialogs have them.
void addCommon(FindFormBuilder &form, TfrmFindBase *dialog, const QString &storageCaption)
{
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), storageCaption, QStringLiteral("q_storage"),
                   QStringLiteral("select storage_id,storage_name from zu_storage order by storage_id"),
                   QStringLiteral("storage_id"), QStringLiteral("storage_name"));
    pickInto(form.addText(QStringLiteral("cxButtonEdit2"), QStringLiteral("供应商代码：")), dialog, false);
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_code,emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
}

void addDates(FindFormBuilder &form)
{
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("录入日期："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("审核日期："));
}

} // namespace

TfrmOrderFind::TfrmOrderFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmOrderFind"));
    setWindowTitle(QStringLiteral("采购订单查询"));
    FindFormBuilder form(this);
    addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("订货单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("进货单号："));
    pickInto(form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("商品代码：")), this, true);
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("商品条码："));
    addCommon(form, this, QStringLiteral("订货仓库："));
    form.addLookupOn(QStringLiteral("cxLookupComboBox4"), QStringLiteral("经办人："),
                     QStringLiteral("q_employe"), QStringLiteral("emp_code"), QStringLiteral("emp_name"));
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已进货")},
                                              {QStringLiteral("cxCheckBox4"), QStringLiteral("已取消")}});
}

TfrmRejectFind::TfrmRejectFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmRejectFind"));
    setWindowTitle(QStringLiteral("供应商退货单查询"));
    FindFormBuilder form(this);
    addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("退货单号："));
    pickInto(form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("商品代码：")), this, true);
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("商品条码："));
    addCommon(form, this, QStringLiteral("退货仓库："));
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已结算")},
                                              {QStringLiteral("cxCheckBox4"), QStringLiteral("已付款")},
                                              {QStringLiteral("cxCheckBox5"), QStringLiteral("已取消")}});
}
