/*
 * Opens the sub-material list under its registered name. It differs from the bundle list in its
 * description, subMaterials(), and in the edit and find windows its factories create; the
 * behaviour is that of BundleListWindow.
 */
#include "modules/masterdata/zuBIM70/ufrmSubCommodity.h"

#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuBIM70/ufrmSubCommodityEdit.h"
#include "modules/masterdata/zuBIM70/ufrmSubCommodityFind.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmSubCommodity"), [] { return new TfrmSubCommodity; },
                                           QStringLiteral("产品子料管理"));
}

TfrmSubCommodity::TfrmSubCommodity(QWidget *parent)
    : BundleListWindow(
          BundleDescription::subMaterials(), [] { return new TfrmSubCommodityEdit; }, [] { return new TfrmSubCommodityFind; }, parent)
{
}
