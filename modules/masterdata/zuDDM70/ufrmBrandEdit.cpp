/*
 * Builds the dialog from the brand list's own description, so both share fields and captions.
 */
#include "modules/masterdata/zuDDM70/ufrmBrandEdit.h"

#include "modules/masterdata/zuDDM70/ufrmBrand.h"

TfrmBrandEdit::TfrmBrandEdit(QWidget *parent)
    : MasterEditDialog(TfrmBrand::masterDescription(), parent)
{
}
