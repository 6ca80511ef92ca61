/*
 * Opens the bundle list under its registered name. The behaviour comes from BundleListWindow,
 * which receives the bundles() description and the factories of the edit and find windows that use
 * the same description.
 */
#include "modules/masterdata/zuBIM70/ufrmGroupCommodity.h"

#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuBIM70/ufrmGroupCommodityEdit.h"
#include "modules/masterdata/zuBIM70/ufrmGroupCommodityFind.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmGroupCommodity"), [] { return new TfrmGroupCommodity; },
                                           QStringLiteral("组合商品管理"));
}

TfrmGroupCommodity::TfrmGroupCommodity(QWidget *parent)
    : BundleListWindow(
          BundleDescription::bundles(), [] { return new TfrmGroupCommodityEdit; }, [] { return new TfrmGroupCommodityFind; }, parent)
{
}
