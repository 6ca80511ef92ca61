#include "host/MenuOrder.h"

#include <QList>
#include <QStringList>

namespace {

struct PackageOrder
{
    QString package;
    QStringList windows;
};

QStringList names(std::initializer_list<const char *> classes)
{
    QStringList list;
    for (const char *name : classes)
        list.append(QString::fromLatin1(name));
    return list;
}

const QList<PackageOrder> &order()
{
    static const QList<PackageOrder> packages = {
        {QStringLiteral("zuDDM70"),
         names({"TfrmGoodsGroupEx", "TfrmSupplierGroupEx", "TfrmBrand", "TfrmLogistics", "TfrmEarn_Pay",
                "TfrmSetting"})},
        {QStringLiteral("zuBIM70"),
         names({"TfrmGoods", "TfrmCommodity", "TfrmGroupCommodity", "TfrmSubCommodity", "TfrmSupplier",
                "TfrmItem", "TfrmRecommend", "TfrmFxProduct", "TfrmFxCooperation"})},
        {QStringLiteral("zuBRM70"),
         names({// purchasing: orders, receipts, returns, then their lists
                "TfrmOrder", "TfrmPurch", "TfrmReject", "TfrmOrderList", "TfrmPurchList", "TfrmRejectList",
                // stock: transfers, adjustments, assembly, then their lists
                "TfrmAllot", "TfrmAdjust_Stock", "TfrmCompose", "TfrmAllotList", "TfrmAdjust_StockList",
                "TfrmComposeList",
                // stocktaking: the batch, its count sheets, their list, the differences
                "TfrmTake_Stock", "TfrmCheck", "TfrmCheckList", "TfrmTake_StockItem",
                // prices: commodities' cost and sales price, goods' cost and sales price, then lists
                "TfrmAdjust_cPrice", "TfrmAdjust_sPrice", "TfrmAdjust_Cost", "TfrmAdjust_Price",
                "TfrmAdjust_cPriceList", "TfrmAdjust_sPriceList", "TfrmAdjust_CostList",
                "TfrmAdjust_PriceList",
                // listing schedules, then the SMS documents and the outbox
                "TfrmListing", "TfrmListingList", "TfrmSms", "TfrmSmsList", "TfrmSmsSend"})},
        {QStringLiteral("zuCRM70"),
         names({"TfrmVipCard", "TfrmVipSwap", "TfrmVipSwapList", "TfrmClient", "TfrmCrmMember", "TfrmTBGroup"})},
        {QStringLiteral("zuPSM70"),
         names({// orders in, picking documents out, waybills, couriers, refunds, the counter
                "TfrmSell", "TfrmFxSell", "TfrmSellItem", "TfrmFxSellItem", "TfrmPicking", "TfrmFxPicking",
                "TfrmPickingList", "TfrmPickingEdit", "TfrmLogistics_Area", "TfrmLogistics_Trace",
                "TfrmResult", "TfrmRefund", "TfrmRefundList", "TfrmPos"})},
        {QStringLiteral("zuSRM70"), names({"TfrmSettle", "TfrmPay", "TfrmSettleList", "TfrmPayList"})},
        {QStringLiteral("zuProofD70"), names({"TfrmProof", "TfrmProofList"})},
        {QStringLiteral("zuFindD70"), names({"TfrmItemSelected", "TfrmSkuSelected", "TfrmFxProductSelect"})},
        {QStringLiteral("zuPowerD70"), names({"TfrmEmp", "TfrmRolePower", "TfrmEmpPower", "TfrmNav"})},
        {QStringLiteral("zuDesignD70"), names({"TFDM_DesignMain"})},
    };
    return packages;
}

int indexIn(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return int(list.size());
}

} // namespace

std::pair<int, int> MenuOrder::place(const QString &package, const QString &className)
{
    const QList<PackageOrder> &packages = order();
    for (int i = 0; i < packages.size(); ++i) {
        if (packages.at(i).package.compare(package, Qt::CaseInsensitive) == 0)
            return {i, indexIn(packages.at(i).windows, className)};
    }
    // Packages it does not know, then the windows that came with no package ("其他").
    return {int(packages.size()) + (package.isEmpty() ? 1 : 0), 0};
}
