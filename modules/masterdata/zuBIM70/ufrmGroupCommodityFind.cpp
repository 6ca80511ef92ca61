/*
 * Ties the shared search dialog to the bundles() description.
 */
#include "modules/masterdata/zuBIM70/ufrmGroupCommodityFind.h"

TfrmGroupCommodityFind::TfrmGroupCommodityFind(QWidget *parent)
    : BundleFind(BundleDescription::bundles(), parent)
{
}
