/*
 * Fills the parallel key and item lists from a query and then from fixed text lines.
 */
#include "design/vcl/WQKeyList.h"

#include "design/vcl/WQReadOnlyQuery.h"
#include "framework/SqlDataSet.h"

#include <QWidget>

void WQKeyList::fill(const QWidget *control, QStringList &items)
{
    if (!sqlText.trimmed().isEmpty()) {
        const QObject *composer = control->window()->findChild<QObject *>(QStringLiteral("ParamSQL"));
        if (composer) {
            SqlDataSet rows;
            WQReadOnlyQuery::open(rows, composer->property("DataBaseName").toString(), sqlText);
            // Cleared only after the query has opened, so a failing statement leaves the old lists
            // intact.
            key.clear();
            items.clear();
            for (int row = 0; row < rows.recordCount(); ++row) {
                key << rows.valueAt(row, 0).toString();
                // A one-column query gives empty texts.
                items << (rows.fieldCount() > 1 ? rows.valueAt(row, 1).toString() : QString());
            }
        }
    } else {
        key.clear();
        items.clear();
    }
    for (const QString &line : textList) {
        // Only the first bar splits: "a|b|c" gives key "a" and text "b|c". A line without one gets
        // an empty key to keep both lists parallel.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            key << QString();
            items << line;
        } else {
            key << line.left(bar).trimmed();
            items << line.mid(bar + 1).trimmed();
        }
    }
}
