#pragma once

#include "design/report/zureport_global.h"

#include <QString>
#include <QStringList>

class DataGrid;
class QWidget;

// Exports the rows of a grid, as it shows them (visible columns in their order, captions first),
// to a file in one of five formats: an .xlsx workbook, an HTML table, tab-separated text, CSV
// (RFC 4180, UTF-8) or RTF.
class ZUREPORT_EXPORT GridFileExport
{
public:
    enum class Format { Workbook, Html, Text, Csv, Rtf };

    static inline const QString dialogFilter = QStringLiteral(
        "EXCEL电子表格 (*.xlsx);;HTML网页 (*.htm);;文本文件 (*.txt);;CSV (*.csv);;RTF富文本 (*.rtf)");

    static QString extension(Format format);
    // The file name with "." + the extension appended, unless it already ends in "." + the
    // extension in any letter case.
    static QString withExtension(const QString &fileName, Format format);
    // Only when the grid's set is open and not empty: a save dialog (name "file1", the five
    // filters, the first chosen); on OK the rows go to the file in the chosen format. Returns the
    // file written, empty when nothing was. A failure to write throws AppError.
    static QString ExpDbgridEh(DataGrid *Grid, QWidget *parent = nullptr);
    // Writes the grid to the file in that format. Throws AppError.
    static void write(const DataGrid &grid, const QString &fileName, Format format);

    // The shown table: its columns (logical indexes, in the order shown), captions, then each
    // row's shown texts.
    static QList<int> shownColumns(const DataGrid &grid);
    static QStringList captions(const DataGrid &grid);
    static QList<QStringList> rows(const DataGrid &grid);
};
