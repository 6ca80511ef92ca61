#pragma once

#include "framework/document/DocumentSearch.h"

#include <QList>
#include <QPair>

class FindFormBuilder;
class TfrmFindBase;

// What the settlement's and the payment's search dialogs and lists share: the date ranges, the
// supplier editor with its picker, the two persons, and the conditions read from them.
class SettlementSearch
{
public:
    static void addDates(FindFormBuilder &form);
    // The supplier editor: its button puts the picked supplier's code into it.
    static void addSupplier(FindFormBuilder &form, TfrmFindBase *dialog);
    static void addPersons(FindFormBuilder &form);
    // Dates, number, supplier, persons, and the states of the ticked boxes.
    static DocumentSearchConditions conditions(const TfrmFindBase &find,
                                               const QList<QPair<const char *, int>> &states);
};
