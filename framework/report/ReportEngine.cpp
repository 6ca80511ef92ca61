/*
 * Turns a band template and the rows of bound data sets into pages of objects placed in
 * millimetres, then draws those pages on a printer. Layout runs first and in full: it walks the
 * master rows with detail and sub-detail rows nested under them, moving the data sets' own cursors
 * and evaluating each text while its row is current. Painting then works on the finished page
 * list, which is why the page count can be filled in only there. Printing sets up the paper before
 * doing both.
 */
#include "framework/report/ReportEngine.h"

#include "framework/FieldFormat.h"
#include "framework/SqlDataSet.h"
#include "framework/report/BarCodePainter.h"
#include "framework/report/PrintFont.h"
#include "framework/report/ReportVariables.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextOption>

namespace {

// The page count is unknown while texts are evaluated, so this mark holds its place until
// paintObject puts the number into the text. The control characters keep it apart from ordinary
// report text.
const QString totalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

// Totals of printed rows: key "set.field" (lower case) sums, "set" counts.
using Totals = QHash<QString, double>;

// Keeps references to the template and the bindings, so it must not outlive them. Pages and report
// totals are not reset by run(), so each instance serves one run.
class Layouter
{
public:
    Layouter(const ReportTemplate &t, const QHash<QString, QPointer<SqlDataSet>> &sets)
        : m_t(t), m_sets(sets)
    {
    }

    QList<ReportPage> run()
    {
        const ReportBand *master = m_t.band(ReportBandType::MasterData);
        SqlDataSet *masterSet = master ? setOf(*master) : nullptr;
        // Saved before the loops below move the cursors, because the sets are shared with whoever
        // bound them.
        QList<std::pair<SqlDataSet *, int>> positions;
        for (const auto &set : m_sets) {
            if (set)
                positions.append({set.data(), set->currentRow()});
        }
        startPage();
        place(ReportBandType::MasterHeader);
        if (master) {
            // A band naming a data set that is not bound prints nothing. A band naming none, with
            // no set bound under the default name, prints once as fixed content.
            if (!master->dataSet.isEmpty() && !masterSet) {
                // bound to nothing: the band prints no rows
            } else if (!masterSet) {
                place(ReportBandType::MasterData);
            } else {
                // The break on the last record comes before next(), so the cursor stays on that
                // row and the master footer and summary can still read its fields.
                for (masterSet->first(); !masterSet->eof() && masterSet->recordCount() > 0;
                     masterSet->next()) {
                    placeRow(*master, masterSet);
                    details();
                    if (masterSet->recNo() >= masterSet->recordCount())
                        break;
                }
            }
        }
        place(ReportBandType::MasterFooter);
        place(ReportBandType::Summary);
        finishPage();
        // The cursors go back where they were, masters first so details follow them.
        for (const auto &[set, row] : positions) {
            if (!set->master() && row >= 0)
                set->setCurrentRow(row);
        }
        // Once its master has moved, a detail set may hold a different number of rows, so the
        // saved row is used only if it exists there.
        for (const auto &[set, row] : positions) {
            if (set->master() && row >= 0 && row < set->recordCount())
                set->setCurrentRow(row);
        }
        return m_pages;
    }

private:
    SqlDataSet *setOf(const ReportBand &band) const
    {
        const QString name =
            band.dataSet.isEmpty() ? ReportTemplate::defaultDataSet(band.type) : band.dataSet;
        return m_sets.value(name).data();
    }

    // Runs once for each master row. Clearing the totals here limits the detail footer to this
    // master row: quantities 2 and 3 give 5, and the next master row starts again from 0. An open
    // set without rows still prints its header and footer; an unbound or closed one prints
    // neither.
    void details()
    {
        const ReportBand *detail = m_t.band(ReportBandType::DetailData);
        SqlDataSet *set = detail ? setOf(*detail) : nullptr;
        if (!set || !set->isOpen())
            return;
        m_detailTotals.clear();
        place(ReportBandType::DetailHeader);
        for (set->first(); set->recordCount() > 0; set->next()) {
            placeRow(*detail, set);
            subDetails();
            if (set->recNo() >= set->recordCount())
                break;
        }
        place(ReportBandType::DetailFooter);
    }

