/*
 * Binds the shared bundle editor to the bundles() description. Its registration passes
 * OpenedByWindows, a use that the list window's registration does not state.
 */
#include "modules/masterdata/zuBIM70/ufrmGroupCommodityEdit.h"

#include "framework/ClassRegistry.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmGroupCommodityEdit"), [] { return new TfrmGroupCommodityEdit; },
                                           QStringLiteral("组合商品编辑"),
                                           ClassRegistry::Use::OpenedByWindows);
}

TfrmGroupCommodityEdit::TfrmGroupCommodityEdit(QWidget *parent)
    : BundleEditWindow(BundleDescription::bundles(), parent)
{
}
