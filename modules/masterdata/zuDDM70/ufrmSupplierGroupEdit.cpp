/*
 * Supplies the supplier-group captions and the empty-name message to the generic group dialog, and
 * sets its object name.
 */
#include "modules/masterdata/zuDDM70/ufrmSupplierGroupEdit.h"

TfrmSupplierGroupEdit::TfrmSupplierGroupEdit(QWidget *parent)
    : GroupEditDialog(QStringLiteral("供应商组别"), QStringLiteral("上级组别*："), QStringLiteral("组别名称*："),
                      QStringLiteral("【供应商组别】不能为空!"), parent)
{
    setObjectName(QStringLiteral("frmSupplierGroupEdit"));
}
