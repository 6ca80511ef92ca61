/*
 * Builds the dialog from the item list's own description, so both share fields and captions.
 */
#include "modules/masterdata/zuDDM70/ufrmEarn_PayEdit.h"

#include "modules/masterdata/zuDDM70/ufrmEarn_Pay.h"

TfrmEarn_PayEdit::TfrmEarn_PayEdit(QWidget *parent)
    : MasterEditDialog(TfrmEarn_Pay::masterDescription(), parent)
{
}
