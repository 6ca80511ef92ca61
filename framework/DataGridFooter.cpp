/*
 * Draws the footer strip by walking the header's sections on each paint, so moved, resized, hidden
 * and scrolled columns stay aligned with the rows above. It keeps no values of its own: the texts
 * come from the grid's footerText and the alignment from the model.
 */
#include "framework/DataGridFooter.h"

#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"

#include <QHeaderView>
#include <QPainter>

DataGridFooter::DataGridFooter(DataGrid *grid)
    : QWidget(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridFooter"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void DataGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_grid->horizontalHeader();
    const DataSetModel *model = m_grid->dataModel();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    for (int position = 0; position < header->count(); ++position) {
        const int column = header->logicalIndex(position);
        if (header->isSectionHidden(column))
            continue;
        const QRect cell(header->sectionViewportPosition(column), 1, header->sectionSize(column),
                         height() - 1);
        // Sections scrolled out of sight are skipped: one 80 wide at x -100 ends at -21.
        if (cell.right() < 0 || cell.left() > width())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_grid->footerText(column);
        if (text.isEmpty())
            continue;
        // Row 0 stands for the whole column. With no rows the index is invalid, no alignment comes
        // back and the text goes right.
        const QVariant align =
            model ? model->data(model->index(0, column), Qt::TextAlignmentRole) : QVariant();
        const Qt::Alignment alignment = align.isValid() ? align.value<Qt::Alignment>()
                                                        : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(alignment | Qt::AlignVCenter), text);
    }
}
