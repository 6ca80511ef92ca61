/*
 * Copies the visible columns of a grid into a new workbook through libxlsxwriter. The column list
 * is built first and fixes the sheet order: its index is the sheet column, its value the model
 * column. A first pass writes the captions, widths and number formats, a second the cells. The
 * file itself is produced when the workbook is closed, so that call has to come last.
 */
#include "framework/grid/GridExcelExport.h"

#include "common/AppError.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/FieldFormat.h"
#include "framework/SqlDataSet.h"

#include <QFile>
#include <QHash>
#include <QHeaderView>

#include <xlsxwriter.h>

void GridExcelExport::write(const DataGrid &grid, const QString &path)
{
    const DataSetModel &model = *grid.dataModel();
    const QHeaderView *header = grid.horizontalHeader();
    QList<int> columns;
    for (int position = 0; position < header->count(); ++position) {
        const int column = header->logicalIndex(position);
        if (!header->isSectionHidden(column))
            columns.append(column);
    }

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        throw AppError(QStringLiteral("无法创建文件 %1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // May be null; then no field counts as numeric and cells are written as text.
    const SqlDataSet *set = grid.dataSet();
    QHash<int, lxw_format *> numberFormats; // column -> its number format, when it has one
    for (int i = 0; i < columns.size(); ++i) {
        const int column = columns.at(i);
        const QByteArray caption = model.captionOf(column).toUtf8();
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i), caption.constData(), bold);
        // Sheet widths count characters, taken here as 7 pixels each: a 140 pixel column becomes
        // 20 wide.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                             header->sectionSize(column) / 7.0, nullptr);
        // The column's own format wins; the data set's format for the field is used only when that
        // is empty.
        QString format = model.column(column).displayFormat;
        if (format.isEmpty() && set)
            format = set->displayFormat(model.fieldOf(column));
        // Date formats are left out, so the hash holds formats for numbers only. The workbook owns
        // the format objects and frees them when it is closed.
        if (!format.isEmpty() && !FieldFormat::isDateFormat(format)) {
            lxw_format *number = workbook_add_format(workbook);
            format_set_num_format(number, format.toUtf8().constData());
            numberFormats.insert(column, number);
        }
    }

    for (int row = 0; row < model.rowCount(); ++row) {
        // Sheet row 0 holds the captions, so model row 0 goes to sheet row 1.
        const auto sheetRow = static_cast<lxw_row_t>(row + 1);
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns.at(i);
            const QModelIndex index = model.index(row, column);
            const QVariant raw = model.data(index, DataSetModel::RawValueRole);
            const auto sheetColumn = static_cast<lxw_col_t>(i);
            const int fieldIndex = model.fieldIndexOf(column);
            // A check box column over a numeric field is excluded here so that it gets a tick and
            // not its number.
            const bool numeric = set && fieldIndex >= 0 && set->isNumericField(fieldIndex)
                && !model.column(column).checkBox;
            if (raw.isNull()) {
                continue;
            } else if (numeric) {
                worksheet_write_number(sheet, sheetRow, sheetColumn, raw.toDouble(),
                                       numberFormats.value(column, nullptr));
            } else {
                const QVariant check = model.data(index, Qt::CheckStateRole);
                // A valid check state takes the place of the text: a tick when checked, an empty
                // string otherwise.
                const QString text = check.isValid()
                                         ? (check.toInt() == Qt::Checked ? QStringLiteral("√") : QString())
                                         : model.data(index, Qt::DisplayRole).toString();
                worksheet_write_string(sheet, sheetRow, sheetColumn, text.toUtf8().constData(), nullptr);
            }
        }
    }
    // Writes the file and frees the workbook with its sheet and formats, so none of them may be
    // used afterwards. A path that cannot be written shows up here, not in workbook_new.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw AppError(QStringLiteral("导出到 %1 失败：%2").arg(path, QString::fromUtf8(lxw_strerror(error))));
}