    // The same pattern one level down, run for each detail row. Only the sub-detail totals are
    // cleared, so the detail footer can still sum sub-detail rows across the whole master row.
    void subDetails()
    {
        const ReportBand *sub = m_t.band(ReportBandType::SubDetailData);
        SqlDataSet *set = sub ? setOf(*sub) : nullptr;
        if (!set || !set->isOpen())
            return;
        m_subTotals.clear();
        place(ReportBandType::SubDetailHeader);
        for (set->first(); set->recordCount() > 0; set->next()) {
            placeRow(*sub, set);
            if (set->recNo() >= set->recordCount())
                break;
        }
        place(ReportBandType::SubDetailFooter);
    }

    void placeRow(const ReportBand &band, SqlDataSet *set)
    {
        QString name = band.dataSet.isEmpty() ? ReportTemplate::defaultDataSet(band.type) : band.dataSet;
        name = name.toLower();
        // Each row counts towards all three scopes, and details() and subDetails() clear the
        // narrower ones. Adding before the band is placed makes a COUNT inside a data band a
        // running number: the third row shows 3.
        for (Totals *totals : {&m_reportTotals, &m_detailTotals, &m_subTotals}) {
            (*totals)[name] += 1;
            for (int i = 0; i < set->fieldCount(); ++i) {
                if (set->isNumericField(i))
                    (*totals)[name + QLatin1Char('.') + set->fieldName(i).toLower()] +=
                        set->value(i).toDouble();
            }
        }
        // Gives this row's set first claim on field names written without a set name; reset
        // afterwards so that headers and footers do not inherit it.
        m_rowSet = set;
        placeBand(band);
        m_rowSet = nullptr;
    }

    void place(ReportBandType type)
    {
        if (const ReportBand *band = m_t.band(type))
            placeBand(*band);
    }

    // The lowest point a band may reach. A page 297 high with a bottom margin of 10 and a footer
    // of 15 gives 272.
    double bottomLimit() const
    {
        const ReportBand *footer = m_t.band(ReportBandType::PageFooter);
        return m_t.pageHeight - m_t.marginBottom - (footer ? footer->height : 0);
    }

    void placeBand(const ReportBand &band, bool pageBand = false)
    {
        // With a limit of 272, a band 10 high at 265 would end at 275 and so starts a new page. A
        // band too tall for any page is placed at the page top anyway, rather than leaving an
        // empty page before it. Page bands skip the test: the footer lies below the limit and
        // would call finishPage() without end.
        if (!pageBand && m_y + band.height > bottomLimit() + 1e-6 && m_y > m_pageTop + 1e-6) {
            finishPage();
            startPage();
        }
        // Tells totals() which scope applies. It must be set after the page break, since placing
        // the footer and headers there resets it.
        m_band = &band;
        for (const ReportObject &object : band.objects) {
            // The origin is the band's top left corner, and the object's own rectangle is relative
            // to it. Text is evaluated now because the cursors will have moved on by painting
            // time.
            ReportPlacedObject placed{object, QPointF(m_t.marginLeft, m_y), QString()};
            if (object.kind == ReportObjectKind::Text || object.kind == ReportObjectKind::BarCode)
                placed.text = evaluate(object.text, object.format);
            m_page.append(placed);
        }
        m_band = nullptr;
        m_y += band.height;
    }

    void startPage()
    {
        m_page.clear();
        m_y = m_t.marginTop;
        // No finished page yet means this is the first one, so the title prints once, above the
        // page header.
        if (m_pages.isEmpty()) {
            if (const ReportBand *title = m_t.band(ReportBandType::ReportTitle))
                placeBand(*title, true);
        }
        for (ReportBandType type : {ReportBandType::PageHeader, ReportBandType::ColumnHeader}) {
            if (const ReportBand *band = m_t.band(type))
                placeBand(*band, true);
        }
        // Where the flowing bands begin; placeBand() compares against it to tell whether the page
        // already holds any.
        m_pageTop = m_y;
    }

