/*
 * Ties loading order and package details to one fixed table. A file path is cut down to a bare
 * package name, the name is looked up in any letter case, and its row number becomes its rank. A
 * name that is not found ranks one past the last row, which both the lookup and the sort rely on.
 * The order of the rows is therefore the loading order itself and cannot be rearranged freely.
 */
#include "host/PackageCatalog.h"

#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace {

// In loading order: every package after the packages it links or requires.
const QList<PackageCatalog::Package> &knownPackages()
{
    static const QList<PackageCatalog::Package> packages = {
        {QStringLiteral("zuDesignVclD7"), 8, QStringLiteral("查询条件")},
        {QStringLiteral("zuFindD70"), 7, QStringLiteral("查询选择")},
        {QStringLiteral("zuDDM70"), 1, QStringLiteral("基础设置")},
        {QStringLiteral("zuBIM70"), 1, QStringLiteral("基础资料")},
        {QStringLiteral("zuBRM70"), 2, QStringLiteral("采购库存")},
        {QStringLiteral("zuCRM70"), 3, QStringLiteral("会员客户")},
        {QStringLiteral("zuPSM70"), 4, QStringLiteral("订单发货")},
        {QStringLiteral("zuSRM70"), 5, QStringLiteral("供应商结算")},
        {QStringLiteral("zuProofD70"), 5, QStringLiteral("现金日记账")},
        {QStringLiteral("zuPowerD70"), 6, QStringLiteral("系统管理")},
        {QStringLiteral("zuDesignD70"), 8, QStringLiteral("报表设计")},
        {QStringLiteral("zuReportD70"), 12, QStringLiteral("自定义报表")},
    };
    return packages;
}

int rank(const QString &name)
{
    const QList<PackageCatalog::Package> &packages = knownPackages();
    for (int i = 0; i < packages.size(); ++i) {
        if (packages.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return int(packages.size());
}

} // namespace

QString PackageCatalog::packageName(const QString &file)
{
    QString name = QFileInfo(file).fileName();
    if (name.startsWith(QLatin1String("lib")))
        name.remove(0, 3);
    // Cutting at the first dot drops version suffixes too: "libzuBIM70.so.1" gives "zuBIM70".
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

PackageCatalog::Package PackageCatalog::package(const QString &name)
{
    const int index = rank(name);
    // A hit returns the table's own spelling, so "ZUBIM70" comes back as "zuBIM70".
    if (index < knownPackages().size())
        return knownPackages().at(index);
    return {name, otherLibId, name.isEmpty() ? otherFolder : name};
}

QStringList PackageCatalog::loadingOrder(const QStringList &files)
{
    QStringList ordered = files;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
        const QString nameA = packageName(a);
        const QString nameB = packageName(b);
        const int rankA = rank(nameA);
        const int rankB = rank(nameB);
        if (rankA != rankB)
            return rankA < rankB;
        // Unknown packages share the last rank, so here their names decide; files with equal names
        // keep their input order.
        return nameA < nameB;
    });
    return ordered;
}
