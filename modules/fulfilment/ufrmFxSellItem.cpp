/*
 * Registers the distribution order window under its class name; the constructor passes
 * TfrmSellItem the distribution order source.
 */
#include "modules/fulfilment/ufrmFxSellItem.h"

#include "framework/ClassRegistry.h"

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmFxSellItem"), [] { return new TfrmFxSellItem; }, QStringLiteral("分销采购订单"));

} // namespace

TfrmFxSellItem::TfrmFxSellItem(QWidget *parent)
    : TfrmSellItem(OrderSource::distribution(), parent)
{
}
