/*
 * Binds the shared bundle editor to the subMaterials() description, the one its list window uses
 * too, and registers it with the use OpenedByWindows.
 */
#include "modules/masterdata/zuBIM70/ufrmSubCommodityEdit.h"

#include "framework/ClassRegistry.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmSubCommodityEdit"), [] { return new TfrmSubCommodityEdit; },
                                           QStringLiteral("产品子料编辑"),
                                           ClassRegistry::Use::OpenedByWindows);
}

TfrmSubCommodityEdit::TfrmSubCommodityEdit(QWidget *parent)
    : BundleEditWindow(BundleDescription::subMaterials(), parent)
{
}
