/*
 * Supplies the goods-group captions and the empty-name message to the generic group dialog, and
 * sets its object name.
 */
#include "modules/masterdata/zuDDM70/ufrmGoodsGroupEdit.h"

TfrmGoodsGroupEdit::TfrmGoodsGroupEdit(QWidget *parent)
    : GroupEditDialog(QStringLiteral("商品类别"), QStringLiteral("上级类别*："), QStringLiteral("类别名称*："),
                      QStringLiteral("【商品类别】不能为空!"), parent)
{
    setObjectName(QStringLiteral("frmGoodsGroupEdit"));
}
