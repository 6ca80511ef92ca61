/*
 * Turns the product browser into a picker: one button accepts the dialog, and selectedPid() gives
 * the opener the current row's pid.
 */
#include "dialogs/ufrmFxProductSelect.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmFxProductSelect"), [] { return new TfrmFxProductSelect; }, QStringLiteral("分销产品查询"));
} // namespace

TfrmFxProductSelect::TfrmFxProductSelect(QWidget *parent)
    : FxProductBrowser({{"m_LBSession", "选择好了", QStyle::SP_DialogApplyButton, [this] { accept(); }}}, false, parent)
{
    worksForItsOpener();
    setObjectName(QStringLiteral("frmFxProductSelect"));
    setWindowTitle(QStringLiteral("分销产品查询"));
}

QVariant TfrmFxProductSelect::selectedPid() const
{
    const SqlDataSet *products = productQuery();
    // Row 0 is a valid choice; a closed query or a negative row gives an invalid QVariant.
    if (!products->isOpen() || products->currentRow() < 0)
        return {};
    return products->value(QStringLiteral("pid"));
}
