#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QStringList>

class FindFormBuilder;

// The editors of a document search dialog that DocumentFindReader reads, added to the dialog's
// form under the names the reader and the saved schemes know: the input and audit day ranges
// (cxDateEdit1 to cxDateEdit4), the number (cxTextEdit1), the persons who entered and audited
// (cxComboBox1, cxComboBox2, both choosing among the employees' names) and the state boxes
// (cxCheckBox1, cxCheckBox2, ...). Each dialog places them among its own editors and gives
// their captions.
class ZUBASE_EXPORT DocumentFindForm
{
public:
    static void addDates(FindFormBuilder &form, const QString &inputCaption, const QString &auditCaption);
    static void addNumber(FindFormBuilder &form, const QString &caption);
    // auditCaption: "审核人：", or the word the kind uses for its audit ("发货人：").
    static void addPersons(FindFormBuilder &form, const QString &auditCaption);
    // The boxes under "状态：", numbered from cxCheckBox1 in the order of their texts.
    static void addStates(FindFormBuilder &form, const QStringList &texts);
};
