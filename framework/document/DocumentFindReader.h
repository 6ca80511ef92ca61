#pragma once

#include "framework/document/DocumentSearch.h"
#include "framework/zubase_global.h"

#include <QList>
#include <QPair>

class TfrmFindBase;

// What the search dialogs of the document lists ask alike, read from their editors: the input
// and audit day ranges (cxDateEdit1 to cxDateEdit4), the number (cxTextEdit1) and the persons who
// entered and audited (cxComboBox1, cxComboBox2), the texts trimmed; and the states whose boxes
// are ticked.
class ZUBASE_EXPORT DocumentFindReader
{
public:
    static DocumentSearchConditions conditions(const TfrmFindBase &find);
    // Each (check box, state) ticked adds its state.
    static void addStates(DocumentSearchConditions &c, const TfrmFindBase &find,
                          const QList<QPair<const char *, int>> &states);
};