    void finishPage()
    {
        // The footer goes to a fixed place at the bottom, however full the page is. It is placed
        // before the page is appended, so PAGE# still gives this page's number.
        if (const ReportBand *footer = m_t.band(ReportBandType::PageFooter)) {
            m_y = m_t.pageHeight - m_t.marginBottom - footer->height;
            placeBand(*footer, true);
        }
        m_pages.append(m_page);
        m_page.clear();
    }

    QString evaluate(const QString &text, const QString &format) const
    {
        // Matches the innermost brackets with something between them, so "[]" stays as typed. On
        // page 2, "No. [PAGE#]" becomes "No. 2". One format serves all expressions in the text.
        static const QRegularExpression expression(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        QString result;
        qsizetype last = 0;
        for (auto it = expression.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            result += text.mid(last, match.capturedStart() - last);
            result += valueText(match.captured(1).trimmed(), format);
            last = match.capturedEnd();
        }
        result += text.mid(last);
        return result;
    }

    // The order decides which meaning wins: built-in names, then totals, then report variables,
    // and data fields last. A variable therefore hides a field of the same name.
    QString valueText(const QString &name, const QString &format) const
    {
        const QString upper = name.toUpper();
        // The current page is not in the list yet, hence the 1.
        if (upper == QLatin1String("PAGE#"))
            return QString::number(m_pages.size() + 1);
        if (upper == QLatin1String("TOTALPAGES"))
            return totalPagesMark;
        if (upper == QLatin1String("DATE"))
            return FieldFormat::formatValue(
                QDate::currentDate(),
                ReportEngine::normalisedFormat(format.isEmpty() ? QStringLiteral("yyyy-mm-dd") : format));
        if (upper == QLatin1String("TIME"))
            return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT)\\((.*)\\)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // The argument alone is the key: "set.field" finds a sum and "set" a row count. A key no
        // row has added to gives 0.
        if (const QRegularExpressionMatch m = aggregate.match(name); m.hasMatch())
            return FieldFormat::formatValue(totals().value(m.captured(2).trimmed().toLower()),
                                            ReportEngine::normalisedFormat(format));
        if (ReportVariables::contains(name))
            return FieldFormat::formatValue(ReportVariables::value(name),
                                            ReportEngine::normalisedFormat(format));
        const QVariant value = fieldValue(name);
        return FieldFormat::formatValue(value, ReportEngine::normalisedFormat(format));
    }

    Totals totals() const
    {
        if (m_band && m_band->type == ReportBandType::DetailFooter)
            return m_detailTotals;
        if (m_band && m_band->type == ReportBandType::SubDetailFooter)
            return m_subTotals;
        return m_reportTotals;
    }

    QVariant fieldValue(const QString &name) const
    {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // A prefix matching a bound set settles the lookup, even if that set has no such field.
        // Without a match, the whole name is tried as a plain field name below.
        if (dot > 0) {
            for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it) {
                if (it.key().compare(name.left(dot), Qt::CaseInsensitive) == 0 && it.value())
                    return currentValue(it.value(), name.mid(dot + 1));
            }
        }
        QList<SqlDataSet *> order;
        if (m_rowSet)
            order << m_rowSet;
        for (const QString &band :
             {ReportEngine::masterName, ReportEngine::detailName, ReportEngine::subDetailName}) {
            if (SqlDataSet *set = m_sets.value(band).data())
                order << set;
        }
        // The first open set that has the field wins: the row being placed, then master, detail
        // and sub-detail.
        for (SqlDataSet *set : order) {
            if (set->isOpen() && set->hasField(name))
                return currentValue(set, name);
        }
        return {};
    }

    static QVariant currentValue(SqlDataSet *set, const QString &field)
    {
        // A closed set, an unknown field or a missing current row yields an invalid value instead
        // of a read.
        if (!set->isOpen() || !set->hasField(field) || set->currentRow() < 0)
            return {};
        return set->value(field);
    }

    const ReportTemplate &m_t;
    const QHash<QString, QPointer<SqlDataSet>> &m_sets;
    QList<ReportPage> m_pages;
    ReportPage m_page;
    double m_y = 0;
    double m_pageTop = 0;
    const ReportBand *m_band = nullptr;
    SqlDataSet *m_rowSet = nullptr;
    Totals m_reportTotals;
    Totals m_detailTotals;
    Totals m_subTotals;
};

} // namespace

