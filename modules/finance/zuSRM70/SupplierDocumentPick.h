#pragma once

#include "framework/pick/PickDescription.h"

#include <QList>
#include <QString>

// The pick dialog of one supplier's audited documents that a settlement or a payment takes in:
// its main statement has the parameter supplier_code, the ticked rows are listed in q_selected,
// there is no tree, and the first column is the tick.
class SupplierDocumentPick
{
public:
    static PickDescription describe(const QString &formName, const QString &caption, const QString &keyField,
                                    const QString &countNoun, const QList<PickColumn> &columns);
};
