/*
 * Builds the dialog from the company list's own description, so both share fields and checks.
 */
#include "modules/masterdata/zuDDM70/ufrmLogisticsEdit.h"

#include "modules/masterdata/zuDDM70/ufrmLogistics.h"

TfrmLogisticsEdit::TfrmLogisticsEdit(QWidget *parent)
    : MasterEditDialog(TfrmLogistics::masterDescription(), parent)
{
}
