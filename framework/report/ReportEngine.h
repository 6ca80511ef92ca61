#pragma once

#include "framework/report/ReportTemplate.h"
#include "framework/zubase_global.h"

#include <QHash>
#include <QPointF>
#include <QPointer>

class QPainter;
class QPrinter;
class SqlDataSet;

// One object placed on a page: where (mm from the page's top left) and its text with every
// expression but the page count resolved.
struct ZUBASE_EXPORT ReportPlacedObject
{
    ReportObject object;
    QPointF origin;
    QString text;
};
using ReportPage = QList<ReportPlacedObject>;

// The banded report engine: a template and the datasets bound to the band names "RMDBMaster",
// "RMDBDetail" and "RMDBSubDetail", laid out into pages and painted onto a printer (a real one,
// a preview's or a PDF file).
//
// Layout: the report title on the first page; page header and column header at the top of every
// page and the page footer at its bottom; the master header, then every master row followed by
// its detail rows (detail header, rows, detail footer) and each detail row by its sub-detail rows
// likewise; the master footer and the summary at the end. A band that no longer fits starts a new
// page. The datasets' current rows are put back afterwards.
//
// Expressions in [brackets]: a field ("[code]" of the band's own dataset, then of the master,
// or "[RMDBDetail.qty]"), a report variable ("[当前用户]"), [PAGE#], [TOTALPAGES], [DATE], [TIME],
// [SUM(RMDBDetail.qty)] and [COUNT(RMDBDetail)]: over the current master's details in a detail
// footer, over the current detail's sub-details in a sub-detail footer, over the whole report
// elsewhere.
class ZUBASE_EXPORT ReportEngine
{
public:
    static inline const QString masterName = QStringLiteral("RMDBMaster");
    static inline const QString detailName = QStringLiteral("RMDBDetail");
    static inline const QString subDetailName = QStringLiteral("RMDBSubDetail");

    void clear();
    void setTemplate(const ReportTemplate &reportTemplate) { m_template = reportTemplate; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    // nullptr unbinds the band name.
    void bind(const QString &bandName, SqlDataSet *dataSet);
    SqlDataSet *dataSet(const QString &bandName) const;

    QList<ReportPage> layout() const;
    // Sets the printer's page to the template's size and paints every page.
    void print(QPrinter *printer) const;
    void paint(const QList<ReportPage> &pages, QPrinter *printer) const;
    // Draws one placed object; the painter works in device pixels, dotsPerMm of them a millimetre.
    static void paintObject(QPainter &painter, const ReportPlacedObject &placed, double dotsPerMm,
                            const QString &totalPages);

    // A Delphi-style format ("yyyy-mm-dd") as the framework's formats read it.
    static QString normalisedFormat(const QString &format);

private:
    ReportTemplate m_template;
    QHash<QString, QPointer<SqlDataSet>> m_sets;
};
