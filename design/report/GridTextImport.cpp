/*
 * Reads tab-separated text into a grid's data set. ImpDbgridEH asks for the file and read does the
 * work: it splits the text into lines, works out once which field each shown column feeds, then
 * appends and posts one row per line. Column order and captions come from GridFileExport, so a
 * text export fits back into a grid with the same layout.
 */
#include "design/report/GridTextImport.h"

#include "common/AppError.h"
#include "design/report/GridFileExport.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupList.h"
#include "framework/grid/OutputDialogs.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The key whose name is the text; null when no row of the list has it.
QVariant keyNamed(const LookupList &list, const QString &name)
{
    // When several rows share a name, the first one supplies the key.
    for (int i = 0; i < list.count(); ++i) {
        if (list.nameAt(i) == name)
            return list.keyAt(i);
    }
    return {};
}

} // namespace

int GridTextImport::ImpDbgridEH(DataGrid *Grid, QWidget *parent)
{
    if (!Grid || !Grid->dataSet() || !Grid->dataSet()->isOpen())
        return 0;
    const QString fileName = OutputDialogs::openFileName(parent, QStringLiteral("导入"),
                                                         QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (fileName.isEmpty())
        return 0;
    return read(*Grid, fileName);
}

int GridTextImport::read(DataGrid &grid, const QString &fileName)
{
    SqlDataSet *set = grid.dataSet();
    if (!set || !set->isOpen())
        return 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(fileName, file.errorString()));
    // The pair stands first in the pattern; otherwise a Windows line break would split twice.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    lines.removeAll(QString());
    // The heading is dropped only if all its captions match in number, order and text; otherwise
    // the line is read as data.
    if (!lines.isEmpty() && lines.first().split(QLatin1Char('\t')) == GridFileExport::captions(grid))
        lines.removeFirst();

    struct Target
    {
        QString field;
        LookupList *lookup;
        bool number;
    };
    // One entry per shown column, in order, so the index of a value in a line is also the index of
    // its target. A column without a stored field keeps its place with an empty name, which the
    // loop below skips.
    QList<Target> targets;
    for (const int column : GridFileExport::shownColumns(grid)) {
        const QString field = grid.columnField(column);
        const int index = set->fieldIndex(field);
        const bool stored = index >= 0 && set->fieldKind(index) == SqlDataSet::FieldKind::Data;
        targets.append({stored ? field : QString(), grid.dataModel()->fieldLookup(field),
                        stored && set->isNumericField(index)});
    }
    int added = 0;
    for (const QString &line : std::as_const(lines)) {
        const QStringList values = line.split(QLatin1Char('\t'));
        set->append();
        try {
            for (qsizetype i = 0; i < values.size() && i < targets.size(); ++i) {
                const Target &target = targets.at(i);
                if (target.field.isEmpty())
                    continue;
                QString text = values.at(i);
                // Numbers as shown: thousands separators are dropped.
                if (target.number)
                    text = text.trimmed().remove(QLatin1Char(','));
                // Empty text is stored as null, and so is a name the lookup list does not contain.
                set->setValue(target.field, target.lookup ? keyNamed(*target.lookup, text)
                                            : text.isEmpty() ? QVariant() : QVariant(text));
            }
            set->post();
        } catch (...) {
            // Gives up the row just begun before passing the error on; rows from earlier lines
            // have already been posted.
            set->cancel();
            throw;
        }
        ++added;
    }
    return added;
}
