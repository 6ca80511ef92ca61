#pragma once

#include "framework/document/DocumentSearch.h"

#include <QList>
#include <QPair>

class FindFormBuilder;
class QLineEdit;
class TfrmFindBase;

// What the order's and the return's search dialogs and lists share: the date ranges, the pick
// buttons of the commodity and supplier editors, brand, storage, supplier and persons, and the
// conditions read from them.
class SupplierDocumentSearch
{
public:
    static void addDates(FindFormBuilder &form);
    // The editor's button puts the picked commodity's (or supplier's) code into it.
    static void pickInto(QLineEdit *edit, TfrmFindBase *dialog, bool commodity);
    static void addCommon(FindFormBuilder &form, TfrmFindBase *dialog, const QString &storageCaption);
    static DocumentSearchConditions conditions(const TfrmFindBase &find);
};
