/*
 * Ties the shared search dialog to the subMaterials() description.
 */
#include "modules/masterdata/zuBIM70/ufrmSubCommodityFind.h"

TfrmSubCommodityFind::TfrmSubCommodityFind(QWidget *parent)
    : BundleFind(BundleDescription::subMaterials(), parent)
{
}
