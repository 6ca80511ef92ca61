/*
 * Draws a grid as a table of equal-height rows, measured in screen pixels and enlarged by the
 * painter's scale. The visible columns are collected once, their total width settles the scale,
 * and the page height is converted to the same units. Header, data and footer rows go through one
 * row-drawing lambda that is given functions for text and alignment. A running y decides when a
 * new page starts.
 */
#include "framework/grid/GridPrinter.h"

#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/report/PrintFont.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

namespace {

// A visible column: its model number, for fetching text, and its width on screen.
struct PrintColumn
{
    int column;
    int width; // screen pixels
};

// Walks visual positions, so the list follows the order on screen even after columns were moved.
QList<PrintColumn> visibleColumns(const DataGrid &grid)
{
    QList<PrintColumn> columns;
    const QHeaderView *header = grid.horizontalHeader();
    for (int position = 0; position < header->count(); ++position) {
        const int column = header->logicalIndex(position);
        if (!header->isSectionHidden(column))
            columns.append({column, header->sectionSize(column)});
    }
    return columns;
}

// A cell with a valid check state prints as a tick or as nothing; its display text is then
// ignored.
QString cellText(const DataSetModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant check = model.data(index, Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return model.data(index, Qt::DisplayRole).toString();
}

// Keeps only the horizontal part of the model's alignment, left when it gives none, and centres
// vertically.
Qt::Alignment cellAlignment(const DataSetModel &model, int row, int column)
{
    const QVariant alignment = model.data(model.index(row, column), Qt::TextAlignmentRole);
    const Qt::Alignment horizontal = alignment.isValid()
        ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
        : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

} // namespace

void GridPrinter::paint(const DataGrid &grid, QPrinter *printer, bool withFooter)
{
    const QList<PrintColumn> columns = visibleColumns(grid);
    const DataSetModel &model = *grid.dataModel();
    QPainter painter(printer);
    // The page rectangle moved to the origin, because painting starts at the top left of the
    // printable area.
    const QRectF page = printer->pageRect(QPrinter::DevicePixel).translated(
        -printer->pageRect(QPrinter::DevicePixel).topLeft());
    int total = 0;
    for (const PrintColumn &c : columns)
        total += c.width;
    // Screen pixels to device pixels, shrunk when the columns do not fit across the page.
    double scale = printer->resolution() / 96.0;
    // At 1200 dpi the scale is 12.5, so 1000 pixels of columns need 12500 device pixels; on a page
    // 9600 wide the scale drops to 9.6. Narrow grids are not stretched.
    if (total > 0 && total * scale > page.width())
        scale = page.width() / total;
    painter.scale(scale, scale);
    // Page height in the painter's scaled units: 13200 device pixels at scale 9.6 are 1375.
    const double pageHeight = page.height() / scale;

    // Sizes in screen pixels, the painter scales them.
    QFont font = PrintFont::of(grid.font());
    font.setPixelSize(12);
    painter.setFont(font);
    const double rowH = 20;
    // Width 0 makes a cosmetic pen: lines stay one device pixel thick at any scale.
    painter.setPen(QPen(Qt::black, 0));

    // Draws one row from the left edge; textOf and alignOf receive the model column, not the
    // position on the page.
    const auto drawRow = [&](double y, const auto &textOf, const auto &alignOf, bool shaded) {
        double x = 0;
        for (const PrintColumn &c : columns) {
            const QRectF cell(x, y, c.width, rowH);
            if (shaded)
                painter.fillRect(cell, QColor(230, 230, 230));
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(3, 0, -3, 0), alignOf(c.column) | Qt::TextSingleLine,
                             textOf(c.column));
            x += c.width;
        }
    };
    const auto headerRow = [&](double y) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        drawRow(y, [&](int column) { return model.captionOf(column); },
                [](int) { return Qt::AlignHCenter | Qt::AlignVCenter; }, true);
        // Back to the normal font, since data rows draw with whatever font is set.
        painter.setFont(font);
    };

    double y = 0;
    headerRow(y);
    y += rowH;
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        // Tested before drawing, so no row is cut: with height 1375, a row at y 1340 ends at 1360
        // and fits, the next would end at 1380 and opens a new page with its own header.
        if (y + rowH > pageHeight) {
            printer->newPage();
            y = 0;
            headerRow(y);
            y += rowH;
        }
        drawRow(y, [&](int column) { return cellText(model, row, column); },
                [&](int column) { return cellAlignment(model, row, column); }, false);
        y += rowH;
    }
    if (withFooter && grid.hasFooter()) {
        // A footer that needs a new page stands there without a header row.
        if (y + rowH > pageHeight) {
            printer->newPage();
            y = 0;
        }
        // The footer borrows the alignment of the first data row, which exists only when there are
        // rows.
        drawRow(y, [&](int column) { return grid.footerText(column); },
                [&](int column) { return rows > 0 ? cellAlignment(model, 0, column) : Qt::AlignLeft; }, true);
    }
}
