/*
 * Turns the shown part of a grid into a file. ExpDbgridEh asks for a name and format and passes
 * them to write, which leaves workbooks to GridExcelExport and renders the other formats as one
 * string in memory. captions and rows both take their columns from shownColumns, so heading and
 * cells line up. The file-local helpers escape a value for the format at hand, and render joins
 * the results.
 */
#include "design/report/GridFileExport.h"

#include "common/AppError.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/grid/GridExcelExport.h"
#include "framework/grid/OutputDialogs.h"

#include <QFile>

#include <algorithm>
#include <QSaveFile>

namespace {

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString csvField(const QString &text)
{
    // Only a value with a comma, a quote or a line break needs quoting; others go out unchanged.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Quotes inside are doubled before the outer pair is added: a"b,c becomes "a""b,c".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString textField(QString text)
{
    // One row per line and one column per tab: both characters cannot stand inside a value.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The pair goes first, so that a Windows line break becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // These three characters are RTF syntax; unescaped, a brace in a value would open or close
        // a group and upset the rest of the document.
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            // The blank ends the control word; without it, letters that follow would be read as
            // part of its name.
            out += QLatin1String("\\line ");
        } else if (u < 0x80) {
            out += c;
        } else {
            // RTF takes a signed 16-bit number, then a replacement character for old readers.
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

QByteArray render(const QStringList &captions, const QList<QStringList> &rows, GridFileExport::Format format)
{
    QString out;
    switch (format) {
    case GridFileExport::Format::Html: {
        out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
        for (const QString &caption : captions)
            out += QStringLiteral("<th>") + htmlEscaped(caption) + QStringLiteral("</th>");
        out += QStringLiteral("</tr>\n");
        for (const QStringList &row : rows) {
            out += QStringLiteral("<tr>");
            for (const QString &cell : row)
                out += QStringLiteral("<td>") + htmlEscaped(cell) + QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n</body></html>\n");
        break;
    }
    case GridFileExport::Format::Text: {
        QStringList line;
        for (const QString &caption : captions)
            line << textField(caption);
        out += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        for (const QStringList &row : rows) {
            line.clear();
            for (const QString &cell : row)
                line << textField(cell);
            out += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        }
        break;
    }
    case GridFileExport::Format::Csv: {
        QStringList line;
        for (const QString &caption : captions)
            line << csvField(caption);
        out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        for (const QStringList &row : rows) {
            line.clear();
            for (const QString &cell : row)
                line << csvField(cell);
            out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        break;
    }
    case GridFileExport::Format::Rtf: {
        out += QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0 SimSun;}}\\uc1\n");
        // Writes one table row: first the definitions of the cell borders and edges, then the cell
        // contents, as RTF expects. The caption row differs only in bold.
        const auto tableRow = [&out](const QStringList &cells, bool bold) {
            out += QStringLiteral("\\trowd\\trgaph60");
            // \cellx gives the right edge of a cell measured from the left of the table, not its
            // width, so the values add up: 1800, 3600, 5400 twips, which is 1.25 inches per
            // column.
            for (int i = 0; i < cells.size(); ++i)
                out += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                           .arg((i + 1) * 1800);
            out += QLatin1Char('\n');
            for (const QString &cell : cells)
                out += QStringLiteral("\\pard\\intbl ") + (bold ? QStringLiteral("{\\b ") : QStringLiteral("{"))
                       + rtfText(cell) + QStringLiteral("}\\cell\n");
            out += QStringLiteral("\\row\n");
        };
        tableRow(captions, true);
        for (const QStringList &row : rows)
            tableRow(row, false);
        out += QStringLiteral("}\n");
        break;
    }
    // write sends workbooks elsewhere before calling render, so this case only completes the
    // switch.
    case GridFileExport::Format::Workbook:
        break;
    }
    return out.toUtf8();
}

} // namespace

QString GridFileExport::extension(Format format)
{
    switch (format) {
    case Format::Workbook: return QStringLiteral("xlsx");
    case Format::Html: return QStringLiteral("htm");
    case Format::Text: return QStringLiteral("txt");
    case Format::Csv: return QStringLiteral("csv");
    case Format::Rtf: return QStringLiteral("rtf");
    }
    return {};
}

QString GridFileExport::withExtension(const QString &fileName, Format format)
{
    const QString suffix = QLatin1Char('.') + extension(format);
    // For Csv, "list.CSV" stays as it is, while "list.txt" becomes "list.txt.csv": another
    // extension is kept, not replaced.
    if (fileName.endsWith(suffix, Qt::CaseInsensitive))
        return fileName;
    return fileName + suffix;
}

QList<int> GridFileExport::shownColumns(const DataGrid &grid)
{
    QList<int> columns;
    const int count = grid.model() ? grid.model()->columnCount() : 0;
    // Walks the positions on screen and maps each to its logical column, so columns the user has
    // moved come out in their new order. Hidden ones are skipped.
    for (int position = 0; position < count; ++position) {
        const int column = grid.columnAtPosition(position);
        if (column >= 0 && !grid.isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

QStringList GridFileExport::captions(const DataGrid &grid)
{
    QStringList list;
    for (int column : shownColumns(grid))
        list << grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return list;
}

QList<QStringList> GridFileExport::rows(const DataGrid &grid)
{
    QList<QStringList> list;
    const QList<int> columns = shownColumns(grid);
    const QAbstractItemModel *model = grid.model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        // The display role gives the text as shown, not the raw field value.
        for (int column : columns)
            cells << model->data(model->index(row, column), Qt::DisplayRole).toString();
        list << cells;
    }
    return list;
}

void GridFileExport::write(const DataGrid &grid, const QString &fileName, Format format)
{
    if (format == Format::Workbook) {
        GridExcelExport::write(grid, fileName);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // export leaves an existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
    file.write(render(captions(grid), rows(grid), format));
    // A failed write also makes commit return false, so this one check covers both steps.
    if (!file.commit())
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
}

QString GridFileExport::ExpDbgridEh(DataGrid *Grid, QWidget *parent)
{
    if (!Grid || !Grid->dataSet() || !Grid->dataSet()->isOpen() || Grid->dataSet()->isEmpty())
        return {};
    int filterIndex = 0;
    const QString chosen = OutputDialogs::saveFileName(parent, QStringLiteral("导出"), dialogFilter,
                                                       QStringLiteral("file1"), &filterIndex);
    if (chosen.isEmpty())
        return {};
    // The order must match the filters in dialogFilter, because the filter index picks the format:
    // index 3 is CSV. The clamp keeps an index outside 0 to 4 within the array.
    const Format formats[] = {Format::Workbook, Format::Html, Format::Text, Format::Csv, Format::Rtf};
    const Format format = formats[std::clamp(filterIndex, 0, 4)];
    const QString fileName = withExtension(chosen, format);
    write(*Grid, fileName, format);
    return fileName;
}
