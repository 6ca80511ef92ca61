#pragma once

#include "framework/report/ReportTemplate.h"

#include <QRectF>
#include <QString>
#include <QStringList>

// A template's band of text lines, one under the other, for tests that print a document or a
// list and read the PDF back.
inline ReportObject reportTextAt(double y, const QString &content)
{
    ReportObject object;
    object.rect = QRectF(0, y, 180, 8);
    object.text = content;
    object.fontFamily = QStringLiteral("Noto Sans CJK SC");
    return object;
}

inline ReportBand reportBand(ReportBandType type, const QString &dataSet, const QStringList &lines)
{
    ReportBand b;
    b.type = type;
    b.dataSet = dataSet;
    b.height = 9.0 * lines.size();
    for (int i = 0; i < lines.size(); ++i)
        b.objects.append(reportTextAt(9.0 * i, lines.at(i)));
    return b;
}

// Master, detail and sub-detail bands over the report's three data sets.
inline ReportTemplate reportOfBands(const QStringList &master, const QStringList &detail,
                                    const QStringList &subDetail = {})
{
    ReportTemplate t;
    t.bands.append(reportBand(ReportBandType::MasterData, QStringLiteral("RMDBMaster"), master));
    if (!detail.isEmpty())
        t.bands.append(reportBand(ReportBandType::DetailData, QStringLiteral("RMDBDetail"), detail));
    if (!subDetail.isEmpty())
        t.bands.append(reportBand(ReportBandType::SubDetailData, QStringLiteral("RMDBSubDetail"), subDetail));
    return t;
}
