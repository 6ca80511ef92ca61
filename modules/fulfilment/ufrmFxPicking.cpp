/*
 * Registers the distribution picking document under its class name; the constructor passes
 * TfrmPicking the distribution order source.
 */
#include "modules/fulfilment/ufrmFxPicking.h"

#include "framework/ClassRegistry.h"

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmFxPicking"), [] { return new TfrmFxPicking; }, QStringLiteral("分销发货单"));

} // namespace

TfrmFxPicking::TfrmFxPicking(QWidget *parent)
    : TfrmPicking(OrderSource::distribution(), parent)
{
}
