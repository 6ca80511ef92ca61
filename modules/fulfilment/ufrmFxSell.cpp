/*
 * Registers the distribution terminal under its class name and runs TfrmSell on the distribution
 * order source. When its search dialog is not accepted, runSearchDialog() returns false and leaves
 * the caller's conditions untouched.
 */
#include "modules/fulfilment/ufrmFxSell.h"

#include "framework/ClassRegistry.h"
#include "modules/fulfilment/ufrmFxSellFind.h"

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmFxSell"), [] { return new TfrmFxSell; }, QStringLiteral("分销发货终端"));

} // namespace

TfrmFxSell::TfrmFxSell(QWidget *parent)
    : TfrmSell(OrderSource::distribution(), parent)
{
}

bool TfrmFxSell::runSearchDialog(SearchConditions &conditions)
{
    TfrmFxSellFind dialog;
    dialog.inheritButtons(*this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.conditions(conditions);
    return true;
}