void ReportEngine::clear()
{
    m_template = ReportTemplate();
    m_sets.clear();
}

// Binding again under the same name replaces the earlier set, and null removes the binding.
void ReportEngine::bind(const QString &bandName, SqlDataSet *dataSet)
{
    if (dataSet)
        m_sets.insert(bandName, dataSet);
    else
        m_sets.remove(bandName);
}

SqlDataSet *ReportEngine::dataSet(const QString &bandName) const
{
    return m_sets.value(bandName).data();
}

// Although const, this moves the cursors of the bound sets while it runs.
QList<ReportPage> ReportEngine::layout() const
{
    return Layouter(m_template, m_sets).run();
}

QString ReportEngine::normalisedFormat(const QString &format)
{
    // In Qt formats "mm" is minutes and "MM" months. A date format without hours can only mean
    // months, so "yyyy-mm-dd" becomes "yyyy-MM-dd"; one containing an h is left alone.
    if (!FieldFormat::isDateFormat(format) || format.contains(QLatin1Char('h'), Qt::CaseInsensitive))
        return format;
    QString qt = format;
    return qt.replace(QLatin1Char('m'), QLatin1Char('M'));
}

void ReportEngine::print(QPrinter *printer) const
{
    // Placed positions already include the template's margins, so the printer must add none.
    // Portrait keeps the width and height as given, even when the page is wider than high.
    printer->setFullPage(true);
    printer->setPageSize(
        QPageSize(QSizeF(m_template.pageWidth, m_template.pageHeight), QPageSize::Millimeter));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    paint(layout(), printer);
}

void ReportEngine::paint(const QList<ReportPage> &pages, QPrinter *printer) const
{
    QPainter painter(printer);
    const double dotsPerMm = printer->resolution() / 25.4;
    const QString total = QString::number(std::max<qsizetype>(1, pages.size()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The painter already starts on a first page, so a new one is needed only from the second
        // onwards.
        if (i > 0)
            printer->newPage();
        for (const ReportPlacedObject &placed : pages.at(i))
            paintObject(painter, placed, dotsPerMm, total);
    }
}

void ReportEngine::paintObject(QPainter &painter, const ReportPlacedObject &placed, double dotsPerMm,
                               const QString &totalPages)
{
    const ReportObject &o = placed.object;
    const QRectF rect((placed.origin.x() + o.rect.x()) * dotsPerMm,
                      (placed.origin.y() + o.rect.y()) * dotsPerMm, o.rect.width() * dotsPerMm,
                      o.rect.height() * dotsPerMm);
    // At least one dot, so that thin lines stay visible.
    painter.setPen(QPen(Qt::black, std::max(1.0, o.lineWidth * dotsPerMm)));
    painter.setBrush(Qt::NoBrush);
    switch (o.kind) {
    case ReportObjectKind::Text: {
        QFont font;
        if (!o.fontFamily.isEmpty())
            font.setFamily(o.fontFamily);
        // Points to device pixels of this painter.
        font.setPixelSize(std::max(1, qRound(o.fontSize * 25.4 / 72.0 * dotsPerMm)));
        font.setBold(o.bold);
        painter.setFont(PrintFont::of(font));
        if (o.frame)
            painter.drawRect(rect);
        QString text = placed.text;
        text.replace(totalPagesMark, totalPages);
        // A word wider than its box (a waybill or trade number) breaks inside itself rather than
        // being cut off at the box's edge.
        QTextOption option(o.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(rect, text, option);
        break;
    }
    case ReportObjectKind::Line:
        // Runs corner to corner, so a height of 0 gives a horizontal line and a width of 0 a
        // vertical one.
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case ReportObjectKind::Rect:
        painter.drawRect(rect);
        break;
    case ReportObjectKind::Image: {
        const QImage image = QImage::fromData(o.image);
        // Data that cannot be decoded draws nothing; a valid picture is stretched to the rectangle
        // whatever its proportions.
        if (!image.isNull())
            painter.drawImage(rect, image);
        break;
    }
    case ReportObjectKind::BarCode:
        BarCodePainter::paint(painter, rect, o.barCode, placed.text);
        break;
    }
}
